-- ZENTA: installation settings, companies a user may work for, the in-clause
-- table, and the stand-in's own bookkeeping (role password hash).

-- Installation settings: the first row holds them, one column per setting.
CREATE TABLE zenta.config_zenta (
    id_config                numeric(4)   PRIMARY KEY DEFAULT 1,
    nome_instalacao          varchar(60),
    codigo_pais_empresa      varchar(4),
    utiliza_tabela_preco     numeric(1)   DEFAULT 1,
    condicao_pagamento_vista numeric(10),
    mascara_cnpj             varchar(20)  DEFAULT '99.999.999/9999-99',
    mascara_cpf              varchar(20)  DEFAULT '999.999.999-99',
    utiliza_telemarketing    numeric(1)   DEFAULT 1,
    aprovacao_limite_credito numeric(1)   DEFAULT 0
);

-- Which companies each database user may work for.
CREATE TABLE zenta.usuario_empresa (
    username       varchar(30)  NOT NULL,
    codigo_empresa numeric(4)   NOT NULL,
    PRIMARY KEY (username, codigo_empresa)
);

-- The companies of the connected user, as the ERP's view shows them.
CREATE VIEW zenta.empresas_permitidas AS
    SELECT ue.codigo_empresa
      FROM zenta.usuario_empresa ue
     WHERE ue.username = session_user;

-- Roles enabled by SET ROLE ... IDENTIFIED BY: a random salt and the
-- verifier HMAC-SHA-256(key = password, message = salt), never the password.
-- Readable only by the owner; see zenta.role_challenge.
CREATE TABLE zenta.role_secret (
    role_name varchar(30) PRIMARY KEY,
    salt      bytea       NOT NULL,
    verifier  bytea       NOT NULL
);
REVOKE ALL ON zenta.role_secret FROM PUBLIC;

-- Outstanding challenges of the role switch: single-use, short-lived, each
-- bound to the session (backend and its start) that asked for it; answered
-- is set once the session answered right, until the role is enabled.
CREATE TABLE zenta.role_challenge (
    nonce         bytea        PRIMARY KEY,
    role_name     varchar(30)  NOT NULL,
    backend_pid   integer      NOT NULL,
    backend_start timestamptz  NOT NULL,
    expires_at    timestamptz  NOT NULL,
    answered      timestamptz
);
REVOKE ALL ON zenta.role_challenge FROM PUBLIC;

-- ---------------------------------------------------------------------------
-- Connection-private tables.
--
-- On Oracle, ZENTA.CLAUSULA_IN and ZENTA_CRM.TEMP_ITEM_PEDIDO are global
-- temporary tables: every connection sees only the rows it wrote, and the
-- rows vanish with the session. The module relies on that (it inserts,
-- deletes and joins them with no user or session condition).
--
-- PostgreSQL temporary tables live in a per-session schema (pg_temp), so a
-- schema-qualified name such as zenta.clausula_in cannot reach them. Here
-- instead:
--   * the rows live in a table of the schema session_private, which nobody
--     but the owner can reach, with a hidden column "sessao" whose default
--     is the key of the writing connection;
--   * the ERP name is a simple view over that table that shows only the
--     rows whose key is the current connection's (auto-updatable, so the
--     module's INSERT/UPDATE/DELETE go through it unchanged; an INSERT
--     that leaves "sessao" out gets the default). The view is a security
--     barrier, so no predicate of a caller runs before the key filter.
--   * the key is the server process id plus the process start time to the
--     microsecond: unique across the life of the cluster, so a later session
--     that happens to get the same process id never sees earlier rows.
--   * rows of sessions that have ended are swept once per session, by the
--     first insert of the session into either table.
-- ---------------------------------------------------------------------------
-- Runs with the owner's rights: after SET ROLE the session's own start time
-- is hidden from the enabled role (it is not the login's role).
-- It also leaves the key in the setting erp.connection_key, which the
-- column defaults read (a call of this function costs tens of microseconds,
-- too much for each of thousands of rows). A session that sets that value
-- itself only makes its own inserts fail: the views check every new row
-- against this function's answer, computed once per statement.
CREATE FUNCTION session_private.connection_key() RETURNS varchar
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
    k varchar;
BEGIN
    SELECT (a.pid::text || '@' || to_char(a.backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS'))::varchar
      INTO k
      FROM pg_stat_get_activity(pg_backend_pid()) a;
    PERFORM set_config('erp.connection_key', k, false);
    RETURN k;
END
$$;

-- Keys of every live connection of the cluster (needs the owner's rights:
-- other users' start times are hidden from ordinary roles).
CREATE FUNCTION session_private.live_connection_keys() RETURNS SETOF varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    SELECT (a.pid::text || '@' || to_char(a.backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS'))::varchar
      FROM pg_stat_get_activity(NULL) a
     WHERE a.backend_start IS NOT NULL
$$;

-- Statement trigger of the private tables: the first insert of a session
-- removes the rows of connections that no longer exist.
CREATE FUNCTION session_private.sweep_ended_sessions() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    IF COALESCE(current_setting('erp.private_rows_swept', true), '') = '' THEN
        DELETE FROM session_private.clausula_in r
         WHERE r.sessao NOT IN (SELECT k FROM session_private.live_connection_keys() k);
        DELETE FROM session_private.temp_item_pedido r
         WHERE r.sessao NOT IN (SELECT k FROM session_private.live_connection_keys() k);
        PERFORM set_config('erp.private_rows_swept', '1', false);
    END IF;
    RETURN NULL;
END
$$;

-- In-clause table: value lists passed to SQL under a numeric key (CHAVE),
-- one value per row in NUMERO, DATA or CARACTER.
-- Unlogged: rows that live as long as a session need no crash recovery.
CREATE UNLOGGED TABLE session_private.clausula_in (
    sessao    varchar(40)   NOT NULL
              DEFAULT COALESCE(NULLIF(current_setting('erp.connection_key', true), ''), session_private.connection_key()),
    chave     numeric(10)   NOT NULL,
    numero    numeric,
    data      oracle.date,
    caracter  varchar(4000)
);
CREATE INDEX clausula_in_sessao_chave ON session_private.clausula_in (sessao, chave);
CREATE TRIGGER clausula_in_sweep BEFORE INSERT ON session_private.clausula_in
    FOR EACH STATEMENT EXECUTE FUNCTION session_private.sweep_ended_sessions();

CREATE VIEW zenta.clausula_in WITH (security_barrier) AS
    SELECT c.chave, c.numero, c.data, c.caracter
      FROM session_private.clausula_in c
     WHERE c.sessao = (SELECT session_private.connection_key())
    WITH LOCAL CHECK OPTION;
