-- The ERP's schemas. Oracle folds unquoted names to upper case and PostgreSQL
-- to lower case, so the module's unquoted SQL reaches these on both.
CREATE SCHEMA IF NOT EXISTS zenta;
CREATE SCHEMA IF NOT EXISTS zenta_ven;
CREATE SCHEMA IF NOT EXISTS zenta_fin;
CREATE SCHEMA IF NOT EXISTS zenta_crm;
CREATE SCHEMA IF NOT EXISTS zenta_fis;
CREATE SCHEMA IF NOT EXISTS zenta_mat;
CREATE SCHEMA IF NOT EXISTS zenta_rh;
CREATE SCHEMA IF NOT EXISTS zenta_nfe;
CREATE SCHEMA IF NOT EXISTS zenta_pcp;

-- Rows that belong to one database connection only (see 010_zenta.sql).
-- Not granted to anybody: the ERP reaches these rows only through the views
-- ZENTA.CLAUSULA_IN and ZENTA_CRM.TEMP_ITEM_PEDIDO.
CREATE SCHEMA IF NOT EXISTS session_private;
REVOKE ALL ON SCHEMA session_private FROM PUBLIC;
