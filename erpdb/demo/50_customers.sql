-- Customers: supermarket networks sharing a head office CNPJ (one of them
-- with more than fifty stores), independent shops and restaurants, a few
-- persons (CPF); spread over real cities by their weight; some blocked, some
-- inactive, some paying by card; purchase weekdays and call times.

-- agents of each sales region
CREATE TABLE demo_gen.regiao (regiao int PRIMARY KEY, empresa int, agentes int[], cidades int[]);
INSERT INTO demo_gen.regiao
SELECT r.regiao, CASE WHEN r.regiao <= 6 THEN 1 ELSE 2 END, r.agentes,
       (SELECT array_agg(c.n ORDER BY c.n) FROM demo_gen.cidade_src c WHERE c.regiao = r.regiao)
  FROM (VALUES (1, '{1,2}'::int[]), (2, '{3,4}'), (3, '{5}'), (4, '{6}'), (5, '{7}'), (6, '{8}'), (7, '{9}'), (8, '{10}')) r(regiao, agentes);

-- networks: number 0 has 55 stores, the others 3 to 12
CREATE TABLE demo_gen.rede AS
SELECT n, tamanho, sum(tamanho) OVER (ORDER BY n) - tamanho AS inicio
  FROM (SELECT n, CASE WHEN n = 0 THEN 55 ELSE demo_gen.ri('tam_rede', n, 3, 12)::int END AS tamanho
          FROM generate_series(0, 8 * demo_gen.scale()) n) x;

CREATE TABLE demo_gen.cliente AS
WITH base AS (
    SELECT i, rd.n AS rede, i - rd.inicio AS loja, rd.tamanho
      FROM generate_series(1, 500 * demo_gen.scale()) i
      LEFT JOIN demo_gen.rede rd ON i > rd.inicio AND i <= rd.inicio + rd.tamanho
), sorteio AS (
    SELECT b.*, demo_gen.r(CASE WHEN b.rede IS NULL THEN 'cidade' ELSE 'cidade_rede' END, COALESCE(b.rede, b.i)) AS rc
      FROM base b
), cid AS (
    -- a network's stores are in the region of its head office
    SELECT s.*, f.n AS cidade_hq
      FROM sorteio s JOIN demo_gen.cidade_faixa f ON s.rc >= f.lo AND s.rc < f.hi
)
SELECT c.i, 10000 + c.i AS codigo, 1000 + c.i AS id_entidade, c.rede, c.loja,
       CASE WHEN c.rede IS NOT NULL AND c.loja > 1 THEN demo_gen.pick(rg.cidades::text[], 'cidade_loja', c.i)::int
            ELSE c.cidade_hq END AS cidade,
       rg.regiao, rg.empresa,
       rg.agentes[1 + floor(demo_gen.r('agente', COALESCE(c.rede * 100000, c.i)) * array_length(rg.agentes, 1))::int] AS agente,
       CASE WHEN c.rede IS NULL AND demo_gen.r('pf', c.i) < 0.12 THEN 'F' ELSE 'J' END AS tipo,
       CASE WHEN c.rede IS NOT NULL THEN demo_gen.ri('raiz_rede', c.rede, 10000000, 99999999)
            ELSE demo_gen.ri('raiz', c.i, 10000000, 99999999) END AS raiz,
       demo_gen.r('bloq', c.i) AS r_bloq,
       demo_gen.r('cartao', c.i) AS r_cartao,
       demo_gen.r('situacao', c.i) AS r_sit
  FROM cid c
  JOIN demo_gen.cidade_src cs ON cs.n = c.cidade_hq
  JOIN demo_gen.regiao rg ON rg.regiao = cs.regiao;

ALTER TABLE demo_gen.cliente ADD PRIMARY KEY (i);
ALTER TABLE demo_gen.cliente
    ADD COLUMN documento text, ADD COLUMN matriz text, ADD COLUMN fantasia text, ADD COLUMN razao text,
    ADD COLUMN situacao int, ADD COLUMN ativo int, ADD COLUMN cep text, ADD COLUMN cadastro date, ADD COLUMN contato text;

