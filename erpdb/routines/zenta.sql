-- ZENTA: session set-up routines the module calls after connecting, the
-- checked role switch, and the stand-in's server clock.
--
-- Naming: an Oracle package routine SCHEMA.PKG_NAME.ROUTINE is the function or
-- procedure schema.pkg_name__routine here (the module's SQL is rewritten so).
-- Procedures are called with CALL, functions are used in expressions.

-- Server clock. Every rule that reads "now" on the server (the module's
-- SYSDATE) goes through this function, so tests can pin it per session
-- (SELECT set_config('erp.pinned_sysdate', '2026-12-12 09:30:00', false))
-- or per database (ALTER DATABASE ... SET erp.pinned_sysdate = '...').
CREATE OR REPLACE FUNCTION zenta.clock_sysdate() RETURNS oracle.date
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(current_setting('erp.pinned_sysdate', true), '')::timestamp(0),
                    localtimestamp(0))::oracle.date
$$;

-- Role passwords. Only the owner may set one. The password itself is not
-- kept: the role's row holds a random salt and the verifier
-- HMAC-SHA-256(key = password, message = salt), the key of the answers below.
CREATE OR REPLACE FUNCTION zenta.define_role_password(p_role text, p_password text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
    INSERT INTO zenta.role_secret (role_name, salt, verifier)
    SELECT upper(p_role), s.salt, public.hmac(s.salt, convert_to(p_password, 'UTF8'), 'sha256')
      FROM (SELECT public.gen_random_bytes(16) AS salt) s
    ON CONFLICT (role_name) DO UPDATE SET salt = EXCLUDED.salt, verifier = EXCLUDED.verifier
$$;
REVOKE ALL ON FUNCTION zenta.define_role_password(text, text) FROM PUBLIC;

-- Earlier versions took the password itself on every switch.
SET client_min_messages = warning;
DROP FUNCTION IF EXISTS zenta.set_role_identified(text, text);
DROP FUNCTION IF EXISTS zenta.grant_role_identified(text, text);
DROP FUNCTION IF EXISTS zenta.role_password_ok(text, text);
DROP FUNCTION IF EXISTS zenta.revoke_role_identified(text);
RESET client_min_messages;

-- SET ROLE <role> IDENTIFIED BY <password>, as a challenge and its answer, so
-- that the password never reaches the server (nor its log, whatever it logs):
--
--   SELECT salt, nonce FROM zenta.role_challenge('ZENTA_USER');
--   -- key    := HMAC-SHA-256(key = password, message = salt)
--   -- answer := HMAC-SHA-256(key = key, message = nonce)
--   CALL zenta.set_role_answered('ZENTA_USER', nonce, answer);
--
-- A nonce is random (32 bytes), belongs to the session that asked for it
-- (its backend and that backend's start), lives 30 seconds and is spent by
-- the first answer, right or wrong: a replayed answer or a second answer to
-- the same nonce is refused like a wrong password. A session has one nonce
-- outstanding at most (asking again drops the earlier one). An unknown role
-- gets a challenge too, with a salt of no use, so that its refusal reads the
-- same.
--
-- On PostgreSQL 15 any member of a role may SET ROLE to it without a
-- password, so logins are NOT members of ZENTA_USER. A right answer makes the
-- session's login a member (with the owner's rights), runs SET ROLE with the
-- caller's rights (it applies to the caller's session and cannot run inside a
-- SECURITY DEFINER function) and revokes the membership again, all in one
-- transaction: the membership is never committed, so no other session ever
-- sees it, while the enabled role stays for this session (SET ROLE checks
-- membership only when it runs). A wrong answer raises ORA-01979.
CREATE OR REPLACE FUNCTION zenta.role_session_start() RETURNS timestamptz
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT a.backend_start FROM pg_stat_activity a WHERE a.pid = pg_backend_pid()
$$;

CREATE OR REPLACE FUNCTION zenta.role_challenge(p_role text, OUT salt bytea, OUT nonce bytea)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    DELETE FROM zenta.role_challenge c
     WHERE c.expires_at < clock_timestamp()
        OR c.backend_pid = pg_backend_pid();
    SELECT s.salt INTO salt FROM zenta.role_secret s WHERE s.role_name = upper(p_role);
    IF salt IS NULL THEN
        salt := public.gen_random_bytes(16);
    END IF;
    nonce := public.gen_random_bytes(32);
    INSERT INTO zenta.role_challenge (nonce, role_name, backend_pid, backend_start, expires_at)
    VALUES (nonce, upper(p_role), pg_backend_pid(), zenta.role_session_start(),
            clock_timestamp() + interval '30 seconds');
END
$$;

-- Spends the session's nonce and says whether the answer was right; a right
-- answer leaves the challenge marked for zenta.grant_role_answered.
CREATE OR REPLACE FUNCTION zenta.spend_role_challenge(p_role text, p_nonce bytea, p_answer bytea) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    v_role text;
    v_live boolean;
    v_ok boolean;
