-- Restrictions of a database user on the screens: 1 forbids creating (no_insert), changing (no_update) or
-- deleting (no_delete) records. A user without a row has no restriction. Read through the functions
-- pkg_kalvo_get_no_insert(), pkg_kalvo_get_no_update() and pkg_kalvo_get_no_delete().
CREATE TABLE IF NOT EXISTS kalvo.kalvo_restricao_usuario (
  usuario   TEXT NOT NULL PRIMARY KEY,
  no_insert INTEGER NOT NULL DEFAULT 0 CHECK (no_insert IN (0, 1)),
  no_update INTEGER NOT NULL DEFAULT 0 CHECK (no_update IN (0, 1)),
  no_delete INTEGER NOT NULL DEFAULT 0 CHECK (no_delete IN (0, 1))
);
