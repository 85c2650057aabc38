-- 604: the session handover scoped to one host session, and the role KALVO_USER granted by the server only
-- after its password was checked, with the checks throttled.

-- ---------------------------------------------------------------------------------------------------------------
-- 1. kalvo.kalvo_session scoped to one host session.
--
-- sessao is the identity of the connection (server process) that wrote the row: 'pg:<pid>:<backend start, UTC,
-- to the microsecond>', given by kalvo.kalvo_sessao_id(). The module reads the rows through the connection the
-- host hands it, so it takes only the rows of that connection. The column's default is that identity, so a host
-- that does not name the column still writes rows of its own session. Rows without a session (written before this
-- script) are taken only by a connection that has none of its own. Rows of a server process that no longer
-- exists are removed by the next handover.

-- The identity of this connection. The backend start tells apart two connections that got the same process id
-- one after the other.
CREATE OR REPLACE FUNCTION kalvo.kalvo_sessao_id() RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT 'pg:' || pg_catalog.pg_backend_pid()::text || ':'
         || COALESCE((SELECT pg_catalog.to_char(a.backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS')
                        FROM pg_catalog.pg_stat_activity a
                       WHERE a.pid = pg_catalog.pg_backend_pid()), '')
$$;

-- Added without a default first, so that rows already there keep no session (a default given with ADD COLUMN
-- would be evaluated for them, in the session running this script).
ALTER TABLE kalvo.kalvo_session ADD COLUMN sessao text;
ALTER TABLE kalvo.kalvo_session ALTER COLUMN sessao SET DEFAULT kalvo.kalvo_sessao_id();
CREATE INDEX ix_kalvo_session_sessao ON kalvo.kalvo_session (sessao, name);
COMMENT ON COLUMN kalvo.kalvo_session.sessao IS 'Connection that wrote the row (kalvo.kalvo_sessao_id()); the module takes only the rows of its own connection.';

-- ---------------------------------------------------------------------------------------------------------------
-- 2. The role KALVO_USER (or any role with a password kept in kalvo.kalvo_papel_senha) granted by the server.
--
-- PostgreSQL's SET ROLE takes no password, and a SECURITY DEFINER function cannot SET ROLE for its caller. So no
-- login is a standing member of the role (no script grants it: an administrator must not either), and the
-- membership exists only inside the transaction that enables the role:
--
--   SELECT kalvo.kalvo_pedir_papel('kalvo_user', 'senha')  -- in its own transaction, committed: 'registrada'
--   BEGIN
--   SELECT kalvo.kalvo_assumir_papel('kalvo_user')         -- true: the session's login is a member, for now
--   SET ROLE kalvo_user
--   COMMIT                                                 -- the membership is revoked as the commit happens
--
-- kalvo_assumir_papel grants the role to the login and records the grant in kalvo.kalvo_papel_concessao, whose
-- deferred constraint trigger revokes it when the transaction commits (a rolled back transaction takes the grant
-- back by itself). Other sessions never see the membership (it is never committed), and the role, once set,
-- stays set for the rest of the session (a SET committed with its transaction persists) while RESET ROLE followed
-- by SET ROLE is refused again. Called outside a transaction block, the grant is gone before the next statement.
--
-- Throttling. A check whose answer came back in the caller's transaction could be rolled back together with its
-- failure counter, making the check an unthrottled oracle. So the answer is never given in the transaction that
-- records the attempt: kalvo_pedir_papel only records it (compared with the kept hash, the result kept where the
-- caller cannot read it) and says 'registrada', 'bloqueado' or 'sem_senha'; kalvo_assumir_papel gives the answer
-- only for an attempt of this very connection whose transaction has committed. Every committed attempt since the
-- login's last success counts as a failure until it succeeds. From 5 of them, a new attempt is refused
-- ('bloqueado', nothing recorded, the password not even compared) while the last one is less than 15 minutes
-- old, which leaves one guess per 15 minutes; each attempt also waits 0.1 s per failure counted (at most 1 s),
-- one attempt of a login at a time. Attempts are kept one day. The functions below are owned by the role that
-- applies the scripts, which must be able to grant the role (a superuser, or CREATEROLE on PostgreSQL 15).

-- The old check answered in the caller's transaction without any count: gone.
DROP FUNCTION IF EXISTS public.kalvo_confere_senha_papel(text, text);

CREATE TABLE kalvo.kalvo_papel_tentativa (
  id            bigserial PRIMARY KEY,
  login         name NOT NULL,
  papel         text NOT NULL,
  pid           integer NOT NULL,
  inicio_sessao timestamptz,
  transacao     xid8 NOT NULL,
  confere       boolean NOT NULL,
  criada_em     timestamptz NOT NULL DEFAULT pg_catalog.clock_timestamp(),
  resultado     char(1) CHECK (resultado IN ('S', 'F'))
);
CREATE INDEX ix_kalvo_papel_tentativa_login ON kalvo.kalvo_papel_tentativa (login, criada_em);
COMMENT ON TABLE kalvo.kalvo_papel_tentativa IS 'Attempts to enable a role with its password (kalvo_pedir_papel); readable and writable only through the definer functions.';

CREATE TABLE kalvo.kalvo_papel_concessao (
  id    bigserial PRIMARY KEY,
  papel name NOT NULL,
  login name NOT NULL
);
COMMENT ON TABLE kalvo.kalvo_papel_concessao IS 'Memberships granted by kalvo_assumir_papel in the running transaction; each is revoked when that transaction commits.';

-- Only the owner (the definer of the functions below) reads or writes the password hashes, the attempts and the
-- grants: every privilege given to anybody else, by PUBLIC or by default privileges of the schema, is taken back.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN
    SELECT c.oid::regclass AS objeto, c.relkind, a.grantee
      FROM pg_catalog.pg_class c
      CROSS JOIN LATERAL pg_catalog.aclexplode(c.relacl) a
     WHERE c.oid IN ('kalvo.kalvo_papel_senha'::regclass, 'kalvo.kalvo_papel_tentativa'::regclass,
                     'kalvo.kalvo_papel_tentativa_id_seq'::regclass, 'kalvo.kalvo_papel_concessao'::regclass,
                     'kalvo.kalvo_papel_concessao_id_seq'::regclass)
       AND a.grantee <> c.relowner
  LOOP
    EXECUTE pg_catalog.format('REVOKE ALL ON %s %s FROM %s',
                              CASE WHEN r.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, r.objeto,
                              CASE WHEN r.grantee = 0 THEN 'PUBLIC'
                                   ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END);
  END LOOP;
END;
$$;
REVOKE ALL ON kalvo.kalvo_papel_senha, kalvo.kalvo_papel_tentativa, kalvo.kalvo_papel_concessao FROM PUBLIC;
REVOKE ALL ON SEQUENCE kalvo.kalvo_papel_tentativa_id_seq, kalvo.kalvo_papel_concessao_id_seq FROM PUBLIC;

-- Stores (or replaces) the password of a role; run by an administrator. The salt comes from the server's strong
-- random source.
CREATE OR REPLACE FUNCTION kalvo.kalvo_define_senha_papel(p_papel text, p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_sal text := pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(
                  pg_catalog.gen_random_uuid()::text || pg_catalog.gen_random_uuid()::text, 'UTF8')), 'hex');
