-- Restrictions of a database user on the screens: 1 forbids creating (no_insert), changing (no_update) or
-- deleting (no_delete) records. A user without a row has no restriction.
CREATE TABLE IF NOT EXISTS kalvo.kalvo_restricao_usuario (
  usuario   text NOT NULL PRIMARY KEY,
  no_insert integer NOT NULL DEFAULT 0 CHECK (no_insert IN (0, 1)),
  no_update integer NOT NULL DEFAULT 0 CHECK (no_update IN (0, 1)),
  no_delete integer NOT NULL DEFAULT 0 CHECK (no_delete IN (0, 1))
);

-- The flags of the session's user (KALVO.PKG_KALVO.GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE), in the public
-- schema so that the same SQL text calls them on SQLite, where they are registered on the connection.
CREATE OR REPLACE FUNCTION public.pkg_kalvo_get_no_insert() RETURNS double precision
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT no_insert FROM kalvo.kalvo_restricao_usuario WHERE usuario = session_user), 0)::double precision
$$;

CREATE OR REPLACE FUNCTION public.pkg_kalvo_get_no_update() RETURNS double precision
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT no_update FROM kalvo.kalvo_restricao_usuario WHERE usuario = session_user), 0)::double precision
$$;

CREATE OR REPLACE FUNCTION public.pkg_kalvo_get_no_delete() RETURNS double precision
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT no_delete FROM kalvo.kalvo_restricao_usuario WHERE usuario = session_user), 0)::double precision
$$;
