-- The host's session package: the current company of the session (KALVO.PKG_KALVO.GET_EMPRESA / SET_EMPRESA),
-- the session's formatting settings (KALVO.SET_NLS_PARAMETERS) and the check of the KALVO_USER role password.
-- The functions live in the public schema so that the same SQL text calls them on SQLite (where they are
-- functions registered on the connection) and here.

-- Current company of this session, kept as the session setting kalvo.empresa; null when none was set.
CREATE OR REPLACE FUNCTION public.kalvo_get_empresa() RETURNS double precision
LANGUAGE sql STABLE AS $$
  SELECT NULLIF(current_setting('kalvo.empresa', true), '')::double precision
$$;

-- Makes p_empresa the company of this session (until the session ends or another call).
CREATE OR REPLACE FUNCTION public.kalvo_set_empresa(p_empresa double precision) RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('kalvo.empresa', COALESCE(p_empresa::bigint::text, ''), false);
$$;

-- Date and number formatting of the session, as the module expects it: ISO output, day before month on input.
CREATE OR REPLACE FUNCTION public.kalvo_set_nls_parameters() RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('DateStyle', 'ISO, DMY', false);
  SELECT set_config('client_encoding', 'UTF8', false);
$$;

-- Password of a database role that the module enables after connecting by itself, kept as a salted SHA-256
-- hash (never in clear). Readable only by its owner; sessions check a password through
-- kalvo_confere_senha_papel.
CREATE TABLE IF NOT EXISTS kalvo.kalvo_papel_senha (
  papel text PRIMARY KEY,
  sal   text NOT NULL,
  hash  text NOT NULL
);
REVOKE ALL ON kalvo.kalvo_papel_senha FROM PUBLIC;

-- Stores (or replaces) the password of a role; run by an administrator.
CREATE OR REPLACE FUNCTION kalvo.kalvo_define_senha_papel(p_papel text, p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kalvo AS $$
DECLARE
  v_sal text := md5(random()::text || clock_timestamp()::text);
BEGIN
  INSERT INTO kalvo.kalvo_papel_senha (papel, sal, hash)
  VALUES (lower(p_papel), v_sal, encode(sha256(convert_to(v_sal || p_senha, 'UTF8')), 'hex'))
  ON CONFLICT (papel) DO UPDATE SET sal = EXCLUDED.sal, hash = EXCLUDED.hash;
END;
$$;
REVOKE ALL ON FUNCTION kalvo.kalvo_define_senha_papel(text, text) FROM PUBLIC;

-- True when p_senha is the stored password of the role, false when it differs, null when none is stored.
CREATE OR REPLACE FUNCTION public.kalvo_confere_senha_papel(p_papel text, p_senha text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, kalvo AS $$
  SELECT (SELECT s.hash = encode(sha256(convert_to(s.sal || COALESCE(p_senha, ''), 'UTF8')), 'hex')
            FROM kalvo.kalvo_papel_senha s
           WHERE s.papel = lower(p_papel))
$$;