BEGIN
    SELECT c.role_name, c.expires_at >= clock_timestamp() INTO v_role, v_live
      FROM zenta.role_challenge c
     WHERE c.nonce = p_nonce
       AND c.answered IS NULL
       AND c.backend_pid = pg_backend_pid()
       AND c.backend_start = zenta.role_session_start()
       FOR UPDATE;
    IF v_role IS NULL THEN
        RETURN false;
    END IF;
    v_ok := v_live AND v_role = upper(p_role)
            AND COALESCE((SELECT public.hmac(p_nonce, s.verifier, 'sha256') = p_answer
                            FROM zenta.role_secret s WHERE s.role_name = v_role), false);
    IF v_ok THEN
        UPDATE zenta.role_challenge c SET answered = clock_timestamp() WHERE c.nonce = p_nonce;
    ELSE
        DELETE FROM zenta.role_challenge c WHERE c.nonce = p_nonce;
    END IF;
    RETURN v_ok;
END
$$;

-- Grants the role to the session's login when the session has just answered
-- its challenge right (and consumes that); true when it granted.
CREATE OR REPLACE FUNCTION zenta.grant_role_answered(p_role text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    DELETE FROM zenta.role_challenge c
     WHERE c.role_name = upper(p_role)
       AND c.answered IS NOT NULL
       AND c.backend_pid = pg_backend_pid()
       AND c.backend_start = zenta.role_session_start()
       AND c.expires_at >= clock_timestamp();
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role %', upper(p_role)
              USING ERRCODE = '28P01';
    END IF;
    IF pg_has_role(session_user, lower(p_role), 'MEMBER') THEN
        RETURN false; -- a superuser, or a member made so by hand: nothing to grant
    END IF;
    EXECUTE format('GRANT %I TO %I', lower(p_role), session_user);
    RETURN true;
END
$$;

CREATE OR REPLACE FUNCTION zenta.revoke_role_answered(p_role text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    EXECUTE format('REVOKE %I FROM %I', lower(p_role), session_user);
END
$$;

-- Run with CALL outside a transaction block: the nonce is spent and that is
-- committed before the answer is judged, so a refusal does not give it back.
CREATE OR REPLACE PROCEDURE zenta.set_role_answered(p_role text, p_nonce bytea, p_answer bytea)
LANGUAGE plpgsql AS $$
DECLARE
    v_ok boolean;
    v_granted boolean;
BEGIN
    v_ok := zenta.spend_role_challenge(p_role, p_nonce, p_answer);
    COMMIT;
    IF NOT v_ok THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role %', upper(p_role)
              USING ERRCODE = '28P01';
    END IF;
    v_granted := zenta.grant_role_answered(p_role);
    EXECUTE format('SET ROLE %I', lower(p_role));
    IF v_granted THEN
        PERFORM zenta.revoke_role_answered(p_role);
    END IF;
END
$$;

-- National-language settings of the session: day/month/year input, ISO output
-- (the data layer reads ISO dates).
CREATE OR REPLACE PROCEDURE zenta.set_nls_parameters()
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    PERFORM set_config('erp.nls_parameters', 'PT-BR', false);
END
$$;

-- PKG_ZENTA: the current company of the connection, kept in the session.
CREATE OR REPLACE PROCEDURE zenta.pkg_zenta__set_empresa(p_empresa numeric)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('erp.empresa', COALESCE(p_empresa, 0)::text, false);
END
$$;

CREATE OR REPLACE FUNCTION zenta.pkg_zenta__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT NULLIF(current_setting('erp.empresa', true), '')::numeric
$$;

-- RAISE_APPLICATION_ERROR: a refusal of the ERP's rules. The message reads
-- "ORA-20001: <text>" as on Oracle, so the operator sees the rule's own text
-- after the code. Every package routine refuses through this function.
CREATE OR REPLACE FUNCTION zenta.raise_application_error(p_codigo integer, p_mensagem text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = format('ORA%s: %s', p_codigo, p_mensagem), ERRCODE = 'P0001';
END
$$;

-- PKG_RPL: replication mode of the connection. While it is on, the
-- connection's writes are those of the replication (integrations, cut
-- reclaims): zenta.pkg_rpl__replication_mode() is true, and the rules of the
-- ERP that stamp or refuse changes made by operators leave them alone. It is
-- a flag of the session (it stays until switched off or the connection
-- ends; a rolled-back transaction also rolls back the switch).
CREATE OR REPLACE PROCEDURE zenta.pkg_rpl__enable_replication_mode()
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('erp.replication_mode', '1', false);
END
$$;

CREATE OR REPLACE PROCEDURE zenta.pkg_rpl__disable_replication_mode()
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('erp.replication_mode', '0', false);
END
$$;

CREATE OR REPLACE FUNCTION zenta.pkg_rpl__replication_mode() RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(current_setting('erp.replication_mode', true), '') = '1'
$$;

-- SO_NUMERO: only the digits of a text ('12.345-6' -> '123456'); null when
-- the text has none.
CREATE OR REPLACE FUNCTION zenta.so_numero(p_texto varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT NULLIF(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')::varchar
$$;

CREATE OR REPLACE FUNCTION zenta.so_numero(p_numero numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT zenta.so_numero(p_numero::text::varchar)
$$;

-- Oracle's ROUND(n, places) takes any number of places (a NUMBER column such
-- as a price rule's PRECISAO); PostgreSQL's takes an integer.
CREATE OR REPLACE FUNCTION oracle.round(p_valor numeric, p_casas numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT round(p_valor, trunc(p_casas)::integer)
$$;
