-- ZENTA_CRM: call centre. Occurrence types, call schedules, service records
-- (calls) and their occurrences, call-centre parameters, and the working
-- item list of the order being taken.

-- Kinds of call outcome. EXIGE_AGENDAMENTO 1: the next call must be
-- scheduled (DIAS_AGENDAMENTO days later by default); OCORRENCIA_VENDA 1:
-- the outcome is a sale.
CREATE TABLE zenta_crm.tipo_ocorrencia (
    id_tipo_ocorrencia numeric(6)    PRIMARY KEY,
    descricao          varchar(100)  NOT NULL,
    exige_agendamento  numeric(1)    NOT NULL DEFAULT 0,
    ocorrencia_venda   numeric(1)    DEFAULT 0,
    acao               varchar(100),
    dias_agendamento   numeric(3)    DEFAULT 7,
    ativo              numeric(1)    NOT NULL DEFAULT 1
);

-- Call-centre parameters of each company.
CREATE TABLE zenta_crm.parametro_callcenter (
    codigo_empresa                 numeric(4)   PRIMARY KEY,
    visualizar_todos_clientes      numeric(1)   NOT NULL DEFAULT 0,
    permitir_salvar_ped_sem_fechar numeric(1)   NOT NULL DEFAULT 0,
    id_tipo_ocorrenciacancelamento numeric(6)   REFERENCES zenta_crm.tipo_ocorrencia,
    id_tipo_ocorrencia_venda       numeric(6)   REFERENCES zenta_crm.tipo_ocorrencia,
    tipo_visualizacao              varchar(1)   DEFAULT 'T',
    especie_cobranca_cliente       numeric(1)   DEFAULT 1,
    condicao_pagamento_cliente     numeric(1)   DEFAULT 1,
    altera_condicao_pagamento      numeric(1)   DEFAULT 1,
    altera_especie_cobranca        numeric(1)   DEFAULT 1,
    altera_tabela_preco            numeric(1)   DEFAULT 1,
    altera_categoria_pedido        numeric(1)   DEFAULT 1,
    tabela_preco_regiao_venda      numeric(1)   DEFAULT 0,
    sequencial_tabela_preco        numeric(10),
    sequencial_categoria_pedido    numeric(6)   NOT NULL,
    sequencial_condicao_pagamento  numeric(10),
    id_especie_cobranca            numeric(6),
    dias_atraso_agenda             numeric(3)   DEFAULT 7,
    -- our own: the occurrence type proposed when a call placed through the
    -- workstation's softphone is not answered or finds the line busy
    -- (NULL: the operator chooses)
    id_tipo_ocorrencia_nao_atendida numeric(6)  REFERENCES zenta_crm.tipo_ocorrencia
);

-- Order categories offered by the call centre of a company.
CREATE TABLE zenta_crm.parametro_categoria_pedido (
    codigo_empresa              numeric(4)  NOT NULL REFERENCES zenta_crm.parametro_callcenter,
    sequencial_categoria_pedido numeric(6)  NOT NULL,
    PRIMARY KEY (codigo_empresa, sequencial_categoria_pedido)
);

-- Call-centre data of a customer: its price table for calls.
CREATE TABLE zenta_crm.cliente_callcenter (
    codigo_cliente          numeric(10)  PRIMARY KEY,
    sequencial_tabela_preco numeric(10),
    observacao              varchar(500)
);

-- Scheduled calls. A schedule is pending while no service record refers to it.
CREATE TABLE zenta_crm.agenda_callcenter (
    id_agenda_callcenter numeric(12)  PRIMARY KEY,
    codigo_empresa       numeric(4)   NOT NULL,
    codigo_cliente       numeric(10)  NOT NULL,
    id_agente_vendas     numeric(10),
    id_tipo_ocorrencia   numeric(6)   REFERENCES zenta_crm.tipo_ocorrencia,
    data_agenda          oracle.date  NOT NULL,
    data_criacao         oracle.date,
    nome_contato         varchar(60),
    telefone             varchar(30),
    usuario              varchar(30)
);
CREATE INDEX agenda_callcenter_cliente ON zenta_crm.agenda_callcenter (codigo_cliente, data_agenda);
CREATE INDEX agenda_callcenter_empresa ON zenta_crm.agenda_callcenter (codigo_empresa, data_agenda);
-- the schedules in an agent's name (its queue)
CREATE INDEX agenda_callcenter_agente ON zenta_crm.agenda_callcenter (id_agente_vendas, codigo_empresa, data_agenda);

