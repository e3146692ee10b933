-- Roles live in the cluster, not in a database: created once per cluster start.
-- ZENTA_USER holds every privilege on the ERP schemas. Logins are not its
-- members (a member could SET ROLE without the password), so they reach the
-- data only through
--   SET ROLE ZENTA_USER IDENTIFIED BY <password>
-- which the module runs after connecting: the challenge of the role switch
-- (zenta.role_challenge, zenta.set_role_answered) checks a keyed hash of the
-- password and enables the role for that session alone.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zenta_user') THEN
        CREATE ROLE zenta_user NOLOGIN;
    END IF;
    -- logins that tests connect without a password (see pg_hba.conf)
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'erp_passwordless') THEN
        CREATE ROLE erp_passwordless NOLOGIN;
    END IF;
END
$$;

-- Memberships left by earlier versions of the stand-in would let a login in
-- without the password: gone at every start.
DO $$
DECLARE
    m record;
BEGIN
    FOR m IN SELECT r.rolname
               FROM pg_auth_members a
               JOIN pg_roles r ON r.oid = a.member
              WHERE a.roleid = 'zenta_user'::regrole
                AND NOT r.rolsuper
    LOOP
        EXECUTE format('REVOKE zenta_user FROM %I', m.rolname);
    END LOOP;
END
$$;