UPDATE demo_gen.cliente c SET
    documento = CASE WHEN c.tipo = 'F' THEN demo_gen.cpf(demo_gen.ri('cpf', c.i, 100000000, 999999999))
                     ELSE demo_gen.cnpj(c.raiz, COALESCE(c.loja, 1)::int) END,
    matriz = CASE WHEN c.rede IS NOT NULL THEN demo_gen.cnpj(c.raiz, 1) END,
    fantasia = CASE
        WHEN c.rede IS NOT NULL THEN
            split_part((demo_gen.l('rede'))[1 + c.rede % 16], ' ', 2) || ' ' || split_part((demo_gen.l('rede'))[1 + c.rede % 16], ' ', 3)
            || CASE WHEN c.rede >= 16 THEN ' ' || (c.rede / 16 + 1) ELSE '' END || ' - Loja ' || lpad(c.loja::text, 2, '0')
        WHEN c.tipo = 'F' THEN demo_gen.pick('{"Bar do","Lanches do","Cantina do","Marmitaria do","Quitanda do"}', 'pf_ramo', c.i)
                               || ' ' || demo_gen.pick(demo_gen.l('nome'), 'pf_nome', c.i)
        ELSE demo_gen.pick(demo_gen.l('ramo'), 'ramo', c.i) || ' ' || demo_gen.pick(demo_gen.l('marca_ramo'), 'marca', c.i) END,
    razao = CASE
        WHEN c.rede IS NOT NULL THEN (demo_gen.l('rede'))[1 + c.rede % 16]
            || CASE WHEN c.rede >= 16 THEN ' ' || (c.rede / 16 + 1) ELSE '' END || ' Ltda'
        WHEN c.tipo = 'F' THEN demo_gen.pick(demo_gen.l('nome'), 'pf_nome', c.i) || ' '
            || demo_gen.pick(demo_gen.l('sobrenome'), 'pf_sob1', c.i) || ' ' || demo_gen.pick(demo_gen.l('sobrenome'), 'pf_sob2', c.i)
        ELSE CASE demo_gen.ri('forma_razao', c.i, 1, 4)
            WHEN 1 THEN demo_gen.pick(demo_gen.l('sobrenome'), 'sob1', c.i) || ' & ' || demo_gen.pick(demo_gen.l('sobrenome'), 'sob2', c.i)
                        || ' Comércio de Alimentos Ltda'
            WHEN 2 THEN demo_gen.pick(demo_gen.l('ramo'), 'ramo', c.i) || ' ' || demo_gen.pick(demo_gen.l('marca_ramo'), 'marca', c.i) || ' Ltda'
            WHEN 3 THEN demo_gen.pick(demo_gen.l('nome'), 'me_nome', c.i) || ' ' || demo_gen.pick(demo_gen.l('sobrenome'), 'sob1', c.i) || ' ME'
            ELSE 'Comercial ' || demo_gen.pick(demo_gen.l('marca_ramo'), 'marca', c.i) || ' de Gêneros Alimentícios Eireli' END END,
    -- credit situations: blocked, legal collection, new, special, normal
    situacao = CASE WHEN c.r_bloq < 0.05 THEN 4 WHEN c.r_bloq < 0.06 THEN 5
                    WHEN c.r_sit < 0.06 THEN 3 WHEN c.r_sit < 0.16 THEN 2 ELSE 1 END,
    ativo = CASE WHEN demo_gen.r('inativo', c.i) < 0.03 THEN 0 ELSE 1 END,
    cep = (SELECT ce.cep FROM zenta_fin.cep ce
            WHERE ce.cep = lpad(((SELECT cs.cep5 FROM demo_gen.cidade_src cs WHERE cs.n = c.cidade) * 1000
                                 + demo_gen.ri('cep', c.i, 0, 19) * 37 % 1000)::text, 8, '0')),
    cadastro = demo_gen.today() - CASE WHEN c.r_sit < 0.06 AND c.r_bloq >= 0.06 THEN demo_gen.ri('cadastro', c.i, 2, 50)
                                       ELSE demo_gen.ri('cadastro', c.i, 60, 3650) END::int,
    contato = demo_gen.pick(demo_gen.l('nome'), 'contato', c.i);

INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, rg_inscricao,
       inscricao_municipal, ativa, data_cadastro, cep, endereco, numero, bairro, cidade, uf, e_mail, caixa_postal, fone, fax, celular, contato)
SELECT c.id_entidade, c.codigo, c.tipo, c.razao, c.fantasia, c.documento,
       CASE WHEN c.tipo = 'F' THEN demo_gen.ri('rg', c.i, 10000000, 59999999)::text
            WHEN demo_gen.r('isento', c.i) < 0.04 THEN 'ISENTO'
            ELSE demo_gen.ri('ie', c.i, 100000000000, 999999999999)::text END,
       CASE WHEN c.tipo = 'J' THEN demo_gen.ri('im', c.i, 1000000, 9999999)::text END,
       c.ativo, c.cadastro, c.cep, ce.logradouro, demo_gen.ri('numero', c.i, 10, 3500)::text, ce.bairro, cs.nome, cs.uf,
       CASE WHEN c.tipo = 'J' THEN 'compras@' || demo_gen.slug(c.fantasia) || '.com.br'
            ELSE demo_gen.slug(c.razao) || '@gmail.com' END,
       NULL,
       demo_gen.fone(cs.ddd, demo_gen.ri('fone', c.i, 30000000, 39999999)),
       CASE WHEN demo_gen.r('fax', c.i) < 0.1 THEN demo_gen.fone(cs.ddd, demo_gen.ri('fax', c.i, 30000000, 39999999)) END,
       demo_gen.fone(cs.ddd, demo_gen.ri('celular', c.i, 981000000, 999999999)),
       c.contato || CASE WHEN c.tipo = 'J' THEN ' (compras)' ELSE '' END
  FROM demo_gen.cliente c
  JOIN demo_gen.cidade_src cs ON cs.n = c.cidade
  JOIN zenta_fin.cep ce ON ce.cep = c.cep;

INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, cgc_matriz, razao_social, nome_fantazia,
       inscricao_estadual, sequencial_situacao_cliente, sequencial_regiao_venda, limite_credito, limite_pedido, tipo_limite_pedido,
       bloqueio_limite, ignorar_limite_credito_matriz, forma_analise_credito, id_tipo_analise_credito, codigo_modalidade_frete,
       cobrar_frete_venda, permitir_desconto_especial, data_cadastro,
       compra_seg, compra_ter, compra_qua, compra_qui, compra_sex, compra_sab,
       compra_seg_horario, compra_ter_horario, compra_qua_horario, compra_qui_horario, compra_sex_horario, compra_sab_horario,
       cep, endereco, numero, bairro, cidade, uf, codigo_cidade, ponto_referencia, fone, fax, e_mail,
       cep_cobranca, endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, uf_cobranca, fone_cobranca, e_mail_cobranca, cnpj_cobranca)