-- Service records: one per call. TIPO_ATENDIMENTO 'A' active (we called),
-- 'P' passive (the customer called).
CREATE TABLE zenta_crm.atendimento_callcenter (
    id_atendimento_callcenter numeric(12)  PRIMARY KEY,
    codigo_empresa            numeric(4)   NOT NULL,
    id_agenda_callcenter      numeric(12)  REFERENCES zenta_crm.agenda_callcenter,
    codigo_cliente            numeric(10)  NOT NULL,
    id_agente_vendas          numeric(10),
    inicio_atendimento        oracle.date  NOT NULL,
    final_atendimento         oracle.date,
    nome_contato              varchar(60),
    telefone                  varchar(30),
    tipo_atendimento          varchar(1)   CHECK (tipo_atendimento IN ('A', 'P')),
    -- our own: seconds the call placed through the workstation's softphone
    -- lasted from its answer (0: not answered; NULL: dialled by hand)
    duracao_ligacao           numeric(6)   CHECK (duracao_ligacao >= 0)
);
CREATE INDEX atendimento_callcenter_agenda ON zenta_crm.atendimento_callcenter (id_agenda_callcenter);
CREATE INDEX atendimento_callcenter_cliente ON zenta_crm.atendimento_callcenter (codigo_cliente, inicio_atendimento);

-- Occurrences recorded for calls, with the order of a sale and the schedule
-- created for the next call.
CREATE TABLE zenta_crm.historico_ocorrencia (
    id_historico_ocorrencia   numeric(12)    PRIMARY KEY,
    id_atendimento_callcenter numeric(12)    NOT NULL REFERENCES zenta_crm.atendimento_callcenter,
    id_tipo_ocorrencia        numeric(6)     NOT NULL REFERENCES zenta_crm.tipo_ocorrencia,
    codigo_empresa            numeric(4),
    codigo_cliente            numeric(10),
    data                      oracle.date    NOT NULL,
    observacao                varchar(4000),
    sequencial_pedido         numeric(12),
    -- the next call it proposed; a proposal never served may be cleared away
    -- when the customer is served on another schedule
    id_agenda_callcenter      numeric(12)    REFERENCES zenta_crm.agenda_callcenter ON DELETE SET NULL,
    usuario                   varchar(30)
);
CREATE INDEX historico_ocorrencia_atend ON zenta_crm.historico_ocorrencia (id_atendimento_callcenter);
CREATE INDEX historico_ocorrencia_pedido ON zenta_crm.historico_ocorrencia (sequencial_pedido);

-- Working item list of the order being taken, one row per product; private
-- to the connection like ZENTA.CLAUSULA_IN (see 010_zenta.sql).
CREATE TABLE session_private.temp_item_pedido (
    sessao                         varchar(40)    NOT NULL DEFAULT session_private.connection_key(),
    sequencial_produto             numeric(10)    NOT NULL,
    sequencial_item_pedido         numeric(12),
    sequencial_produto_faturamento numeric(10),
    sequencial_linha               numeric(6),
    tipo_unidade_medida            varchar(1),
    quantidade                     numeric(13,3),
    valor_unitario                 numeric(15,4),
    valor_unitario_minimo          numeric(15,4),
    valor_total                    numeric(15,2),
    peso_minimo_negociado          numeric(13,3),
    acrescimo_desconto             numeric(15,4),
    tipo_acrescimo_desconto        varchar(2),
    modo_embarque                  varchar(1),
    id_campanha_fifo               numeric(10),
    observacao                     varchar(800),
    data_ultima_compra             oracle.date,
    valor_ultima_compra            numeric(15,4),
    qtde_ultima_compra             numeric(13,3),
    PRIMARY KEY (sessao, sequencial_produto)
);
CREATE TRIGGER temp_item_pedido_sweep BEFORE INSERT ON session_private.temp_item_pedido
    FOR EACH STATEMENT EXECUTE FUNCTION session_private.sweep_ended_sessions();

CREATE VIEW zenta_crm.temp_item_pedido WITH (security_barrier) AS
    SELECT t.sequencial_produto, t.sequencial_item_pedido, t.sequencial_produto_faturamento,
           t.sequencial_linha, t.tipo_unidade_medida, t.quantidade, t.valor_unitario,
           t.valor_unitario_minimo, t.valor_total, t.peso_minimo_negociado,
           t.acrescimo_desconto, t.tipo_acrescimo_desconto, t.modo_embarque,
           t.id_campanha_fifo, t.observacao, t.data_ultima_compra, t.valor_ultima_compra,
           t.qtde_ultima_compra
      FROM session_private.temp_item_pedido t
     WHERE t.sessao = session_private.connection_key()
    WITH LOCAL CHECK OPTION;

CREATE SEQUENCE zenta_crm.sq_agenda_callcenter;
CREATE SEQUENCE zenta_crm.sq_atendimento_callcenter;
CREATE SEQUENCE zenta_crm.sq_historico_ocorrencia;
