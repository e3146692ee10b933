-- Bulk load: foreign keys are dropped while the demo rows go in and added
-- again at the end (90_finish.sql), which checks every row in one pass per
-- key instead of once per inserted row.
CREATE TEMP TABLE demo_chave_estrangeira ON COMMIT DROP AS
SELECT c.conrelid::regclass AS tabela, c.conname AS nome, pg_get_constraintdef(c.oid) AS definicao
  FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace
 WHERE c.contype = 'f' AND n.nspname LIKE 'zenta%';
DO $$
DECLARE k record;
BEGIN
    FOR k IN SELECT * FROM demo_chave_estrangeira LOOP
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', k.tabela, k.nome);
    END LOOP;
END
$$;
