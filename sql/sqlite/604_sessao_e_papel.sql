-- kalvo.kalvo_session scoped to one host session. sessao is the identity of the connection that wrote the row:
-- on SQLite the token 'sqlite:<unix time>:<32 hex digits>' kept in the connection's own temporary table
-- temp.kalvo_sessao_conexao (created by whoever asks first, the host or the module; both work on the same
-- connection, so both read the same token). The module takes only the rows of its own connection; rows without a
-- session (written by a host that does not know the column) are taken only when the connection has none of its
-- own. SQLite has no database roles: the role half of script 604 is PostgreSQL's only.
ALTER TABLE kalvo.kalvo_session ADD COLUMN sessao text;
CREATE INDEX kalvo.ix_kalvo_session_sessao ON kalvo_session (sessao, name);
