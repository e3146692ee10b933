-- ZENTA_FIN: customers and sales agents with their links, credit (situations,
-- limits, blocking history, limit requests), species of charge, receivable
-- titles, sales regions, postal codes and cities.

CREATE TABLE zenta_fin.cidade (
    codigo_cidade numeric(8)   PRIMARY KEY,
    descricao     varchar(60)  NOT NULL,
    uf            varchar(2)   NOT NULL,
    codigo_ibge   numeric(7),
    ddd           numeric(2)
);

-- Postal codes (eight digits, no dash) with their street.
CREATE TABLE zenta_fin.cep (
    cep        varchar(8)    PRIMARY KEY,
    logradouro varchar(100),
    bairro     varchar(60),
    id_cidade  numeric(8)    NOT NULL REFERENCES zenta_fin.cidade
);
CREATE INDEX cep_cidade ON zenta_fin.cep (id_cidade);

CREATE TABLE zenta_fin.regiao_venda (
    sequencial_regiao_venda numeric(6)   PRIMARY KEY,
    nome                    varchar(60)  NOT NULL,
    codigo_empresa          numeric(4)
);

-- Sales regions whose orders a user may see.
CREATE TABLE zenta_fin.regiao_usuario (
    sequencial_regiao_venda numeric(6)   NOT NULL REFERENCES zenta_fin.regiao_venda,
    username                varchar(30)  NOT NULL,
    PRIMARY KEY (sequencial_regiao_venda, username)
);

-- Credit situations of customers (which payment conditions they may use is
-- CONDICAO_SITUACAO).
CREATE TABLE zenta_fin.situacao_cliente (
    sequencial_situacao_cliente numeric(6)   PRIMARY KEY,
    codigo_situacao             varchar(5)   NOT NULL UNIQUE,
    descricao                   varchar(60)  NOT NULL,
    bloqueia_venda              numeric(1)   NOT NULL DEFAULT 0
);

-- Currency indexes of price tables (real, dollar ...).
CREATE TABLE zenta_fin.indice (
    codigo_indice     numeric(4)   PRIMARY KEY,
    descricao         varchar(60)  NOT NULL,
    sigla             varchar(5),
    moeda_estrangeira numeric(1)   NOT NULL DEFAULT 0
);

-- Commission kinds of agents; COMPOSICAO 'R' marks agents whose customers
-- are checked in the state tax registry in bulk.
CREATE TABLE zenta_fin.tipo_comissao (
    id_tipo_comissao numeric(4)   PRIMARY KEY,
    descricao        varchar(60)  NOT NULL,
    composicao       varchar(1)   NOT NULL DEFAULT 'N'
);

-- Kinds of credit analysis, with the logo of the analysing supplier.
CREATE TABLE zenta_fin.tipo_analise_credito (
    id_tipo_analise_credito numeric(4)   PRIMARY KEY,
    descricao               varchar(60)  NOT NULL,
    supplier_logotipo       bytea
);

-- Species of charge (boleto, card, cheque ...). TIPO 'CT' is a card;
-- TIPO_INTEGRACAO_API 1 marks a card charged through the payment-link API.
CREATE TABLE zenta_fin.especie_cobranca (
    id_especie_cobranca        numeric(6)    PRIMARY KEY,
    descricao                  varchar(60)   NOT NULL,
    tipo                       varchar(2)    NOT NULL,
    codigo_especie             varchar(5),
    tipo_integracao_api        numeric(1)    NOT NULL DEFAULT 0,
    id_integracao_api          numeric(6),
    prec_acresc_pre_autorizado numeric(7,4)  DEFAULT 0,
    id_auto_texto_integracao   numeric(6),
    ativo                      numeric(1)    NOT NULL DEFAULT 1
);

CREATE TABLE zenta_fin.representante (
    codigo_representante     numeric(10)   PRIMARY KEY,
    id_entidade              numeric(10)   NOT NULL,
    razao_social             varchar(100)  NOT NULL,
    nome_fantasia            varchar(60)   NOT NULL,
    cgc_cpf                  varchar(14),
    id_tipo_comissao         numeric(4)    REFERENCES zenta_fin.tipo_comissao,
    percentual_limite_pedido numeric(7,4)  DEFAULT 0,
    desconto_promocional     numeric(1)    NOT NULL DEFAULT 0,
    desconto_concedido       numeric(1)    NOT NULL DEFAULT 0,
    desconto_especial        numeric(1)    NOT NULL DEFAULT 0,
    ativo                    numeric(1)    NOT NULL DEFAULT 1
);
CREATE INDEX representante_entidade ON zenta_fin.representante (id_entidade);

