-- Situation code of every order, by the rule the order lists use (first
-- match wins): P pending, I incomplete, E shipped, X being shipped,
-- A approved, C cancelled, F invoiced, R rejected.
WITH itens AS (
    SELECT ip.sequencial_pedido,
           count(*) AS quantia_itens,
           count(*) FILTER (WHERE ip.expedido = 1) AS count_expedido,
           sum(COALESCE(ip.quantidade_expedido, 0)) AS quantidade_expedido,
           sum(COALESCE(ip.quantidade_peso, 0)) AS quantidade_peso,
           sum(COALESCE(
               CASE WHEN ip.expedido = 1 THEN
                        CASE WHEN ip.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG'
                                  THEN COALESCE(NULLIF(ip.quantidade_peso, 0), ip.quantidade * pr.peso_liquido)
                             WHEN ip.tipo_unidade_medida = 'U' THEN COALESCE(NULLIF(ip.quantidade_expedido, 0), ip.quantidade)
                             ELSE COALESCE(NULLIF(ip.quantidade_peso, 0), ip.quantidade) END
                    ELSE CASE WHEN ip.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG'
                                   THEN ip.quantidade * pr.peso_liquido
                              ELSE COALESCE(ip.quantidade, 0) END END * ip.valor_unitario, 0)) AS valor_total
      FROM zenta_ven.item_pedido ip JOIN zenta_ven.produto pr USING (sequencial_produto)
     GROUP BY ip.sequencial_pedido
)
SELECT p.sequencial_pedido,
       CASE
           WHEN p.fechado = 1 AND p.situacao = 'E' AND COALESCE(i.quantia_itens, 0) > 0
                AND (mix.pedido_mix = 0 OR (mix.pedido_mix = 1 AND p.fechado = 1))
                AND (COALESCE(i.valor_total, 0) >= COALESCE(ecr.pedido_minimo, 0) OR prm.corte_automatico_pedido = 1) THEN 'P'
           WHEN p.situacao NOT IN ('C', 'F', 'R')
                AND (p.fechado = 0 OR COALESCE(i.quantia_itens, 0) = 0
                     OR (COALESCE(i.valor_total, 0) < COALESCE(ecr.pedido_minimo, 0) AND prm.corte_automatico_pedido = 0)
                     OR p.situacao_sintegra = 'N') THEN 'I'
           WHEN p.situacao = 'A' AND i.quantia_itens = i.count_expedido THEN 'E'
           WHEN p.situacao = 'A' AND (i.quantidade_expedido <> 0 OR i.quantidade_peso <> 0) THEN 'X'
           WHEN p.situacao = 'A' THEN 'A'
           WHEN p.situacao IN ('C', 'F', 'R') THEN p.situacao
       END AS situacao_ped_filtro
  FROM zenta_ven.pedido p
  LEFT JOIN itens i ON i.sequencial_pedido = p.sequencial_pedido
  LEFT JOIN zenta_ven.tabela_preco tp ON tp.sequencial_tabela_preco = p.sequencial_tabela_preco
  CROSS JOIN LATERAL (
      SELECT CASE WHEN tp.variacao_unidade_vendida = 0 OR (tp.tipo_qtde_negociada <> 'P' AND tp.variacao_unidade_vendida = 1) THEN 0
                  WHEN tp.tipo_qtde_negociada = 'P' AND tp.variacao_unidade_vendida = 1 THEN 1 END AS pedido_mix) mix
  LEFT JOIN zenta_fin.especie_cobranca_repres ecr
         ON ecr.codigo_representante = p.codigo_representante AND ecr.id_especie_cobranca = p.id_especie_cobranca
  LEFT JOIN zenta_ven.parametros prm ON prm.codigo_empresa = p.codigo_empresa
 WHERE p.sequencial_pedido > 0
