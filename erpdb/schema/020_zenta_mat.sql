-- ZENTA_MAT: materials and stock, states, outgoing invoices, and the
-- integration of outside APIs (addresses, resources and call log).

-- Brazilian states (and "EX" for customers abroad), with the address of the
-- state's public tax-registry query page.
CREATE TABLE zenta_mat.estado (
    uf            varchar(2)    PRIMARY KEY,
    nome          varchar(60)   NOT NULL,
    codigo_ibge   numeric(2),
    site_sintegra varchar(250)
);

-- Storehouses of each company.
CREATE TABLE zenta_mat.almoxarifado (
    codigo_almoxarifado numeric(6)   PRIMARY KEY,
    codigo_empresa      numeric(4)   NOT NULL,
    descricao           varchar(60)  NOT NULL,
    ativo               numeric(1)   NOT NULL DEFAULT 1
);

-- The storehouses as the rest of the ERP reads them (active only).
CREATE VIEW zenta_mat.v_almoxarifado AS
    SELECT a.codigo_almoxarifado, a.codigo_empresa, a.descricao
      FROM zenta_mat.almoxarifado a
     WHERE a.ativo = 1;

-- Stock balance per storehouse and material: units (boxes, pieces) and weight.
CREATE TABLE zenta_mat.saldo_estoque (
    codigo_empresa       numeric(4)    NOT NULL,
    codigo_almoxarifado  numeric(6)    NOT NULL REFERENCES zenta_mat.almoxarifado,
    codigo_material      numeric(10)   NOT NULL,
    quantidade           numeric(15,3) NOT NULL DEFAULT 0,
    peso                 numeric(15,3) NOT NULL DEFAULT 0,
    quantidade_reservada numeric(15,3) NOT NULL DEFAULT 0,
    peso_reservado       numeric(15,3) NOT NULL DEFAULT 0,
    peso_medio           numeric(13,4),
    data_atualizacao     oracle.date,
    PRIMARY KEY (codigo_empresa, codigo_almoxarifado, codigo_material)
);

-- Blocking history of a material: the latest row decides ('B' blocked,
-- 'D' released; no row means released).
CREATE TABLE zenta_mat.historico_bloqueio_material (
    id_historico_bloqueio_material numeric(12)  PRIMARY KEY,
    codigo_material                numeric(10)  NOT NULL,
    tipo                           varchar(1)   NOT NULL CHECK (tipo IN ('B', 'D')),
    data                           oracle.date  NOT NULL,
    motivo                         varchar(200),
    usuario                        varchar(30)
);
CREATE INDEX historico_bloqueio_material_mat ON zenta_mat.historico_bloqueio_material (codigo_material);

-- Outgoing invoices. SITUACAO 'N' normal, 'C' cancelled.
CREATE TABLE zenta_mat.nota_saida (
    sequencial_nota_saida numeric(12)   PRIMARY KEY,
    codigo_empresa        numeric(4)    NOT NULL,
    nota_saida            numeric(9)    NOT NULL,
    serie                 varchar(3)    NOT NULL DEFAULT '1',
    especie               varchar(5)    NOT NULL DEFAULT 'NF-e',
    sequencial_pedido     numeric(12),
    codigo_cliente        numeric(10)   NOT NULL,
    data_emissao          oracle.date   NOT NULL,
    data_saida            oracle.date,
    valor_total           numeric(15,2),
    peso_bruto            numeric(15,3),
    situacao              varchar(1)    NOT NULL DEFAULT 'N' CHECK (situacao IN ('N', 'C')),
    UNIQUE (codigo_empresa, serie, nota_saida)
);
CREATE INDEX nota_saida_pedido ON zenta_mat.nota_saida (sequencial_pedido);
CREATE INDEX nota_saida_cliente ON zenta_mat.nota_saida (codigo_cliente, data_emissao);

-- Outside APIs: base address, credentials and current bearer token.
CREATE TABLE zenta_mat.integracao_api (
    id_integracao_api numeric(6)    PRIMARY KEY,
    nome              varchar(100)  NOT NULL,
    url               varchar(500),
    usuario           varchar(200),
    senha             varchar(200),
    token             varchar(4000),
    validade_token    oracle.date
);

-- One row per remote operation (resource) of an API.
CREATE TABLE zenta_mat.integracao_recurso (
    id_integracao_recurso numeric(8)    PRIMARY KEY,
    id_integracao_api     numeric(6)    NOT NULL REFERENCES zenta_mat.integracao_api,
    nome_recurso          varchar(100)  NOT NULL,
    stored_procedure      varchar(500),
    frequencia            numeric(6),
    id_job                numeric(10),
    resolve_automatico    numeric(1)    DEFAULT 0,
    ponteiro_integracao   varchar(30),
    ultima_mensagem       varchar(500)
);
CREATE UNIQUE INDEX integracao_recurso_nome ON zenta_mat.integracao_recurso (id_integracao_api, upper(nome_recurso));

-- Call log: one row per call of a resource.
CREATE TABLE zenta_mat.integracao_log (
    id_integracao_log      numeric(12)   PRIMARY KEY,
    id_integracao_recurso  numeric(8)    NOT NULL REFERENCES zenta_mat.integracao_recurso,
    timestamp_log          varchar(30),
    identificador          varchar(20),
    chave                  varchar(60),
    situacao               varchar(100),
    resolve_integracao     numeric(1),
    id_resolve_integracao  numeric(12),
    json_envio             text,
    json_retorno           text,
    mensagem_retorno       text
);
CREATE INDEX integracao_log_recurso ON zenta_mat.integracao_log (id_integracao_recurso, chave);
CREATE SEQUENCE zenta_mat.sq_integracao_log;