SELECT c.codigo, c.id_entidade, c.tipo, c.documento, c.matriz, c.razao, c.fantasia, e.rg_inscricao, c.situacao, c.regiao,
       CASE WHEN c.tipo = 'F' THEN demo_gen.ri('limite', c.i, 1, 8) * 1000
            WHEN c.rede IS NOT NULL AND c.loja = 1 THEN demo_gen.ri('limite', c.i, 20, 50) * 10000
            WHEN c.rede IS NOT NULL THEN demo_gen.ri('limite', c.i, 5, 30) * 1000
            ELSE demo_gen.ri('limite', c.i, 5, 120) * 1000 END,
       CASE WHEN demo_gen.r('limite_pedido', c.i) < 0.25 THEN demo_gen.ri('limite_pedido', c.i, 2, 15) * 1000 ELSE 0 END,
       CASE WHEN demo_gen.r('tipo_limite', c.i) < 0.1 THEN 'D' ELSE 'P' END,
       CASE WHEN demo_gen.r('bloqueio_limite', c.i) < 0.85 THEN 1 ELSE 0 END,
       CASE WHEN c.rede IS NOT NULL AND c.loja > 1 AND demo_gen.r('ignorar_matriz', c.i) < 0.1 THEN 1 ELSE 0 END,
       CASE WHEN demo_gen.r('analise', c.i) < 0.1 THEN 2 ELSE 1 END,
       CASE WHEN demo_gen.r('analise', c.i) < 0.1 THEN 2 ELSE 1 END,
       CASE WHEN demo_gen.r('frete', c.i) < 0.8 THEN 0 WHEN demo_gen.r('frete', c.i) < 0.9 THEN 1 ELSE 3 END,
       CASE WHEN demo_gen.r('cobrar_frete', c.i) < 0.15 THEN 1 ELSE 0 END,
       CASE WHEN c.rede IS NOT NULL THEN 1 ELSE 0 END,
       c.cadastro,
       d.dias[1], d.dias[2], d.dias[3], d.dias[4], d.dias[5], d.dias[6],
       CASE WHEN d.dias[1] = 1 THEN d.hora END, CASE WHEN d.dias[2] = 1 THEN d.hora END, CASE WHEN d.dias[3] = 1 THEN d.hora END,
       CASE WHEN d.dias[4] = 1 THEN d.hora END, CASE WHEN d.dias[5] = 1 THEN d.hora END, CASE WHEN d.dias[6] = 1 THEN d.hora END,
       e.cep, e.endereco, e.numero, e.bairro, e.cidade, e.uf, c.cidade,
       CASE WHEN demo_gen.r('referencia', c.i) < 0.3 THEN demo_gen.pick('{"Próximo à igreja matriz","Em frente à praça","Ao lado do posto de combustível","Esquina com a avenida principal","Próximo ao terminal de ônibus"}', 'referencia', c.i) END,
       e.fone, e.fax, e.e_mail,
       e.cep, e.endereco, e.numero, e.bairro, e.cidade, e.uf, e.fone,
       CASE WHEN c.tipo = 'J' THEN 'financeiro@' || demo_gen.slug(c.fantasia) || '.com.br' END,
       CASE WHEN c.rede IS NOT NULL THEN c.matriz ELSE c.documento END
  FROM demo_gen.cliente c
  JOIN zenta_ven.entidade e ON e.id_entidade = c.id_entidade
  CROSS JOIN LATERAL (
      SELECT ARRAY(SELECT CASE WHEN demo_gen.r('dia' || k, c.i) < 0.3 OR (k = 1 + c.i % 6) THEN 1 ELSE 0 END
                     FROM generate_series(1, 6) k ORDER BY k) AS dias,
             (timestamp '1899-12-30 08:00' + demo_gen.ri('hora_compra', c.i, 0, 18) * interval '30 minutes') AS hora) d;

-- the agents of each customer: the region's agent, sometimes a second one,
-- sometimes the former agent (inactive) and links that have ended
INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante, data_inclusao, data_exclusao, usuario_exclusao)
SELECT c.codigo, c.agente, c.cadastro, NULL::date, NULL::text FROM demo_gen.cliente c
UNION ALL
SELECT c.codigo, o.outro, c.cadastro + 30, NULL, NULL
  FROM demo_gen.cliente c
  CROSS JOIN LATERAL (SELECT CASE WHEN c.empresa = 1 THEN 1 + (c.agente + demo_gen.ri('segundo', c.i, 0, 6)::int) % 8
                                  ELSE 19 - c.agente END AS outro) o
 WHERE demo_gen.r('segundo_agente', c.i) < 0.12 AND o.outro <> c.agente
