-- Call centre: the served calls of the past weeks with their occurrences,
-- and the schedules of the current week (Sunday to Saturday of the loading
-- day): late ones not yet served, today's (some already served, with or
-- without a sale) and the days still to come.
CREATE TABLE demo_gen.agenda AS
WITH semana AS (SELECT demo_gen.week_start(demo_gen.today()) AS ws),
cli AS (
    SELECT c.*, cl.compra_seg, cl.compra_ter, cl.compra_qua, cl.compra_qui, cl.compra_sex, cl.compra_sab,
           -- one of the customer's purchase weekdays (1 Monday .. 6 Saturday)
           (SELECT d.k FROM unnest(ARRAY[cl.compra_seg, cl.compra_ter, cl.compra_qua, cl.compra_qui, cl.compra_sex, cl.compra_sab])
                            WITH ORDINALITY d(compra, k)
             WHERE d.compra = 1 ORDER BY (d.k + demo_gen.ri('dia_agenda', c.i, 0, 5)) % 6 LIMIT 1)::int AS dia,
           COALESCE(cl.compra_seg_horario, cl.compra_ter_horario, cl.compra_qua_horario, cl.compra_qui_horario,
                    cl.compra_sex_horario, cl.compra_sab_horario)::time AS hora,
           e.fone, e.contato AS contato_entidade
      FROM demo_gen.cliente c
      JOIN zenta_fin.cliente cl ON cl.codigo_cliente = c.codigo
      JOIN zenta_ven.entidade e ON e.id_entidade = c.id_entidade
     WHERE c.ativo = 1
)
-- past weeks: served
SELECT c.i, c.codigo, c.empresa, c.agente, c.fone, split_part(c.contato_entidade, ' ', 1) AS contato,
       (s.ws - 7 * w + c.dia) + c.hora AS data_agenda, w AS semana, true AS atendido
  FROM cli c, semana s, generate_series(1, 6) w
 WHERE demo_gen.r('agenda_passada', c.i * 10 + w) < 0.55 AND s.ws - 7 * w + c.dia < demo_gen.today()
UNION ALL
-- this week
SELECT c.i, c.codigo, c.empresa, c.agente, c.fone, split_part(c.contato_entidade, ' ', 1),
       (s.ws + c.dia) + c.hora, 0,
       CASE WHEN s.ws + c.dia < demo_gen.today() THEN demo_gen.r('atendido', c.i) < 0.6
            WHEN s.ws + c.dia = demo_gen.today() THEN demo_gen.r('atendido', c.i) < 0.35
            ELSE false END
  FROM cli c, semana s
 WHERE demo_gen.r('agenda_semana', c.i) < 0.75
UNION ALL
-- left over from last week and never served
SELECT c.i, c.codigo, c.empresa, c.agente, c.fone, split_part(c.contato_entidade, ' ', 1),
       (demo_gen.today() - demo_gen.ri('atraso_agenda', c.i, 3, 9)::int) + c.hora, -1, false
  FROM cli c
 WHERE demo_gen.r('agenda_esquecida', c.i) < 0.05;

ALTER TABLE demo_gen.agenda ADD COLUMN id bigint;
UPDATE demo_gen.agenda a SET id = x.id
  FROM (SELECT ctid AS t, row_number() OVER (ORDER BY data_agenda, codigo, semana) AS id FROM demo_gen.agenda) x
 WHERE a.ctid = x.t;

INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas, id_tipo_ocorrencia,
       data_agenda, data_criacao, nome_contato, telefone, usuario)
SELECT a.id, a.empresa, a.codigo, a.agente,
       (ARRAY[1, 1, 1, 3, 4, 5, 6, 8])[demo_gen.ri('tipo_agenda', a.id, 1, 8)],
       a.data_agenda, a.data_agenda - interval '7 days', upper(a.contato), a.fone, g.login
  FROM demo_gen.agenda a JOIN demo_gen.agente g ON g.codigo = a.agente;

-- service records of the served schedules; today's sales are the orders
-- issued today for the customer
INSERT INTO zenta_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter, codigo_cliente,
       id_agente_vendas, inicio_atendimento, final_atendimento, nome_contato, telefone, tipo_atendimento)
