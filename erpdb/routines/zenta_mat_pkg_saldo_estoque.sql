-- PKG_SALDO_ESTOQUE: stock available for sale.
--
-- PPL_SALDO_DISPONIVEL(P_CODIGO_EMPRESA, P_CODIGO_ALMOXARIFADO, P_CODIGO_MATERIAL, P_DATA)
-- returns one row per product of the material with the company's stock
-- available today: QTDE_DISPONIVEL_PRODUCAO = units in stock less the units
-- reserved (QUANTIDADE − QUANTIDADE_RESERVADA), PESO_DISPONIVEL_PRODUCAO =
-- the weight the same way, summed over the company's active storehouses, or
-- over the one storehouse given (0 or null: all). Only the material asked is
-- read (its stock rows by key); P_CODIGO_MATERIAL 0 or null returns every
-- material of the company in one call (for lists). A product without stock
-- has a row with 0 for a material asked by code, none in the whole list.
-- P_DATA is accepted for the ERP's signature: the stand-in keeps only the
-- current balance. Figures are never negative.
-- The two cases are two branches of one statement: called once per row of a
-- list (a material given), the planner keeps only the first and reads the
-- material's stock by key instead of the company's whole stock per row.
CREATE OR REPLACE FUNCTION zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(
    p_codigo_empresa numeric, p_codigo_almoxarifado numeric, p_codigo_material numeric, p_data oracle.date DEFAULT NULL)
RETURNS TABLE (
    codigo_empresa           numeric,
    codigo_material          numeric,
    sequencial_produto       numeric,
    codigo_produto           numeric,
    qtde_disponivel_producao numeric,
    peso_disponivel_producao numeric)
LANGUAGE sql STABLE AS $$
    -- one material: its products, and its stock rows read by key per storehouse
    SELECT p_codigo_empresa, pr.codigo_material, pr.sequencial_produto, pr.codigo_produto,
           COALESCE(s.qtde, 0), COALESCE(s.peso, 0)
      FROM zenta_ven.produto pr
      LEFT JOIN LATERAL (
           SELECT GREATEST(sum(e.quantidade - e.quantidade_reservada), 0) AS qtde,
                  GREATEST(sum(e.peso - e.peso_reservado), 0) AS peso
             FROM zenta_mat.almoxarifado a
             JOIN zenta_mat.saldo_estoque e ON e.codigo_empresa = p_codigo_empresa
                                            AND e.codigo_almoxarifado = a.codigo_almoxarifado
                                            AND e.codigo_material = pr.codigo_material
            WHERE a.ativo = 1
              AND (COALESCE(p_codigo_almoxarifado, 0) = 0 OR a.codigo_almoxarifado = p_codigo_almoxarifado)) s ON TRUE
     WHERE COALESCE(p_codigo_material, 0) <> 0
       AND pr.codigo_material = p_codigo_material
    UNION ALL
    -- every material of the company that has stock
    SELECT p_codigo_empresa, pr.codigo_material, pr.sequencial_produto, pr.codigo_produto, s.qtde, s.peso
      FROM (SELECT e.codigo_material,
                   GREATEST(sum(e.quantidade - e.quantidade_reservada), 0) AS qtde,
                   GREATEST(sum(e.peso - e.peso_reservado), 0) AS peso
              FROM zenta_mat.saldo_estoque e
              JOIN zenta_mat.almoxarifado a ON a.codigo_almoxarifado = e.codigo_almoxarifado AND a.ativo = 1
             WHERE e.codigo_empresa = p_codigo_empresa
               AND (COALESCE(p_codigo_almoxarifado, 0) = 0 OR e.codigo_almoxarifado = p_codigo_almoxarifado)
             GROUP BY e.codigo_material) s
      JOIN zenta_ven.produto pr ON pr.codigo_material = s.codigo_material
     WHERE COALESCE(p_codigo_material, 0) = 0
$$;