UNION ALL
SELECT c.codigo, 11, c.cadastro, NULL, NULL FROM demo_gen.cliente c
 WHERE c.empresa = 1 AND c.agente <> 11 AND demo_gen.r('agente_antigo', c.i) < 0.04
UNION ALL
SELECT c.codigo, 7 - (c.agente % 2), c.cadastro, c.cadastro + 180, 'ADMIN' FROM demo_gen.cliente c
 WHERE c.empresa = 1 AND demo_gen.r('vinculo_encerrado', c.i) < 0.03 AND 7 - (c.agente % 2) <> c.agente
   AND demo_gen.r('segundo_agente', c.i) >= 0.12
ON CONFLICT DO NOTHING;

-- price tables of customers
INSERT INTO zenta_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao)
SELECT c.codigo, c.empresa * 10 + t.k, t.padrao
  FROM demo_gen.cliente c,
       LATERAL (SELECT * FROM (VALUES (3, 1), (1, 0)) v(k, padrao) WHERE c.rede IS NOT NULL
                UNION ALL SELECT 2, 1 WHERE c.rede IS NULL AND demo_gen.r('tab_cli', c.i) < 0.30
                UNION ALL SELECT 4, 1 WHERE c.rede IS NULL AND demo_gen.r('tab_cli', c.i) BETWEEN 0.30 AND 0.40
                UNION ALL SELECT 6, 1 WHERE c.rede IS NULL AND demo_gen.r('tab_cli', c.i) BETWEEN 0.40 AND 0.45
                UNION ALL SELECT * FROM (VALUES (5, 1), (1, 0)) v(k, padrao)
                          WHERE c.rede IS NULL AND demo_gen.r('tab_cli', c.i) BETWEEN 0.45 AND 0.47) t;
INSERT INTO zenta_crm.cliente_callcenter (codigo_cliente, sequencial_tabela_preco)
SELECT c.codigo, c.empresa * 10 + 1 FROM demo_gen.cliente c;
INSERT INTO zenta_ven.categoria_pedido_cliente (codigo_cliente, sequencial_categoria_pedido, "default")
SELECT c.codigo, 1, 1 FROM demo_gen.cliente c WHERE demo_gen.r('cat_cli', c.i) < 0.2
UNION ALL SELECT c.codigo, 5, 0 FROM demo_gen.cliente c WHERE c.rede IS NOT NULL AND c.loja = 1;

-- species of charge: boleto for companies, cash or card for persons,
-- cheques and deposits for some, the card link for about one in ten
INSERT INTO zenta_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao)
SELECT c.codigo, e.id, e.padrao
  FROM demo_gen.cliente c,
       LATERAL (SELECT 1 AS id, CASE WHEN c.r_cartao < 0.05 THEN 0 ELSE 1 END AS padrao WHERE c.tipo = 'J' AND c.r_cartao >= 0.03
                UNION ALL SELECT 4, CASE WHEN c.r_cartao < 0.05 THEN 1 ELSE 0 END WHERE c.r_cartao < 0.10
                UNION ALL SELECT 5, 0 WHERE c.tipo = 'J' AND demo_gen.r('cheque', c.i) < 0.3
                UNION ALL SELECT 2, 0 WHERE c.tipo = 'J' AND demo_gen.r('deposito', c.i) < 0.15
                UNION ALL SELECT 3, 1 WHERE c.tipo = 'F'
                UNION ALL SELECT 6, 0 WHERE c.tipo = 'F' AND c.r_cartao >= 0.10) e;