BEGIN
  IF p_papel IS NULL OR p_senha IS NULL OR p_senha = '' THEN
    RAISE EXCEPTION 'Informe o papel e uma senha não vazia.';
  END IF;
  INSERT INTO kalvo.kalvo_papel_senha (papel, sal, hash)
  VALUES (pg_catalog.lower(p_papel), v_sal,
          pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(v_sal || p_senha, 'UTF8')), 'hex'))
  ON CONFLICT (papel) DO UPDATE SET sal = EXCLUDED.sal, hash = EXCLUDED.hash;
END;
$$;
REVOKE ALL ON FUNCTION kalvo.kalvo_define_senha_papel(text, text) FROM PUBLIC;

-- Records an attempt of the session's login to enable p_papel with p_senha, without saying whether the password
-- is right: 'registrada' (ask kalvo_assumir_papel once this transaction has committed), 'bloqueado' (too many
-- failures: nothing recorded, try again later) or 'sem_senha' (no password kept for the role: nothing recorded).
CREATE OR REPLACE FUNCTION kalvo.kalvo_pedir_papel(p_papel text, p_senha text) RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_papel   text := pg_catalog.lower(p_papel);
  v_login   name := session_user;
  v_sal     text;
  v_hash    text;
  v_sucesso timestamptz;
  v_falhas  integer;
  v_ultima  timestamptz;
