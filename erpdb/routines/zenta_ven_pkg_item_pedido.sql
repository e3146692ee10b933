-- PKG_ITEM_PEDIDO: the value, weight and average weight of order items.
--
-- How an item is valued (VALOR_ITEM; every credit figure, pending-order sum,
-- pre-authorisation amount and order check of the ERP goes through it):
--   the unit price is per kilogram for weight items (TIPO_UNIDADE_MEDIDA 'P')
--   and for unit items whose product's weight unit (CODIGO_UNIDADE_PESO, else
--   CODIGO_UNIDADE_MEDIDA) is 'KG' (pieces sold by unit, priced by the kilo);
--   it is per unit for every other unit item. So:
--     weight item          weight × price   (its QUANTIDADE is the weight;
--                                            once shipped, QUANTIDADE_PESO)
--     piece priced by kg   quantity × average weight × price
--                                           (once shipped, QUANTIDADE_PESO)
--     other unit item      quantity × price (once shipped, QUANTIDADE_EXPEDIDO)
--   A shipped figure of 0 or null falls back to the ordered one. The average
--   weight is the item's PESO_MEDIO_ESTOQUE, else the product's PESO_LIQUIDO,
--   else 0. Nulls count as 0; the value is rounded to cents (half away from
--   zero). A plain unit item is never multiplied by its weight.
-- PESO_ITEM is the weight the same way: weight items their weight, unit
-- items quantity × average weight (shipped: QUANTIDADE_PESO when not 0).
--
-- PESO_MEDIO(P_SEQUENCIAL_PRODUTO, P_CODIGO_EMPRESA, P_DATA, P_CODIGO_ALMOXARIFADO)
-- is the average weight of one unit of the product in stock: the stock
-- weight ÷ stock quantity of the company's storehouse (every active
-- storehouse of the company when the storehouse is 0 or null), when there
-- are units in stock; else the product's PESO_LIQUIDO; else 0. P_DATA is
-- accepted for the ERP's signature: the stand-in keeps only the current
-- balance. Never divides by zero: a product with no stock quantity, no weight
-- or no registered weight gives 0, not an error.

CREATE OR REPLACE FUNCTION zenta_ven.pkg_item_pedido__valor_item(
    p_tipo_unidade_medida varchar, p_unidade_peso varchar, p_expedido numeric,
    p_quantidade numeric, p_quantidade_peso numeric, p_quantidade_expedido numeric,
    p_peso_medio numeric, p_valor_unitario numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT round(COALESCE(
             CASE
               WHEN p_tipo_unidade_medida = 'P' THEN
                    CASE WHEN p_expedido = 1 THEN COALESCE(NULLIF(p_quantidade_peso, 0), p_quantidade)
                         ELSE p_quantidade END
               WHEN upper(p_unidade_peso) = 'KG' THEN
                    CASE WHEN p_expedido = 1 AND COALESCE(p_quantidade_peso, 0) <> 0 THEN p_quantidade_peso
                         ELSE p_quantidade * COALESCE(p_peso_medio, 0) END
               ELSE CASE WHEN p_expedido = 1 THEN COALESCE(NULLIF(p_quantidade_expedido, 0), p_quantidade)
                         ELSE p_quantidade END
             END, 0) * COALESCE(p_valor_unitario, 0), 2)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_item_pedido__peso_item(
    p_tipo_unidade_medida varchar, p_expedido numeric, p_quantidade numeric,
    p_quantidade_peso numeric, p_peso_medio numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT round(COALESCE(
             CASE
               WHEN p_expedido = 1 AND COALESCE(p_quantidade_peso, 0) <> 0 THEN p_quantidade_peso
               WHEN p_tipo_unidade_medida = 'P' THEN p_quantidade
               ELSE p_quantidade * COALESCE(p_peso_medio, 0)
             END, 0), 3)
$$;

-- Value of one stored item (with its product), for queries over ITEM_PEDIDO.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_item_pedido__valor(i zenta_ven.item_pedido, p zenta_ven.produto)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT zenta_ven.pkg_item_pedido__valor_item(i.tipo_unidade_medida,
               COALESCE(p.codigo_unidade_peso, p.codigo_unidade_medida), i.expedido,
               i.quantidade, i.quantidade_peso, i.quantidade_expedido,
               COALESCE(i.peso_medio_estoque, p.peso_liquido), i.valor_unitario)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_item_pedido__peso_medio(
    p_sequencial_produto numeric, p_codigo_empresa numeric, p_data oracle.date, p_codigo_almoxarifado numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(
             (SELECT round(sum(s.peso) / NULLIF(sum(s.quantidade), 0), 4)
                FROM zenta_mat.saldo_estoque s
                JOIN zenta_mat.v_almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
               WHERE s.codigo_material = pr.codigo_material
                 AND s.codigo_empresa = p_codigo_empresa
                 AND (COALESCE(p_codigo_almoxarifado, 0) = 0 OR s.codigo_almoxarifado = p_codigo_almoxarifado)
              HAVING sum(s.quantidade) > 0 AND sum(s.peso) > 0),
             NULLIF(pr.peso_liquido, 0),
             0)
      FROM (SELECT NULL) one
      LEFT JOIN zenta_ven.produto pr ON pr.sequencial_produto = p_sequencial_produto
$$;