-- telephones: main, mobile, commercial, fax, message
INSERT INTO zenta_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd, numero_telefone)
SELECT nextval('zenta_ven.sq_telefone_entidade'), x.*
  FROM (SELECT c.id_entidade, t.tipo, 55, cs.ddd, t.numero
          FROM demo_gen.cliente c
          JOIN demo_gen.cidade_src cs ON cs.n = c.cidade
          CROSS JOIN LATERAL (
              SELECT 'PR' AS tipo, demo_gen.ri('fone', c.i, 30000000, 39999999) AS numero
              UNION ALL SELECT 'CE', demo_gen.ri('celular', c.i, 981000000, 999999999) WHERE demo_gen.r('tel_ce', c.i) < 0.7
              UNION ALL SELECT 'CO', demo_gen.ri('tel_co', c.i, 32000000, 34999999) WHERE demo_gen.r('tel_co', c.i) < 0.3
              UNION ALL SELECT 'FX', demo_gen.ri('fax', c.i, 30000000, 39999999) WHERE demo_gen.r('fax', c.i) < 0.1
              UNION ALL SELECT 'RC', demo_gen.ri('tel_rc', c.i, 971000000, 989999999) WHERE demo_gen.r('tel_rc', c.i) < 0.05) t
         ORDER BY c.i, t.tipo) x;

-- delivery places: other addresses in the customer's city
INSERT INTO zenta_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local, endereco, bairro, cidade, uf, cep,
       telefone, codigo_cidade, cnpj_cobranca, inscricao_estadual, numero_matricula, itinerario)
SELECT x.seq, x.codigo, x.seq::text, x.logradouro || ', ' || x.numero, x.bairro, x.cidade, x.uf, x.cep, x.fone, x.id_cidade,
       x.cgc, x.ie, NULL, 'Rota ' || lpad(x.rota::text, 2, '0')
  FROM (SELECT nextval('zenta_fin.sq_local_entrega') AS seq, q.*
          FROM (SELECT c.codigo, ce.logradouro, demo_gen.ri('num_local', c.i * 10 + k, 10, 2500) AS numero, ce.bairro, cs.nome AS cidade,
                       cs.uf, ce.cep, e.fone, ce.id_cidade, cl.cgc, cl.inscricao_estadual AS ie, demo_gen.ri('rota', c.i, 1, 30) AS rota
                  FROM demo_gen.cliente c
                  JOIN demo_gen.cidade_src cs ON cs.n = c.cidade
                  JOIN zenta_ven.entidade e ON e.id_entidade = c.id_entidade
                  JOIN zenta_fin.cliente cl ON cl.codigo_cliente = c.codigo
                  CROSS JOIN generate_series(1, 2) k
                  JOIN zenta_fin.cep ce ON ce.cep = lpad((cs.cep5 * 1000 + demo_gen.ri('cep_local', c.i * 10 + k, 0, 19) * 37 % 1000)::text, 8, '0')
                 WHERE demo_gen.r('local_entrega', c.i) < 0.12 AND (k = 1 OR demo_gen.r('local_entrega', c.i) < 0.04)
                 ORDER BY c.i, k) q) x;

-- commercial sections of network head offices
INSERT INTO zenta_ven.secao_comercial (id_secao_comercial, codigo_cliente, descricao)
SELECT row_number() OVER (ORDER BY c.i, s.n), c.codigo, s.descricao
  FROM demo_gen.cliente c, (VALUES (1, 'Açougue'), (2, 'Frios e Laticínios'), (3, 'Mercearia')) s(n, descricao)
 WHERE c.rede IS NOT NULL AND c.loja = 1;

-- blocking history: blocked customers, and customers blocked once and released
INSERT INTO zenta_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo, motivo, tipo_motivo, usuario,
       sequencial_situacao_anterior, codigo_empresa)