CREATE TABLE zenta_fin.cliente (
    codigo_cliente                numeric(10)   PRIMARY KEY,
    id_entidade                   numeric(10)   NOT NULL,
    tipo_pessoa                   varchar(1)    NOT NULL CHECK (tipo_pessoa IN ('F', 'J')),
    cgc                           varchar(14)   NOT NULL,
    cgc_matriz                    varchar(14),
    razao_social                  varchar(100)  NOT NULL,
    nome_fantazia                 varchar(60),
    inscricao_estadual            varchar(20),
    sequencial_situacao_cliente   numeric(6)    NOT NULL REFERENCES zenta_fin.situacao_cliente,
    sequencial_regiao_venda       numeric(6)    REFERENCES zenta_fin.regiao_venda,
    sequencial_tabela_preco       numeric(10),
    limite_credito                numeric(15,2) DEFAULT 0,
    limite_pedido                 numeric(15,2) DEFAULT 0,
    tipo_limite_pedido            varchar(1)    DEFAULT 'P',
    bloqueio_limite               numeric(1)    NOT NULL DEFAULT 1,
    ignorar_limite_credito_matriz numeric(1)    DEFAULT 0,
    forma_analise_credito         numeric(1)    DEFAULT 1,
    id_tipo_analise_credito       numeric(4)    REFERENCES zenta_fin.tipo_analise_credito,
    codigo_modalidade_frete       numeric(1),
    cobrar_frete_venda            numeric(1)    DEFAULT 0,
    permitir_desconto_especial    numeric(1)    DEFAULT 0,
    exige_inf_pedido_compra_xml   numeric(1)    DEFAULT 0,
    suframa                       varchar(20),
    data_validade_suframa         oracle.date,
    data_cadastro                 oracle.date,
    -- purchase weekdays (1 = buys that day) and the time of the call
    compra_seg                    numeric(1)    NOT NULL DEFAULT 0,
    compra_ter                    numeric(1)    NOT NULL DEFAULT 0,
    compra_qua                    numeric(1)    NOT NULL DEFAULT 0,
    compra_qui                    numeric(1)    NOT NULL DEFAULT 0,
    compra_sex                    numeric(1)    NOT NULL DEFAULT 0,
    compra_sab                    numeric(1)    NOT NULL DEFAULT 0,
    compra_seg_horario            oracle.date,
    compra_ter_horario            oracle.date,
    compra_qua_horario            oracle.date,
    compra_qui_horario            oracle.date,
    compra_sex_horario            oracle.date,
    compra_sab_horario            oracle.date,
    -- main address
    cep                           varchar(8),
    endereco                      varchar(100),
    numero                        varchar(10),
    bairro                        varchar(60),
    cidade                        varchar(60),
    uf                            varchar(2),
    codigo_cidade                 numeric(8)    REFERENCES zenta_fin.cidade,
    ponto_referencia              varchar(100),
    caixa_postal                  varchar(10),
    fone                          varchar(20),
    fax                           varchar(20),
    e_mail                        varchar(100),
    -- billing address
    cep_cobranca                  varchar(8),
    endereco_cobranca             varchar(100),
    numero_cobranca               varchar(10),
    bairro_cobranca               varchar(60),
    cidade_cobranca               varchar(60),
    uf_cobranca                   varchar(2),
    ponto_referencia_cobranca     varchar(100),
    caixa_postal_cobranca         varchar(10),
    fone_cobranca                 varchar(20),
    fax_cobranca                  varchar(20),
    e_mail_cobranca               varchar(100),
    cnpj_cobranca                 varchar(14)
);
CREATE INDEX cliente_entidade ON zenta_fin.cliente (id_entidade);
CREATE INDEX cliente_cgc ON zenta_fin.cliente (cgc);
CREATE INDEX cliente_cgc_matriz ON zenta_fin.cliente (cgc_matriz);

-- Agents of each customer; a link ends with DATA_EXCLUSAO.
CREATE TABLE zenta_fin.cliente_representante (
    codigo_cliente       numeric(10)  NOT NULL REFERENCES zenta_fin.cliente,
    codigo_representante numeric(10)  NOT NULL REFERENCES zenta_fin.representante,
    data_inclusao        oracle.date,
    data_exclusao        oracle.date,
    usuario_exclusao     varchar(30),
    PRIMARY KEY (codigo_cliente, codigo_representante)
);
CREATE INDEX cliente_representante_repr ON zenta_fin.cliente_representante (codigo_representante);