BEGIN
  -- The count below must see the attempts other sessions committed while this one waited for the lock: a
  -- snapshot taken earlier (repeatable read, serializable) would let parallel sessions each pass the lock-out.
  IF pg_catalog.current_setting('transaction_isolation') <> 'read committed' THEN
    RAISE EXCEPTION 'kalvo.kalvo_pedir_papel precisa do nível de isolamento read committed.'
      USING ERRCODE = 'invalid_transaction_state';
  END IF;
  -- One attempt of a login at a time: parallel sessions wait for each other's delay.
  PERFORM pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('kalvo.kalvo_papel_tentativa'),
                                           pg_catalog.hashtext(v_login));
  SELECT s.sal, s.hash INTO v_sal, v_hash FROM kalvo.kalvo_papel_senha s WHERE s.papel = v_papel;
  IF NOT FOUND THEN
    RETURN 'sem_senha';
  END IF;
  DELETE FROM kalvo.kalvo_papel_tentativa t WHERE t.criada_em < pg_catalog.clock_timestamp() - interval '1 day';
  SELECT max(t.criada_em) INTO v_sucesso
    FROM kalvo.kalvo_papel_tentativa t WHERE t.login = v_login AND t.resultado = 'S';
  SELECT count(*), max(t.criada_em) INTO v_falhas, v_ultima
    FROM kalvo.kalvo_papel_tentativa t
   WHERE t.login = v_login AND t.resultado IS DISTINCT FROM 'S'
     AND t.criada_em > COALESCE(v_sucesso, '-infinity'::timestamptz);
  IF v_falhas >= 5 AND v_ultima > pg_catalog.clock_timestamp() - interval '15 minutes' THEN
    RETURN 'bloqueado';
  END IF;
  PERFORM pg_catalog.pg_sleep(LEAST(v_falhas, 10) * 0.1);
  INSERT INTO kalvo.kalvo_papel_tentativa (login, papel, pid, inicio_sessao, transacao, confere)
  VALUES (v_login, v_papel, pg_catalog.pg_backend_pid(),
          (SELECT a.backend_start FROM pg_catalog.pg_stat_activity a WHERE a.pid = pg_catalog.pg_backend_pid()),
          pg_catalog.pg_current_xact_id(),
          v_hash = pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(v_sal || COALESCE(p_senha, ''), 'UTF8')),
                                     'hex'));
  RETURN 'registrada';