SELECT row_number() OVER (ORDER BY c.i, k), c.codigo,
       timestamp '2000-01-01' + (demo_gen.today() - date '2000-01-01' - 90 + 40 * k) * interval '1 day'
           + demo_gen.ri('hora_bloq', c.i * 10 + k, 8 * 60, 18 * 60) * interval '1 minute',
       CASE WHEN k % 2 = 1 THEN 'B' ELSE 'D' END,
       CASE WHEN k % 2 = 0 THEN 'Regularização dos títulos em atraso'
            WHEN c.situacao = 5 THEN 'Encaminhado para cobrança jurídica'
            ELSE demo_gen.pick('{"Títulos vencidos há mais de 30 dias","Cheque devolvido","Limite de crédito excedido","CLIENTE NAO HABILITADO NO SITE DO SINTEGRA"}', 'motivo_bloq', c.i) END,
       1, 'FINANCEIRO', 1, c.empresa
  FROM demo_gen.cliente c, generate_series(1, 2) k
 WHERE (c.situacao IN (4, 5) AND k = 1)
    OR (c.situacao NOT IN (4, 5) AND c.r_bloq < 0.10);

-- commercial agreements: a financial discount for every network, a cash
-- surcharge agreed with one agent
INSERT INTO zenta_ven.condicao_desconto (id_condicao_desconto, codigo_empresa, codigo_cliente, codigo_representante, incluir_rede,
       desconto_financeiro, desconto_financeiro_acrescido, desconto_instrucao, desconto_instrucao_acrescido, desconto_acrescido_fifo,
       desconto_promocional, desconto_especial, data_vigencia_inicial)
SELECT row_number() OVER (ORDER BY c.i), c.empresa, c.codigo, NULL, 1, 2.0, 0, 0, 0, 0, 1.5, 0, c.cadastro
  FROM demo_gen.cliente c WHERE c.rede IS NOT NULL AND c.loja = 1;
INSERT INTO zenta_ven.condicao_desconto (id_condicao_desconto, codigo_empresa, codigo_representante, sequencial_condicao_pagamento,
       incluir_rede, desconto_financeiro, desconto_instrucao, desconto_instrucao_acrescido, desconto_acrescido_fifo)
SELECT COALESCE(max(id_condicao_desconto), 0) + 1, 1, 3, 7, 0, 0, 3.0, 1, 0 FROM zenta_ven.condicao_desconto;

-- credit limit requests
INSERT INTO zenta_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario, valor_solicitado, situacao, data_situacao,
       valor_anterior, motivo, valor_aprovado, valor_recomendado, observacao, sequencial_situacao_cliente, usuario_aprovacao, origem)
SELECT nextval('zenta_fin.sq_limite_solicitacao'), x.*
  FROM (SELECT c.codigo, d.dia, a.login, cl.limite_credito * 1.5, s.sit, d.dia + 2, cl.limite_credito,
               'Cliente ampliou a loja e aumentou o volume de compras', CASE s.sit WHEN 'A' THEN cl.limite_credito * 1.3 END,
               CASE WHEN s.sit IN ('A', 'C', 'E') THEN cl.limite_credito * 1.3 END,
               CASE s.sit WHEN 'C' THEN 'Histórico de atrasos nos últimos 6 meses' END, cl.sequencial_situacao_cliente,
               CASE WHEN s.sit IN ('A', 'C') THEN 'ANALISTA.CREDITO' END, 'TE'
          FROM demo_gen.cliente c
          JOIN zenta_fin.cliente cl ON cl.codigo_cliente = c.codigo
          JOIN demo_gen.agente a ON a.codigo = c.agente
          CROSS JOIN LATERAL (SELECT (demo_gen.today() - demo_gen.ri('dia_solic', c.i, 1, 90)::int)::timestamp
                                     + interval '10 hours' AS dia) d
          CROSS JOIN LATERAL (SELECT demo_gen.pick('{P,E,A,C,A}', 'sit_solic', c.i) AS sit) s
         WHERE demo_gen.r('solicitacao', c.i) < 0.03
         ORDER BY c.i) x;

ANALYZE zenta_fin.cliente, zenta_ven.entidade, zenta_fin.cep, zenta_fin.cliente_tabela_preco, zenta_fin.especie_cobranca_cliente, zenta_fin.local_entrega, demo_gen.cliente;
