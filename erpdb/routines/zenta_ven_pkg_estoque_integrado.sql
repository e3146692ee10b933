-- PKG_ESTOQUE_INTEGRADO: the stock the sales side may promise.
--
-- PPL_ESTOQUE_INTEGRADO(P_CODIGO_EMPRESA, P_DATA, P_TIPO, P_SEQUENCIAL_PRODUTO,
--                       P_CODIGO_ALMOXARIFADO, P_ID_CAMPANHA_FIFO)
-- returns one row per product and storehouse of the company (active
-- storehouses; the one given, or all when 0 or null) with QUANTIDADE and
-- PESO:
--   P_TIPO 1: the physical balance; 2 (what sales use): the balance less
--     the reserved units and weight, never below 0;
--   P_SEQUENCIAL_PRODUTO: that product only, or every product of the
--     company when 0 or null: the whole catalogue's stock in one call;
--   P_ID_CAMPANHA_FIFO above 0: only the products of that FIFO campaign, and
--     no more than the campaign's quantity of each (QUANTIDADE of
--     ITEM_CAMPANHA_FIFO when set; the weight in proportion), since a
--     campaign sells a given lot;
--   P_DATA is the horizon of the promise (the order entry passes today plus
--     90 days); the stand-in has no production plan, so the figures are the
--     stock of today whatever the horizon.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado(
    p_codigo_empresa numeric, p_data oracle.date, p_tipo numeric, p_sequencial_produto numeric,
    p_codigo_almoxarifado numeric, p_id_campanha_fifo numeric)
RETURNS TABLE (
    codigo_empresa      numeric,
    codigo_almoxarifado numeric,
    sequencial_produto  numeric,
    codigo_material     numeric,
    quantidade          numeric,
    peso                numeric)
LANGUAGE sql STABLE AS $$
    WITH base AS (
        SELECT s.codigo_almoxarifado, pr.sequencial_produto, pr.codigo_material,
               CASE WHEN p_tipo = 1 THEN s.quantidade ELSE GREATEST(s.quantidade - s.quantidade_reservada, 0) END AS qtde,
               CASE WHEN p_tipo = 1 THEN s.peso ELSE GREATEST(s.peso - s.peso_reservado, 0) END AS peso,
               icf.quantidade AS limite
          FROM zenta_ven.produto pr
          JOIN zenta_mat.saldo_estoque s ON s.codigo_material = pr.codigo_material AND s.codigo_empresa = p_codigo_empresa
          JOIN zenta_mat.almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado AND a.ativo = 1
          LEFT JOIN zenta_ven.item_campanha_fifo icf ON icf.id_campanha_fifo = p_id_campanha_fifo
                                                    AND icf.sequencial_produto = pr.sequencial_produto
         WHERE (COALESCE(p_sequencial_produto, 0) = 0 OR pr.sequencial_produto = p_sequencial_produto)
           AND (COALESCE(p_codigo_almoxarifado, 0) = 0 OR s.codigo_almoxarifado = p_codigo_almoxarifado)
           AND (COALESCE(p_id_campanha_fifo, 0) = 0 OR icf.sequencial_produto IS NOT NULL)
    )
    SELECT p_codigo_empresa, b.codigo_almoxarifado, b.sequencial_produto, b.codigo_material,
           CASE WHEN b.limite IS NULL THEN b.qtde
                ELSE LEAST(b.qtde, GREATEST(b.limite - COALESCE(sum(b.qtde) OVER w - b.qtde, 0), 0)) END,
           CASE WHEN b.limite IS NULL OR b.qtde = 0 THEN b.peso
                ELSE round(b.peso * LEAST(b.qtde, GREATEST(b.limite - COALESCE(sum(b.qtde) OVER w - b.qtde, 0), 0)) / b.qtde, 3) END
      FROM base b
    WINDOW w AS (PARTITION BY b.sequencial_produto ORDER BY b.codigo_almoxarifado)
$$;
