-- Cases that the order-flow routines and windows must meet in the demo:
-- products sold by weight registered without a weight, promotions of an
-- agent's own, customers over their credit limit, blocked stores inside
-- networks, post-dated cheques in every state, refused card payments, a
-- closed card order still waiting for its payment link.

-- weight products registered without weight, and with no weight in stock:
-- their average weight is unknown (the routines count 0, never divide by it)
UPDATE zenta_ven.produto pr SET peso_liquido = NULL, peso_bruto = NULL
 WHERE pr.tipo_unidade_expedicao = 'P' AND pr.sequencial_produto % 50 = 7;
UPDATE zenta_mat.saldo_estoque s SET peso = 0, peso_medio = NULL
  FROM zenta_ven.produto pr
 WHERE pr.codigo_material = s.codigo_material AND pr.tipo_unidade_expedicao = 'P' AND pr.sequencial_produto % 50 = 7;
UPDATE zenta_ven.item_pedido i SET peso_medio_estoque = NULL
  FROM zenta_ven.produto pr
 WHERE pr.sequencial_produto = i.sequencial_produto AND pr.peso_liquido IS NULL;

-- promotions of agents 1 and 3 on the retail table: between the minimum and
-- the price (the promotions for every agent may go below the minimum, which
-- the price routine then lowers)
INSERT INTO zenta_ven.promocao (id_promocao, sequencial_tabela_preco, sequencial_produto, codigo_representante,
       preco_promocional, data_inicial, data_final)
SELECT (SELECT COALESCE(max(id_promocao), 0) FROM zenta_ven.promocao) + row_number() OVER (ORDER BY a.a, ip.sequencial_produto),
       ip.sequencial_tabela_preco, ip.sequencial_produto, a.a, round(ip.preco * 0.95, 2),
       demo_gen.today() - 2, demo_gen.today() + 5
  FROM zenta_ven.item_preco ip
  CROSS JOIN (VALUES (1), (3)) a(a)
 WHERE ip.sequencial_tabela_preco = 11 AND demo_gen.r('promo_agente', ip.sequencial_produto * 10 + a.a) < 0.04;

-- customers over their credit limit: overdue titles beyond it
INSERT INTO zenta_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, id_especie_cobranca,
       data_emissao, data_vencimento, valor, situacao)
SELECT (SELECT COALESCE(max(sequencial_titulo_receber), 0) FROM zenta_fin.titulo_receber) + row_number() OVER (ORDER BY c.i),
       c.empresa, c.codigo, 'AV-' || c.codigo, 1,
       demo_gen.today() - 45, demo_gen.today() - demo_gen.ri('atraso_av', c.i, 5, 40)::int,
       round(cl.limite_credito * 1.1 + 100, 2), 'A'
  FROM demo_gen.cliente c JOIN zenta_fin.cliente cl ON cl.codigo_cliente = c.codigo
 WHERE c.rede IS NULL AND c.situacao NOT IN (4, 5) AND c.ativo = 1 AND demo_gen.r('acima_limite', c.i) < 0.03;

-- a blocked store in every network (not the head office)
INSERT INTO zenta_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo, motivo, tipo_motivo, usuario,
       sequencial_situacao_anterior, codigo_empresa)
SELECT (SELECT COALESCE(max(id_historico_bloqueio), 0) FROM zenta_fin.historico_bloqueio_cliente) + row_number() OVER (ORDER BY c.i),
       c.codigo, demo_gen.today() - 3 + time '11:20', 'B', 'Loja com títulos vencidos há mais de 30 dias', 1, 'FINANCEIRO',
       cl.sequencial_situacao_cliente, c.empresa
  FROM demo_gen.cliente c JOIN zenta_fin.cliente cl ON cl.codigo_cliente = c.codigo
 WHERE c.rede IS NOT NULL AND c.loja = 2;