END;
$$;
REVOKE ALL ON FUNCTION kalvo.kalvo_pedir_papel(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kalvo.kalvo_pedir_papel(text, text) TO PUBLIC;

-- The answer to this connection's last attempt for p_papel, which must have been committed (an error otherwise)
-- and be at most 5 minutes old: false when there is none or the password did not match; true when it matched,
-- and then the session's login is a member of the role until this transaction ends (SET ROLE now, in this
-- transaction). Each attempt is answered true once. The role must exist and not be a superuser.
CREATE OR REPLACE FUNCTION kalvo.kalvo_assumir_papel(p_papel text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_papel     text := pg_catalog.lower(p_papel);
  v_login     name := session_user;
  v_id        bigint;
  v_transacao xid8;
  v_confere   boolean;
  v_criada    timestamptz;
  v_papel_oid oid;
  v_super     boolean;
BEGIN
  PERFORM pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('kalvo.kalvo_papel_tentativa'),
                                           pg_catalog.hashtext(v_login));
  SELECT t.id, t.transacao, t.confere, t.criada_em INTO v_id, v_transacao, v_confere, v_criada
    FROM kalvo.kalvo_papel_tentativa t
   WHERE t.login = v_login AND t.papel = v_papel AND t.resultado IS NULL
     AND t.pid = pg_catalog.pg_backend_pid()
     AND t.inicio_sessao IS NOT DISTINCT FROM (SELECT a.backend_start FROM pg_catalog.pg_stat_activity a
                                                WHERE a.pid = pg_catalog.pg_backend_pid())
   ORDER BY t.id DESC
   LIMIT 1
   FOR UPDATE;
  IF NOT FOUND THEN
    RETURN false;
  END IF;
  -- A row this connection can see was written by a committed transaction or by its own running one.
  IF pg_catalog.pg_xact_status(v_transacao) = 'in progress' THEN
    RAISE EXCEPTION 'A tentativa de assumir o papel % ainda não foi confirmada: chame kalvo.kalvo_pedir_papel numa transação própria, confirmada antes.', v_papel
      USING ERRCODE = 'invalid_transaction_state';
  END IF;
  IF NOT v_confere OR v_criada < pg_catalog.clock_timestamp() - interval '5 minutes' THEN
    UPDATE kalvo.kalvo_papel_tentativa SET resultado = 'F' WHERE id = v_id;
    RETURN false;
  END IF;
  SELECT r.oid, r.rolsuper INTO v_papel_oid, v_super FROM pg_catalog.pg_roles r WHERE r.rolname = v_papel;
  IF NOT FOUND OR v_super THEN
    RAISE EXCEPTION 'O papel % não existe ou não pode ser concedido por senha.', v_papel;
  END IF;
  UPDATE kalvo.kalvo_papel_tentativa SET resultado = 'S' WHERE id = v_id;
  -- A membership the login already has is not this function's to revoke.
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                  WHERE m.roleid = v_papel_oid AND m.member = (SELECT r.oid FROM pg_catalog.pg_roles r
                                                                 WHERE r.rolname = v_login)) THEN
    EXECUTE pg_catalog.format('GRANT %I TO %I', v_papel, v_login);
    INSERT INTO kalvo.kalvo_papel_concessao (papel, login) VALUES (v_papel, v_login);
  END IF;
  RETURN true;
END;
$$;
REVOKE ALL ON FUNCTION kalvo.kalvo_assumir_papel(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kalvo.kalvo_assumir_papel(text) TO PUBLIC;

-- At the commit of the transaction that granted it, the membership goes.
CREATE OR REPLACE FUNCTION kalvo.kalvo_papel_revoga_concessao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = NEW.papel)
     AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = NEW.login) THEN
    EXECUTE pg_catalog.format('REVOKE %I FROM %I', NEW.papel, NEW.login);
  END IF;
  DELETE FROM kalvo.kalvo_papel_concessao WHERE id = NEW.id;
  RETURN NULL;
END;
$$;
REVOKE ALL ON FUNCTION kalvo.kalvo_papel_revoga_concessao() FROM PUBLIC;

CREATE CONSTRAINT TRIGGER tg_kalvo_papel_concessao_revoga
  AFTER INSERT ON kalvo.kalvo_papel_concessao
  DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION kalvo.kalvo_papel_revoga_concessao();

-- Forgets the attempts of a login (lifts its lock); run by an administrator.
CREATE OR REPLACE FUNCTION kalvo.kalvo_desbloquear_papel(p_login text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_n integer;
BEGIN
  DELETE FROM kalvo.kalvo_papel_tentativa t WHERE t.login = p_login;
  GET DIAGNOSTICS v_n = ROW_COUNT;
  RETURN v_n;
END;
$$;
REVOKE ALL ON FUNCTION kalvo.kalvo_desbloquear_papel(text) FROM PUBLIC;
