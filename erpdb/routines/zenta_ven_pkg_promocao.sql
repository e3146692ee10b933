-- PKG_PROMOCAO: promotions of products on price tables.
--
-- PPL_PROMOCAO_REPRESENTANTE(P_CODIGO_REPRESENTANTE, P_DATA) returns the
-- promotions the agent may offer on that day (today when null): one row per
-- price table and product with a promotion in force (DATA_INICIAL ..
-- DATA_FINAL, whole days), either the agent's own or one for every agent
-- (CODIGO_REPRESENTANTE null). When both exist the agent's own wins; among
-- several of the same kind, the lowest price, then the latest key. One call
-- gives the promotions of every table and product (the catalogue joins it).
-- The promotional price may lie below the table's minimum: the price routine
-- (PKG_TABELA_PRECO) lowers the minimum to the promotion while it lasts.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_promocao__ppl_promocao_representante(
    p_codigo_representante numeric, p_data oracle.date DEFAULT NULL)
RETURNS TABLE (
    id_promocao             numeric,
    sequencial_tabela_preco numeric,
    sequencial_produto      numeric,
    codigo_representante    numeric,
    preco_promocional       numeric,
    data_inicial            oracle.date,
    data_final              oracle.date)
LANGUAGE sql STABLE AS $$
    SELECT DISTINCT ON (p.sequencial_tabela_preco, p.sequencial_produto)
           p.id_promocao, p.sequencial_tabela_preco, p.sequencial_produto, p.codigo_representante,
           p.preco_promocional, p.data_inicial, p.data_final
      FROM zenta_ven.promocao p
     WHERE (p.codigo_representante = p_codigo_representante OR p.codigo_representante IS NULL)
       AND p.data_inicial::date <= COALESCE(p_data, zenta.clock_sysdate())::date
       AND p.data_final::date >= COALESCE(p_data, zenta.clock_sysdate())::date
     ORDER BY p.sequencial_tabela_preco, p.sequencial_produto, (p.codigo_representante IS NULL),
              p.preco_promocional, p.id_promocao DESC
$$;