-- post-dated cheques: waiting for their day, cleared, returned unpaid
INSERT INTO zenta_fin.cheque_pre (id_cheque_pre, codigo_empresa, codigo_cliente, numero_cheque, banco, data_emissao,
       data_vencimento, valor, data_baixa, valor_recebido, data_devolucao, motivo_devolucao)
SELECT (SELECT COALESCE(max(id_cheque_pre), 0) FROM zenta_fin.cheque_pre) + row_number() OVER (ORDER BY c.i, k),
       c.empresa, c.codigo, lpad((100000 + c.i * 10 + k)::text, 6, '0'), demo_gen.pick('{001,237,341,104,033}', 'banco', c.i),
       demo_gen.today() - 40 + 10 * k, demo_gen.today() - 25 + 20 * k,
       round((300 + demo_gen.r('valor_cheque', c.i * 10 + k) * 2000)::numeric, 2),
       CASE WHEN k = 1 AND demo_gen.r('cheque_sit', c.i) >= 0.3 THEN demo_gen.today() - 24 END,
       CASE WHEN k = 1 AND demo_gen.r('cheque_sit', c.i) >= 0.3 THEN round((300 + demo_gen.r('valor_cheque', c.i * 10 + k) * 2000)::numeric, 2) END,
       CASE WHEN k = 1 AND demo_gen.r('cheque_sit', c.i) < 0.3 THEN demo_gen.today() - 22 END,
       CASE WHEN k = 1 AND demo_gen.r('cheque_sit', c.i) < 0.3 THEN 'Insuficiência de fundos' END
  FROM demo_gen.cliente c, generate_series(1, 2) k
 WHERE c.ativo = 1 AND demo_gen.r('cheques', c.i) < 0.05;

-- card payments refused by the card operator: the order is cancelled
WITH recusado AS (
    SELECT p.sequencial_pedido
      FROM zenta_ven.pedido p
     WHERE p.cartao_situacao = 'C' AND p.situacao = 'C' AND demo_gen.r('cartao_recusado', p.sequencial_pedido) < 0.5
)
UPDATE zenta_ven.pedido p SET cartao_situacao = 'R' FROM recusado r WHERE r.sequencial_pedido = p.sequencial_pedido;
INSERT INTO zenta_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento,
       vigencia_autorizacao, valor, status, motivo)
SELECT nextval('zenta_ven.sq_historico_transacao_cartao'), x.*
  FROM (SELECT p.sequencial_pedido, 'C', p.data_emissao + interval '1 day 10 hours', p.data_emissao + interval '1 day 9 hours',
               p.data_emissao + interval '16 days', zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(p.sequencial_pedido), 3, '51'
          FROM zenta_ven.pedido p WHERE p.cartao_situacao = 'R' ORDER BY p.sequencial_pedido) x;

-- a card order closed while the payment-link service was down: it has no
-- link yet and waits for the operator's "Gerar Link" (the newest such order
-- of the first company)
CREATE TABLE demo_gen.aguarda_link AS
SELECT p.sequencial_pedido
  FROM zenta_ven.pedido p
 WHERE p.codigo_empresa = 1 AND p.id_especie_cobranca = 4 AND p.situacao = 'E' AND p.fechado = 1
   AND p.cartao_situacao = 'P' AND p.distribuicao_rede = 0
 ORDER BY p.data_emissao DESC, p.sequencial_pedido
 LIMIT 1;
UPDATE zenta_ven.pedido p SET cartao_situacao = NULL, id_link = NULL, url_link = NULL, order_number_link = NULL
  FROM demo_gen.aguarda_link a WHERE a.sequencial_pedido = p.sequencial_pedido;
DELETE FROM zenta_ven.historico_transacao_cartao h USING demo_gen.aguarda_link a
 WHERE h.sequencial_pedido = a.sequencial_pedido;

-- the pre-authorisation percentage of the card orders, as the link was made
UPDATE zenta_ven.pedido p SET perc_pre_autorizacao = zenta_ven.pkg_pedido__margem_pre_autorizacao(p.sequencial_pedido)
 WHERE p.cartao_situacao IS NOT NULL;
