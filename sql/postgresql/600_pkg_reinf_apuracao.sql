-- SQL functions of KALVO_FIS.PKG_REINF_APURACAO and of the host packages the Reinf statements call.
-- PostgreSQL has no packages: each function lives in the schema of its package (kalvo_fis.buscaversaoreinf,
-- kalvo.so_numero, kalvo.pkg_erro_mensagem_erro, ...) and has a same-named copy in schema public, so that SQL
-- written once calls it by its plain name (buscaversaoreinf(a.data_inicial)) on PostgreSQL and on SQLite, where
-- the module registers the same functions on the connection. The rules are documented in
-- reinf/server/FuncoesReinf.h and hold on both backends.

CREATE OR REPLACE FUNCTION kalvo.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(p_texto, '[^0-9]', '', 'g')
$$;

CREATE OR REPLACE FUNCTION kalvo.so_numero(p_numero numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT kalvo.so_numero(p_numero::text)
$$;

CREATE OR REPLACE FUNCTION kalvo.formata_cnpj(p_texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    d text := kalvo.so_numero(p_texto);
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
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

CREATE OR REPLACE FUNCTION kalvo.pkg_erro_mensagem_erro(p_texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    m text := p_texto;
    marca text;
    pos integer;
    mudou boolean := true;
BEGIN
    IF m IS NULL THEN
        RETURN NULL;
    END IF;
    FOREACH marca IN ARRAY ARRAY[E'\nCONTEXT', E'\nDETAIL', E'\nHINT', E'\nCONTEXTO', E'\nDETALHE', E'\nDICA', E'\nORA-'] LOOP
        pos := strpos(m, marca);
        IF pos > 0 THEN
            m := substr(m, 1, pos - 1);
        END IF;
    END LOOP;
    m := btrim(m, E' \t\r\n');
    WHILE mudou LOOP
        mudou := false;
        IF length(m) >= 11 AND substr(m, 1, 4) = 'ORA-' AND substr(m, 10, 1) = ':' THEN
            m := btrim(substr(m, 11), E' \t\r\n');
            mudou := true;
        END IF;
        IF substr(m, 1, 6) = 'ERROR:' THEN
            m := btrim(substr(m, 7), E' \t\r\n');
            mudou := true;
        END IF;
        IF substr(m, 1, 5) = 'ERRO:' THEN
            m := btrim(substr(m, 6), E' \t\r\n');
            mudou := true;
        END IF;
    END LOOP;
    IF strpos(m, 'UNIQUE constraint failed') > 0 OR strpos(m, 'duplicate key value violates unique constraint') > 0 THEN
        RETURN 'Registro já cadastrado: a chave informada já existe.';
    END IF;
    IF strpos(m, 'FOREIGN KEY constraint failed') > 0 OR strpos(m, 'violates foreign key constraint') > 0 THEN
        RETURN 'Registro vinculado a outro cadastro: a operação não é permitida.';
    END IF;
    IF strpos(m, 'NOT NULL constraint failed') > 0 OR strpos(m, 'violates not-null constraint') > 0 THEN
        RETURN 'Campo obrigatório não informado.';
    END IF;
    IF strpos(m, 'CHECK constraint failed') > 0 OR strpos(m, 'violates check constraint') > 0 THEN
        RETURN 'Valor não permitido para o campo.';
    END IF;
    RETURN m;
END;
$$;

-- The layout in force for the competência (month) of a date.
CREATE OR REPLACE FUNCTION kalvo_fis.buscaversaoreinf(p_data date) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT v.versao FROM kalvo_fis.reinf_versao_leiaute v
     WHERE v.data_inicio <= date_trunc('month', p_data::timestamp)::date
     ORDER BY v.data_inicio DESC LIMIT 1
$$;

CREATE OR REPLACE FUNCTION kalvo_fis.buscacodigoversaoreinf(p_data date) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT v.codigo_versao FROM kalvo_fis.reinf_versao_leiaute v
     WHERE v.data_inicio <= date_trunc('month', p_data::timestamp)::date
     ORDER BY v.data_inicio DESC LIMIT 1
$$;

-- A date given as text ("YYYY-MM-DD[ HH:MM:SS]"), as SQLite passes every date.
CREATE OR REPLACE FUNCTION kalvo_fis.reinf_data_do_texto(p_texto text) RETURNS date
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN p_texto::timestamp::date;
EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Data inválida: %', p_texto;
END;
$$;

CREATE OR REPLACE FUNCTION kalvo_fis.buscaversaoreinf(p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(p_data::date) $$;
CREATE OR REPLACE FUNCTION kalvo_fis.buscaversaoreinf(p_data timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(p_data::date) $$;
CREATE OR REPLACE FUNCTION kalvo_fis.buscaversaoreinf(p_data text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(kalvo_fis.reinf_data_do_texto(p_data)) $$;
CREATE OR REPLACE FUNCTION kalvo_fis.buscacodigoversaoreinf(p_data timestamp) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(p_data::date) $$;
CREATE OR REPLACE FUNCTION kalvo_fis.buscacodigoversaoreinf(p_data timestamptz) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(p_data::date) $$;
CREATE OR REPLACE FUNCTION kalvo_fis.buscacodigoversaoreinf(p_data text) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(kalvo_fis.reinf_data_do_texto(p_data)) $$;

-- "yyyy-mm" of the first apuração of the company's unbroken run of apurações without movement ending here.
CREATE OR REPLACE FUNCTION kalvo_fis.primeiraapuracaosemmovto(p_id_reinf_apuracao double precision) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_data date;
    v_inicio date;
BEGIN
    SELECT a.data_inicial,
           (SELECT min(a3.data_inicial) FROM kalvo_fis.reinf_apuracao a3
             WHERE a3.codigo_empresa = a.codigo_empresa
               AND a3.data_inicial <= a.data_inicial
               AND NOT EXISTS (SELECT 1 FROM kalvo_fis.reinf_apuracao am
                                WHERE am.codigo_empresa = a.codigo_empresa
                                  AND am.data_inicial >= a3.data_inicial
                                  AND am.data_inicial <= a.data_inicial
                                  AND EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento ev
                                               WHERE ev.id_reinf_apuracao = am.id_reinf_apuracao
                                                 AND ev.tipo_evento IN ('R2010','R2020','R2030','R2040','R2050','R2060','R2070')
                                                 AND ev.situacao_rfb = 'A'
                                                 AND NOT EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento ex
                                                                  WHERE ex.id_reinf_evento_referencia = ev.id_reinf_evento
                                                                    AND ex.tipo_evento = 'R9000'))))
      INTO v_data, v_inicio
      FROM kalvo_fis.reinf_apuracao a
     WHERE a.id_reinf_apuracao = p_id_reinf_apuracao;
    IF v_data IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN to_char(coalesce(v_inicio, v_data), 'YYYY-MM');
END;
$$;

CREATE OR REPLACE FUNCTION kalvo_fis.primeiratransmissaor1000(p_codigo_empresa double precision,
                                                               p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN count(*) > 0 THEN 0 ELSE 1 END
      FROM kalvo_fis.empresa base, kalvo_fis.empresa em, kalvo_fis.reinf_apuracao a, kalvo_fis.reinf_evento e
     WHERE base.codigo_empresa = p_codigo_empresa
       AND substr(kalvo.so_numero(em.cgc), 1, 8) = substr(kalvo.so_numero(base.cgc), 1, 8)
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
                               AND substr(kalvo.so_numero(eo.cgc), 1, 8) = substr(kalvo.so_numero(em.cgc), 1, 8)
                               AND ao.codigo_empresa = eo.codigo_empresa
                               AND ao.data_inicial > a.data_inicial
                               AND e.id_reinf_apuracao = ao.id_reinf_apuracao
                               AND e.tipo_evento = 'R1000' AND e.situacao_rfb = 'A')
               THEN 1 ELSE 0 END), 0) = 0 THEN 1 ELSE 0 END
      FROM kalvo_fis.reinf_apuracao a
     WHERE a.id_reinf_apuracao = p_id_reinf_apuracao
$$;

CREATE OR REPLACE FUNCTION kalvo_fis.habilitarvalidadecontribuinte(p_codigo_empresa double precision,
                                                                    p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN kalvo_fis.habilitardadoscontribuinte(p_codigo_empresa, p_id_reinf_apuracao) = 1
                 AND NOT EXISTS (SELECT 1 FROM kalvo_fis.reinf_evento e
                                  WHERE e.id_reinf_apuracao = p_id_reinf_apuracao
                                    AND e.tipo_evento = 'R1000' AND e.situacao_rfb = 'A')
           THEN 1 ELSE 0 END
$$;

-- Plain names, resolved through the default search path.
CREATE OR REPLACE FUNCTION public.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT kalvo.so_numero(p_texto) $$;
CREATE OR REPLACE FUNCTION public.so_numero(p_numero numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT kalvo.so_numero(p_numero) $$;
CREATE OR REPLACE FUNCTION public.formata_cnpj(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT kalvo.formata_cnpj(p_texto) $$;
CREATE OR REPLACE FUNCTION public.pkg_erro_mensagem_erro(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT kalvo.pkg_erro_mensagem_erro(p_texto) $$;
CREATE OR REPLACE FUNCTION public.buscaversaoreinf(p_data date) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscaversaoreinf(p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscaversaoreinf(p_data timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscaversaoreinf(p_data text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscaversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscacodigoversaoreinf(p_data date) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscacodigoversaoreinf(p_data timestamp) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscacodigoversaoreinf(p_data timestamptz) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.buscacodigoversaoreinf(p_data text) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.buscacodigoversaoreinf(p_data) $$;
CREATE OR REPLACE FUNCTION public.primeiraapuracaosemmovto(p_id_reinf_apuracao double precision) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.primeiraapuracaosemmovto(p_id_reinf_apuracao) $$;
CREATE OR REPLACE FUNCTION public.primeiratransmissaor1000(p_codigo_empresa double precision,
                                                           p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.primeiratransmissaor1000(p_codigo_empresa, p_id_reinf_apuracao) $$;
CREATE OR REPLACE FUNCTION public.habilitardadoscontribuinte(p_codigo_empresa double precision,
                                                             p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.habilitardadoscontribuinte(p_codigo_empresa, p_id_reinf_apuracao) $$;
CREATE OR REPLACE FUNCTION public.habilitarvalidadecontribuinte(p_codigo_empresa double precision,
                                                                p_id_reinf_apuracao double precision) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT kalvo_fis.habilitarvalidadecontribuinte(p_codigo_empresa, p_id_reinf_apuracao) $$;