CREATE TABLE zenta_fin.cliente_tabela_preco (
    codigo_cliente          numeric(10)  NOT NULL REFERENCES zenta_fin.cliente,
    sequencial_tabela_preco numeric(10)  NOT NULL,
    padrao                  numeric(1)   NOT NULL DEFAULT 0,
    PRIMARY KEY (codigo_cliente, sequencial_tabela_preco)
);

-- Payment conditions allowed per credit situation, for every company
-- (CODIGO_EMPRESA null) or one.
CREATE TABLE zenta_fin.condicao_situacao (
    id_condicao_situacao          numeric(10)  PRIMARY KEY,
    sequencial_situacao_cliente   numeric(6)   NOT NULL REFERENCES zenta_fin.situacao_cliente,
    sequencial_condicao_pagamento numeric(10)  NOT NULL,
    codigo_empresa                numeric(4),
    UNIQUE (sequencial_situacao_cliente, sequencial_condicao_pagamento, codigo_empresa)
);

CREATE TABLE zenta_fin.especie_cobranca_cliente (
    codigo_cliente      numeric(10)  NOT NULL REFERENCES zenta_fin.cliente,
    id_especie_cobranca numeric(6)   NOT NULL REFERENCES zenta_fin.especie_cobranca,
    padrao              numeric(1)   DEFAULT 0,
    PRIMARY KEY (codigo_cliente, id_especie_cobranca)
);
CREATE INDEX especie_cobranca_cliente_esp ON zenta_fin.especie_cobranca_cliente (id_especie_cobranca);

-- Species of charge of each agent, with the minimum order value.
CREATE TABLE zenta_fin.especie_cobranca_repres (
    codigo_representante numeric(10)    NOT NULL REFERENCES zenta_fin.representante,
    id_especie_cobranca  numeric(6)     NOT NULL REFERENCES zenta_fin.especie_cobranca,
    pedido_minimo        numeric(15,2)  DEFAULT 0,
    padrao               numeric(1)     DEFAULT 0,
    PRIMARY KEY (codigo_representante, id_especie_cobranca)
);

-- Blocking history of customers: the latest row (latest DATA, then highest
-- key) decides; TIPO 'B' blocked, 'D' unblocked.
CREATE TABLE zenta_fin.historico_bloqueio_cliente (
    id_historico_bloqueio        numeric(12)   PRIMARY KEY,
    codigo_cliente               numeric(10)   NOT NULL REFERENCES zenta_fin.cliente,
    data                         oracle.date   NOT NULL,
    tipo                         varchar(1)    NOT NULL CHECK (tipo IN ('B', 'D')),
    motivo                       varchar(200),
    tipo_motivo                  numeric(2),
    usuario                      varchar(30),
    sequencial_situacao_anterior numeric(6)    REFERENCES zenta_fin.situacao_cliente,
    codigo_empresa               numeric(4)
);
CREATE INDEX historico_bloqueio_cliente_cli ON zenta_fin.historico_bloqueio_cliente (codigo_cliente, data);

-- Credit limit change requests. SITUACAO 'P' pending, 'E' under analysis,
-- 'A' approved, 'C' refused; ORIGEM 'TE' for requests of the telemarketing.
CREATE TABLE zenta_fin.limite_solicitacao (
    id_limite_solicitacao       numeric(12)    PRIMARY KEY,
    codigo_cliente              numeric(10)    NOT NULL REFERENCES zenta_fin.cliente,
    data                        oracle.date    NOT NULL,
    usuario                     varchar(30)    NOT NULL,
    valor_solicitado            numeric(15,2),
    situacao                    varchar(1)     NOT NULL DEFAULT 'P' CHECK (situacao IN ('P', 'E', 'A', 'C')),
    data_situacao               oracle.date,
    valor_anterior              numeric(15,2),
    motivo                      varchar(128),
    valor_aprovado              numeric(15,2),
    valor_recomendado           numeric(15,2),
    observacao                  varchar(500),
    sequencial_situacao_cliente numeric(6)     REFERENCES zenta_fin.situacao_cliente,
    situacao_aprovada           numeric(6),
    usuario_aprovacao           varchar(30),
    origem                      varchar(2)
);
CREATE INDEX limite_solicitacao_cliente ON zenta_fin.limite_solicitacao (codigo_cliente);

