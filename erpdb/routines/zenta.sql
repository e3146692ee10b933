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

-- Role passwords. Only the owner may set one; anybody may check one.
CREATE OR REPLACE FUNCTION zenta.define_role_password(p_role text, p_password text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
    INSERT INTO zenta.role_secret (role_name, password_hash)
    VALUES (upper(p_role), public.crypt(p_password, public.gen_salt('bf', 8)))
    ON CONFLICT (role_name) DO UPDATE SET password_hash = EXCLUDED.password_hash
$$;
REVOKE ALL ON FUNCTION zenta.define_role_password(text, text) FROM PUBLIC;

CREATE OR REPLACE FUNCTION zenta.role_password_ok(p_role text, p_password text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
    SELECT COALESCE((SELECT s.password_hash = public.crypt(COALESCE(p_password, ''), s.password_hash)
                       FROM zenta.role_secret s
                      WHERE s.role_name = upper(p_role)), false)
$$;

-- SET ROLE <role> IDENTIFIED BY <password>. On PostgreSQL 15 any member of a
-- role may SET ROLE to it without a password, so logins are NOT members of
-- ZENTA_USER. The switch instead checks the password, makes the session's
-- login a member (zenta.grant_role_identified, with the owner's rights),
-- runs SET ROLE with the caller's rights (it applies to the caller's session
-- and cannot run inside a SECURITY DEFINER function) and revokes the
-- membership again, all in one transaction: the membership is never
-- committed, so no other session ever sees it, while the enabled role stays
-- for this session (SET ROLE checks membership only when it runs). A wrong
-- password raises ORA-01979; the module sends the password as a parameter,
-- so the statement logged with the error shows $2, never the password.
CREATE OR REPLACE FUNCTION zenta.grant_role_identified(p_role text, p_password text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    IF NOT zenta.role_password_ok(p_role, p_password) THEN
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

CREATE OR REPLACE FUNCTION zenta.revoke_role_identified(p_role text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    EXECUTE format('REVOKE %I FROM %I', lower(p_role), session_user);
END
$$;

CREATE OR REPLACE FUNCTION zenta.set_role_identified(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    granted boolean;
BEGIN
    granted := zenta.grant_role_identified(p_role, p_password);
    EXECUTE format('SET ROLE %I', lower(p_role));
    IF granted THEN
        PERFORM zenta.revoke_role_identified(p_role);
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
