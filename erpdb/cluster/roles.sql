-- Roles live in the cluster, not in a database: created once per cluster start.
-- ZENTA_USER holds every privilege on the ERP schemas. Logins are NOINHERIT
-- members, so they reach the data only after
--   SET ROLE ZENTA_USER IDENTIFIED BY <password>
-- which the module runs after connecting (checked by zenta.set_role_identified).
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
