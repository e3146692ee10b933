-- Privileges: everything of the ERP schemas to ZENTA_USER; logins reach them
-- through SET ROLE ZENTA_USER IDENTIFIED BY (see routines/zenta.sql).
-- The schemas can be entered by every login so that the role switch can run.
DO $$
DECLARE s text;
BEGIN
    FOREACH s IN ARRAY ARRAY['zenta','zenta_ven','zenta_fin','zenta_crm','zenta_fis',
                             'zenta_mat','zenta_rh','zenta_nfe','zenta_pcp'] LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO PUBLIC', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO zenta_user', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO zenta_user', s);
        EXECUTE format('GRANT EXECUTE ON ALL ROUTINES IN SCHEMA %I TO zenta_user', s);
    END LOOP;
END
$$;
REVOKE ALL ON zenta.role_secret FROM zenta_user;
REVOKE ALL ON zenta.role_challenge FROM zenta_user;
REVOKE ALL ON FUNCTION zenta.define_role_password(text, text) FROM zenta_user;
