-- PKG_ITEM_PRECO: how items count on a price table.
--
-- CALCULA_FATOR(P_SEQUENCIAL_TABELA_PRECO, P_SEQUENCIAL_PRODUTO, P_QUANTIDADE)
-- is the number of sale units an item counts for on the table (the "Nº
-- Itens" of an order and the quantity a mix negotiation is measured in): the
-- quantity in sale units (boxes, pieces; for weight items the caller passes
-- weight ÷ average weight) rounded to a whole number, at least 1 for any
-- quantity above 0; 0 for no quantity, or when the product is not on the
-- table (it does not count toward the table's bands).
CREATE OR REPLACE FUNCTION zenta_ven.pkg_item_preco__calcula_fator(
    p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_quantidade numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN COALESCE(p_quantidade, 0) <= 0 THEN 0
                WHEN NOT EXISTS (SELECT 1 FROM zenta_ven.item_preco ip
                                  WHERE ip.sequencial_tabela_preco = p_sequencial_tabela_preco
                                    AND ip.sequencial_produto = p_sequencial_produto) THEN 0
                ELSE GREATEST(round(p_quantidade), 1) END
$$;
