-- The alphanumeric CNPJ (IN RFB 2.229/2024): twelve characters [0-9A-Z] and two numeric check digits.
-- kalvo.so_cnpj keeps the letters a CNPJ may hold (so_numero keeps its meaning for CPFs and numbers); the CNPJ
-- root comparisons of the package and formata_cnpj use it. The rules are documented in
-- reinf/server/FuncoesReinf.h and hold on both backends.

CREATE OR REPLACE FUNCTION kalvo.so_cnpj(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(upper(p_texto), '[^0-9A-Z]', '', 'g')
$$;

CREATE OR REPLACE FUNCTION public.so_cnpj(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT kalvo.so_cnpj(p_texto) $$;

-- The check digits of twelve characters [0-9A-Z]: each worth its code minus 48, weights 2 to 9 from the right.
CREATE OR REPLACE FUNCTION kalvo.cnpj_digitos_verificadores(p_base text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_texto text := p_base;
    v_soma integer;
    v_peso integer;
    v_resto integer;
BEGIN
    FOR v_rodada IN 1..2 LOOP
        v_soma := 0;
        v_peso := 2;
        FOR i IN REVERSE length(v_texto)..1 LOOP
            v_soma := v_soma + (ascii(substr(v_texto, i, 1)) - 48) * v_peso;
            v_peso := CASE WHEN v_peso = 9 THEN 2 ELSE v_peso + 1 END;
        END LOOP;
        v_resto := v_soma % 11;
        v_texto := v_texto || CASE WHEN v_resto < 2 THEN 0 ELSE 11 - v_resto END;
    END LOOP;
    RETURN substr(v_texto, 13, 2);
END;
$$;

CREATE OR REPLACE FUNCTION kalvo.formata_cnpj(p_texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    n text := kalvo.so_cnpj(p_texto);
    d text := kalvo.so_numero(p_texto);
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
    END IF;
    -- A valid alphanumeric CNPJ keeps its letters (and only one that the punctuation or blanks alone separate).
    IF n ~ '^[0-9A-Z]{12}[0-9]{2}$' AND n ~ '[A-Z]' AND p_texto !~* '[^0-9a-z./ \t-]'
       AND substr(n, 13, 2) = kalvo.cnpj_digitos_verificadores(substr(n, 1, 12)) THEN
        RETURN substr(n, 1, 2) || '.' || substr(n, 3, 3) || '.' || substr(n, 6, 3) || '/' || substr(n, 9, 4)
               || '-' || substr(n, 13, 2);
    END IF;
    IF length(d) = 11 THEN
        RETURN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2);
    END IF;
    IF length(d) BETWEEN 12 AND 14 THEN
        d := lpad(d, 14, '0');
        RETURN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4)
               || '-' || substr(d, 13, 2);
    END IF;
    RETURN d;
END;
$$;

CREATE OR REPLACE FUNCTION kalvo_fis.primeiratransmissaor1000(p_codigo_empresa double precision,
                                                               p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN count(*) > 0 THEN 0 ELSE 1 END
      FROM kalvo_fis.empresa base, kalvo_fis.empresa em, kalvo_fis.reinf_apuracao a, kalvo_fis.reinf_evento e
     WHERE base.codigo_empresa = p_codigo_empresa
       AND substr(kalvo.so_cnpj(em.cgc), 1, 8) = substr(kalvo.so_cnpj(base.cgc), 1, 8)
       AND a.codigo_empresa = em.codigo_empresa
       AND e.id_reinf_apuracao = a.id_reinf_apuracao
       AND e.tipo_evento = 'R1000' AND e.situacao_rfb IN ('A', 'P')
$$;

CREATE OR REPLACE FUNCTION kalvo_fis.habilitardadoscontribuinte(p_codigo_empresa double precision,
                                                                 p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN count(*) > 0 AND coalesce(sum(CASE
               WHEN EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento e
                             WHERE e.id_reinf_apuracao = a.id_reinf_apuracao
                               AND e.tipo_evento = 'R1000' AND e.situacao_rfb = 'P')
                 OR EXISTS (SELECT 1 FROM kalvo_fis.empresa em, kalvo_fis.empresa eo,
                                          kalvo_fis.reinf_apuracao ao, kalvo_fis.reinf_evento e
                             WHERE em.codigo_empresa = a.codigo_empresa
                               AND substr(kalvo.so_cnpj(eo.cgc), 1, 8) = substr(kalvo.so_cnpj(em.cgc), 1, 8)
                               AND ao.codigo_empresa = eo.codigo_empresa
                               AND ao.data_inicial > a.data_inicial
                               AND e.id_reinf_apuracao = ao.id_reinf_apuracao
                               AND e.tipo_evento = 'R1000' AND e.situacao_rfb = 'A')
               THEN 1 ELSE 0 END), 0) = 0 THEN 1 ELSE 0 END
      FROM kalvo_fis.reinf_apuracao a
     WHERE a.id_reinf_apuracao = p_id_reinf_apuracao
$$;