-- Delivery places of customers.
CREATE TABLE zenta_fin.local_entrega (
    sequencial_local_entrega numeric(10)   PRIMARY KEY,
    codigo_cliente           numeric(10)   NOT NULL REFERENCES zenta_fin.cliente,
    codigo_local             varchar(10),
    endereco                 varchar(100),
    bairro                   varchar(60),
    cidade                   varchar(60),
    uf                       varchar(2),
    cep                      varchar(8),
    telefone                 varchar(20),
    codigo_cidade            numeric(8)    REFERENCES zenta_fin.cidade,
    cnpj_cobranca            varchar(14),
    inscricao_estadual       varchar(20),
    numero_matricula         numeric(10),
    itinerario               varchar(60)
);
CREATE INDEX local_entrega_cliente ON zenta_fin.local_entrega (codigo_cliente);

-- Attachments of customers (tax-registry result pages among them).
CREATE TABLE zenta_fin.anexo_cliente (
    id_anexo          numeric(12)   PRIMARY KEY,
    codigo_cliente    numeric(10)   NOT NULL REFERENCES zenta_fin.cliente,
    anexo             bytea,
    nome_anexo        varchar(100),
    data              oracle.date,
    usuario           varchar(30),
    observacao        varchar(500),
    situacao_sintegra varchar(30)
);
CREATE INDEX anexo_cliente_cliente ON zenta_fin.anexo_cliente (codigo_cliente);

-- Receivable titles (one per instalment of an invoiced order, or loose).
CREATE TABLE zenta_fin.titulo_receber (
    sequencial_titulo_receber  numeric(12)    PRIMARY KEY,
    codigo_empresa             numeric(4)     NOT NULL,
    codigo_cliente             numeric(10)    NOT NULL REFERENCES zenta_fin.cliente,
    numero_titulo              varchar(20)    NOT NULL,
    id_especie_cobranca        numeric(6)     REFERENCES zenta_fin.especie_cobranca,
    data_emissao               oracle.date    NOT NULL,
    data_vencimento            oracle.date    NOT NULL,
    data_vencimento_prorrogada oracle.date,
    valor                      numeric(15,2)  NOT NULL,
    valor_recebido             numeric(15,2),
    valor_juros                numeric(15,2),
    data_baixa                 oracle.date,
    tipo_baixa                 varchar(2),
    descricao_baixa            varchar(60),
    situacao                   varchar(1)     NOT NULL DEFAULT 'A'
);
CREATE INDEX titulo_receber_cliente ON zenta_fin.titulo_receber (codigo_cliente, codigo_empresa);

-- Links between titles, orders and invoices.
CREATE TABLE zenta_fin.relacionamento_titulo_receber (
    id_relacionamento_titulo  numeric(12)  PRIMARY KEY,
    sequencial_titulo_receber numeric(12)  NOT NULL REFERENCES zenta_fin.titulo_receber,
    sequencial_pedido         numeric(12),
    sequencial_nota_saida     numeric(12)
);
CREATE INDEX relacionamento_titulo_titulo ON zenta_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX relacionamento_titulo_pedido ON zenta_fin.relacionamento_titulo_receber (sequencial_pedido);

-- Post-dated cheques received from customers.
CREATE TABLE zenta_fin.cheque_pre (
    id_cheque_pre    numeric(12)    PRIMARY KEY,
    codigo_empresa   numeric(4)     NOT NULL,
    codigo_cliente   numeric(10)    NOT NULL REFERENCES zenta_fin.cliente,
    numero_cheque    varchar(20)    NOT NULL,
    banco            varchar(5),
    data_emissao     oracle.date    NOT NULL,
    data_vencimento  oracle.date    NOT NULL,
    valor            numeric(15,2)  NOT NULL,
    data_baixa       oracle.date,
    valor_recebido   numeric(15,2),
    data_devolucao   oracle.date,
    motivo_devolucao varchar(100)
);
CREATE INDEX cheque_pre_cliente ON zenta_fin.cheque_pre (codigo_cliente);

CREATE SEQUENCE zenta_fin.sq_anexo_cliente;
CREATE SEQUENCE zenta_fin.sq_limite_solicitacao;
CREATE SEQUENCE zenta_fin.sq_local_entrega;
CREATE SEQUENCE zenta_fin.sq_historico_bloqueio_cliente;