SELECT a.id, a.empresa, a.id, a.codigo, a.agente, x.inicio, x.inicio + demo_gen.ri('duracao', a.id, 2, 18) * interval '1 minute',
       upper(a.contato), a.fone, CASE WHEN demo_gen.r('passiva', a.id) < 0.15 THEN 'P' ELSE 'A' END
  FROM demo_gen.agenda a
  CROSS JOIN LATERAL (SELECT LEAST(a.data_agenda + demo_gen.ri('inicio', a.id, -20, 45) * interval '1 minute',
                                   CASE WHEN a.data_agenda::date = demo_gen.today() THEN a.data_agenda ELSE a.data_agenda + interval '2 hours' END) AS inicio) x
 WHERE a.atendido;

INSERT INTO zenta_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia, codigo_empresa,
       codigo_cliente, data, observacao, sequencial_pedido, usuario)
SELECT at.id_atendimento_callcenter, at.id_atendimento_callcenter,
       CASE WHEN v.pedido IS NOT NULL THEN 1 ELSE (ARRAY[3, 4, 5, 6, 7, 8, 3, 6])[demo_gen.ri('ocorrencia', at.id_atendimento_callcenter, 1, 8)] END,
       at.codigo_empresa, at.codigo_cliente, at.final_atendimento,
       CASE WHEN v.pedido IS NOT NULL THEN 'Pedido ' || v.pedido || ' digitado durante a ligação.'
            ELSE demo_gen.pick('{"Cliente pediu para ligar na próxima semana.","Comprador em reunião.","Estoque ainda alto, retornar.","Achou o preço da picanha alto.","Ninguém atendeu.","Vai fechar pedido com outro fornecedor este mês."}', 'obs_ocorrencia', at.id_atendimento_callcenter) END,
       v.pedido, g.login
  FROM zenta_crm.atendimento_callcenter at
  JOIN demo_gen.agente g ON g.codigo = at.id_agente_vendas
  LEFT JOIN LATERAL (SELECT min(pe.sequencial_pedido) AS pedido FROM zenta_ven.pedido pe
                      WHERE pe.codigo_cliente = at.codigo_cliente AND pe.data_emissao = at.inicio_atendimento::date) v ON true;

-- every order issued today that came from a call without schedule
CREATE TABLE demo_gen.atendimento_pedido AS
SELECT (SELECT COALESCE(max(id_atendimento_callcenter), 0) FROM zenta_crm.atendimento_callcenter)
           + row_number() OVER (ORDER BY pe.sequencial_pedido) AS id, pe.sequencial_pedido AS pedido
  FROM zenta_ven.pedido pe
 WHERE pe.data_emissao = demo_gen.today()
   AND NOT EXISTS (SELECT 1 FROM zenta_crm.historico_ocorrencia h WHERE h.sequencial_pedido = pe.sequencial_pedido);
INSERT INTO zenta_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter, codigo_cliente,
       id_agente_vendas, inicio_atendimento, final_atendimento, nome_contato, telefone, tipo_atendimento)
SELECT ap.id, pe.codigo_empresa, NULL, pe.codigo_cliente, pe.codigo_representante,
       pe.data_criacao - interval '12 minutes', pe.data_criacao + interval '2 minutes', upper(split_part(e.contato, ' ', 1)), e.fone, 'P'
  FROM demo_gen.atendimento_pedido ap
  JOIN zenta_ven.pedido pe ON pe.sequencial_pedido = ap.pedido
  JOIN zenta_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
  JOIN zenta_ven.entidade e ON e.id_entidade = cl.id_entidade;
INSERT INTO zenta_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia, codigo_empresa,
       codigo_cliente, data, observacao, sequencial_pedido, usuario)
SELECT ap.id, ap.id, 2, at.codigo_empresa, at.codigo_cliente, at.final_atendimento,
       'Cliente ligou para fazer o pedido.', ap.pedido, NULL
  FROM demo_gen.atendimento_pedido ap
  JOIN zenta_crm.atendimento_callcenter at ON at.id_atendimento_callcenter = ap.id;
