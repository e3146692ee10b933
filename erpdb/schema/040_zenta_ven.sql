-- ZENTA_VEN: entities (parties), products and lines, price tables and their
-- conditions, payment conditions, order categories, sales parameters,
-- orders with items, network distribution, returns and card transactions.

-- Entities: every party of the ERP (customers, agents, employees ...).
-- CODIGO_ENTIDADE is the party's code: a customer's code for a customer,
-- an agent's code for an agent.
CREATE TABLE zenta_ven.entidade (
    id_entidade         numeric(10)   PRIMARY KEY,
    codigo_entidade     numeric(10)   NOT NULL UNIQUE,
    tipo_entidade       varchar(1)    NOT NULL CHECK (tipo_entidade IN ('F', 'J')),
    nome                varchar(100)  NOT NULL,
    fantasia            varchar(60),
    cpf_cnpj            varchar(14),
    rg_inscricao        varchar(20),
    inscricao_municipal varchar(20),
    ativa               numeric(1)    NOT NULL DEFAULT 1,
    data_cadastro       oracle.date,
    cep                 varchar(8),
    endereco            varchar(100),
    numero              varchar(10),
    bairro              varchar(60),
    cidade              varchar(60),
    uf                  varchar(2),
    e_mail              varchar(100),
    caixa_postal        varchar(10),
    fone                varchar(20),
    fax                 varchar(20),
    celular             varchar(20),
    contato             varchar(150)
);

-- Typed telephone numbers of entities. TIPO_TELEFONE: PR principal,
-- CO comercial, RS residencial, CE celular, OU outros, RC recado, FX fax.
CREATE TABLE zenta_ven.telefone_entidade (
    id_telefone_entidade numeric(12)  PRIMARY KEY,
    id_entidade          numeric(10)  NOT NULL REFERENCES zenta_ven.entidade,
    tipo_telefone        varchar(2)   NOT NULL CHECK (tipo_telefone IN ('PR', 'CO', 'RS', 'CE', 'OU', 'RC', 'FX')),
    ddi                  numeric(3),
    ddd                  numeric(3),
    numero_telefone      numeric(10)  NOT NULL
);
CREATE INDEX telefone_entidade_entidade ON zenta_ven.telefone_entidade (id_entidade);

-- Registration permissions of users, per entity type (1 = customer).
CREATE TABLE zenta_ven.setup_entidade (
    id_setup_entidade numeric(8)   PRIMARY KEY,
    username          varchar(30)  NOT NULL UNIQUE,
    descricao         varchar(60)
);
CREATE TABLE zenta_ven.item_setup_entidade (
    id_item_setup_entidade numeric(10)  PRIMARY KEY,
    id_setup_entidade      numeric(8)   NOT NULL REFERENCES zenta_ven.setup_entidade,
    id_tipo_entidade       numeric(4)   NOT NULL,
    permissao_full         numeric(1)   NOT NULL DEFAULT 0,
    permissao_cadastro     numeric(1)   NOT NULL DEFAULT 0,
    UNIQUE (id_setup_entidade, id_tipo_entidade)
);

-- Users allowed to ask for credit analysis, per company.
CREATE TABLE zenta_ven.permissao_analise_credito (
    codigo_empresa    numeric(4)   NOT NULL,
    usuario           varchar(30)  NOT NULL,
    solicitar_credito numeric(1)   NOT NULL DEFAULT 0,
    PRIMARY KEY (codigo_empresa, usuario)
);

-- Product lines, and the lines each agent sells.
CREATE TABLE zenta_ven.linha (
    sequencial_linha numeric(6)   PRIMARY KEY,
    codigo_linha     varchar(10)  NOT NULL UNIQUE,
    descricao        varchar(60)  NOT NULL
);
CREATE TABLE zenta_ven.linha_representante (
    sequencial_linha     numeric(6)   NOT NULL REFERENCES zenta_ven.linha,
    codigo_representante numeric(10)  NOT NULL,
    PRIMARY KEY (sequencial_linha, codigo_representante)
);

-- Products. TIPO_UNIDADE_EXPEDICAO 'U' shipped by unit, 'P' by weight;
-- PESO_LIQUIDO is the net weight of one unit (or the average piece weight).
CREATE TABLE zenta_ven.produto (
    sequencial_produto            numeric(10)   PRIMARY KEY,
    codigo_produto                numeric(10)   NOT NULL UNIQUE,
    descricao                     varchar(100)  NOT NULL,
    sequencial_linha              numeric(6)    NOT NULL REFERENCES zenta_ven.linha,
    codigo_material               numeric(10)   NOT NULL,
    codigo_unidade_medida         varchar(3)    NOT NULL,
    codigo_unidade_peso           varchar(3),
    tipo_unidade_expedicao        varchar(1)    NOT NULL CHECK (tipo_unidade_expedicao IN ('U', 'P')),
    peso_liquido                  numeric(13,4),
    peso_bruto                    numeric(13,4),
    quantidade_embalagem          numeric(7),
    permite_carregar_producao_dia numeric(1)    NOT NULL DEFAULT 0,
    forma_expedicao_padrao        varchar(1)    NOT NULL DEFAULT 'N',
    codigo_barras                 varchar(14),
    ncm                           varchar(8),
    ativo                         numeric(1)    NOT NULL DEFAULT 1
);
CREATE INDEX produto_linha ON zenta_ven.produto (sequencial_linha);
CREATE INDEX produto_material ON zenta_ven.produto (codigo_material);

-- Payment conditions and their instalments.
CREATE TABLE zenta_ven.condicao_pagamento (
    sequencial_condicao_pagamento numeric(10)  PRIMARY KEY,
    codigo_condicao_pagamento     varchar(10)  NOT NULL UNIQUE,
    descricao                     varchar(60)  NOT NULL,
    principal                     numeric(1)   NOT NULL DEFAULT 0,
    prazo_medio                   numeric(4),
    ativo                         numeric(1)   NOT NULL DEFAULT 1
);
CREATE TABLE zenta_ven.parcela_condicao (
    sequencial_condicao_pagamento numeric(10)   NOT NULL REFERENCES zenta_ven.condicao_pagamento,
    numero_parcela                numeric(3)    NOT NULL,
    dias                          numeric(4)    NOT NULL,
    percentual                    numeric(7,4)  NOT NULL,
    PRIMARY KEY (sequencial_condicao_pagamento, numero_parcela)
);

-- Price tables. TIPO_PRECO: 'UN' one price per product, 'CA' one price
-- raised per payment condition by TABELA_PRECO_CONDICAO, 'CO' prices per
-- condition in ITEM_PRECO. VARIACAO_UNIDADE_VENDIDA 1: prices vary with the
-- quantity sold (bands FAIXA1..6), negotiated per order ('P') or item ('I').
CREATE TABLE zenta_ven.tabela_preco (
    sequencial_tabela_preco  numeric(10)   PRIMARY KEY,
    numero_tabela            numeric(6)    NOT NULL,
    codigo_tabela_preco      varchar(10),
    descricao                varchar(60)   NOT NULL,
    codigo_empresa           numeric(4),
    tipo_preco               varchar(2)    NOT NULL CHECK (tipo_preco IN ('UN', 'CA', 'CO')),
    variacao_unidade_vendida numeric(1)    NOT NULL DEFAULT 0,
    tipo_qtde_negociada      varchar(1)    CHECK (tipo_qtde_negociada IN ('P', 'I')),
    tabela_preco_base        numeric(10),
    codigo_indice            numeric(4),
    data_vigencia_inicial    oracle.date,
    data_vigencia_final      oracle.date,
    cancelado                numeric(1)    NOT NULL DEFAULT 0
);
CREATE INDEX tabela_preco_numero ON zenta_ven.tabela_preco (numero_tabela);

-- Release history of price tables: the latest row decides ('L' released,
-- 'B' blocked).
CREATE TABLE zenta_ven.ocorrencia_tabela_preco (
    id_ocorrencia_tabela_preco numeric(10)   PRIMARY KEY,
    sequencial_tabela_preco    numeric(10)   NOT NULL REFERENCES zenta_ven.tabela_preco,
    data                       oracle.date   NOT NULL,
    situacao                   varchar(1)    NOT NULL CHECK (situacao IN ('L', 'B')),
    usuario                    varchar(30),
    observacao                 varchar(200)
);
CREATE INDEX ocorrencia_tabela_preco_tab ON zenta_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data);

-- Prices of a table: one row per product (and per condition on 'CO'
-- tables), with up to six quantity bands.
CREATE TABLE zenta_ven.item_preco (
    id_item_preco                 numeric(12)   PRIMARY KEY,
    sequencial_tabela_preco       numeric(10)   NOT NULL REFERENCES zenta_ven.tabela_preco,
    sequencial_produto            numeric(10)   NOT NULL REFERENCES zenta_ven.produto,
    sequencial_condicao_pagamento numeric(10)   REFERENCES zenta_ven.condicao_pagamento,
    preco                         numeric(15,4) NOT NULL,
    preco_minimo                  numeric(15,4),
    preco_maximo                  numeric(15,4),
    desconto_concedido            numeric(7,4)  NOT NULL DEFAULT 0,
    faixa1                        numeric(11,3),
    faixa2                        numeric(11,3),
    faixa3                        numeric(11,3),
    faixa4                        numeric(11,3),
    faixa5                        numeric(11,3),
    faixa6                        numeric(11,3),
    vlr_desconto_faixa            numeric(15,4),
    vlr_desconto_faixa2           numeric(15,4),
    vlr_desconto_faixa3           numeric(15,4),
    vlr_desconto_faixa4           numeric(15,4),
    vlr_desconto_faixa5           numeric(15,4),
    vlr_desconto_faixa6           numeric(15,4),
    UNIQUE (sequencial_tabela_preco, sequencial_produto, sequencial_condicao_pagamento)
);
CREATE INDEX item_preco_produto ON zenta_ven.item_preco (sequencial_produto);

-- Increase of a 'CA' table per payment condition, for the whole table
-- (SEQUENCIAL_LINHA null) or one line. TIPO_REGRA 'P' percentage, 'V' value.
CREATE TABLE zenta_ven.tabela_preco_condicao (
    id_tabela_preco_condicao      numeric(10)   PRIMARY KEY,
    sequencial_tabela_preco       numeric(10)   NOT NULL REFERENCES zenta_ven.tabela_preco,
    sequencial_condicao_pagamento numeric(10)   NOT NULL REFERENCES zenta_ven.condicao_pagamento,
    sequencial_linha              numeric(6)    REFERENCES zenta_ven.linha,
    acrescimo                     numeric(9,4),
    tipo_regra                    varchar(1)    DEFAULT 'P' CHECK (tipo_regra IN ('P', 'V')),
    precisao                      numeric(1)    NOT NULL DEFAULT 2,
    UNIQUE (sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_linha)
);

CREATE TABLE zenta_ven.tabela_preco_regiao_venda (
    sequencial_tabela_preco numeric(10)  NOT NULL REFERENCES zenta_ven.tabela_preco,
    sequencial_regiao_venda numeric(6)   NOT NULL,
    padrao                  numeric(1)   NOT NULL DEFAULT 0,
    PRIMARY KEY (sequencial_tabela_preco, sequencial_regiao_venda)
);
CREATE TABLE zenta_ven.tabela_preco_representante (
    sequencial_tabela_preco numeric(10)  NOT NULL REFERENCES zenta_ven.tabela_preco,
    codigo_representante    numeric(10)  NOT NULL,
    padrao                  numeric(1)   NOT NULL DEFAULT 0,
    PRIMARY KEY (sequencial_tabela_preco, codigo_representante)
);

-- Promotions of products on a price table, for one agent or for all
-- (CODIGO_REPRESENTANTE null).
CREATE TABLE zenta_ven.promocao (
    id_promocao             numeric(10)   PRIMARY KEY,
    sequencial_tabela_preco numeric(10)   NOT NULL REFERENCES zenta_ven.tabela_preco,
    sequencial_produto      numeric(10)   NOT NULL REFERENCES zenta_ven.produto,
    codigo_representante    numeric(10),
    preco_promocional       numeric(15,4) NOT NULL,
    data_inicial            oracle.date   NOT NULL,
    data_final              oracle.date   NOT NULL
);
CREATE INDEX promocao_tabela_produto ON zenta_ven.promocao (sequencial_tabela_preco, sequencial_produto);

-- FIFO campaigns: prices for selling older stock first.
CREATE TABLE zenta_ven.campanha_fifo (
    id_campanha_fifo      numeric(10)   PRIMARY KEY,
    id_faixa_fifo         numeric(4)    NOT NULL DEFAULT 1,
    descricao             varchar(60)   NOT NULL,
    codigo_empresa        numeric(4)    NOT NULL,
    data_vigencia_inicial oracle.date   NOT NULL,
    data_vigencia_final   oracle.date   NOT NULL
);
CREATE TABLE zenta_ven.campanha_fifo_representante (
    id_campanha_fifo     numeric(10)  NOT NULL REFERENCES zenta_ven.campanha_fifo,
    codigo_representante numeric(10)  NOT NULL,
    PRIMARY KEY (id_campanha_fifo, codigo_representante)
);
CREATE TABLE zenta_ven.campanha_fifo_tabela_preco (
    id_campanha_fifo        numeric(10)  NOT NULL REFERENCES zenta_ven.campanha_fifo,
    sequencial_tabela_preco numeric(10)  NOT NULL REFERENCES zenta_ven.tabela_preco,
    PRIMARY KEY (id_campanha_fifo, sequencial_tabela_preco)
);
-- Products of a campaign with their campaign price.
CREATE TABLE zenta_ven.item_campanha_fifo (
    id_campanha_fifo   numeric(10)    NOT NULL REFERENCES zenta_ven.campanha_fifo,
    sequencial_produto numeric(10)    NOT NULL REFERENCES zenta_ven.produto,
    preco_promocao     numeric(15,4)  NOT NULL,
    quantidade         numeric(13,3),
    PRIMARY KEY (id_campanha_fifo, sequencial_produto)
);

-- Price rows of a table as the order entry reads them (no campaign).
CREATE VIEW zenta_ven.v_tabela_preco_variacao AS
    SELECT tp.codigo_empresa, tp.sequencial_tabela_preco, tp.numero_tabela,
           tp.descricao AS nome_tabela, tp.tipo_preco, tp.variacao_unidade_vendida,
           tp.tipo_qtde_negociada,
           pr.sequencial_produto, pr.codigo_produto, pr.descricao, pr.sequencial_linha,
           li.codigo_linha, li.descricao AS linha, pr.codigo_material,
           pr.tipo_unidade_expedicao, pr.codigo_unidade_medida,
           pr.permite_carregar_producao_dia, pr.forma_expedicao_padrao,
           ip.sequencial_condicao_pagamento, ip.preco, ip.preco_minimo, ip.preco_maximo,
           ip.desconto_concedido,
           ip.faixa1, ip.faixa2, ip.faixa3, ip.faixa4, ip.faixa5, ip.faixa6,
           ip.vlr_desconto_faixa, ip.vlr_desconto_faixa2, ip.vlr_desconto_faixa3,
           ip.vlr_desconto_faixa4, ip.vlr_desconto_faixa5, ip.vlr_desconto_faixa6,
           CAST(NULL AS numeric(15,4)) AS preco_promocao,
           CAST(NULL AS numeric(10))   AS id_campanha_fifo,
           CAST(NULL AS oracle.date)   AS data_vigencia_inicial,
           CAST(NULL AS oracle.date)   AS data_vigencia_final
      FROM zenta_ven.item_preco ip
      JOIN zenta_ven.tabela_preco tp ON tp.sequencial_tabela_preco = ip.sequencial_tabela_preco
      JOIN zenta_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto
      JOIN zenta_ven.linha li ON li.sequencial_linha = pr.sequencial_linha
     WHERE pr.ativo = 1;

-- The same rows for the products of a FIFO campaign linked to the table,
-- with the campaign's price and validity.
CREATE VIEW zenta_ven.v_tabela_preco_variacao_fifo AS
    SELECT cf.codigo_empresa, v.sequencial_tabela_preco, v.numero_tabela, v.nome_tabela,
           v.tipo_preco, v.variacao_unidade_vendida, v.tipo_qtde_negociada,
           v.sequencial_produto, v.codigo_produto, v.descricao, v.sequencial_linha,
           v.codigo_linha, v.linha, v.codigo_material, v.tipo_unidade_expedicao,
           v.codigo_unidade_medida, v.permite_carregar_producao_dia, v.forma_expedicao_padrao,
           v.sequencial_condicao_pagamento, v.preco, v.preco_minimo, v.preco_maximo,
           v.desconto_concedido,
           v.faixa1, v.faixa2, v.faixa3, v.faixa4, v.faixa5, v.faixa6,
           v.vlr_desconto_faixa, v.vlr_desconto_faixa2, v.vlr_desconto_faixa3,
           v.vlr_desconto_faixa4, v.vlr_desconto_faixa5, v.vlr_desconto_faixa6,
           icf.preco_promocao, cf.id_campanha_fifo,
           cf.data_vigencia_inicial, cf.data_vigencia_final
      FROM zenta_ven.v_tabela_preco_variacao v
      JOIN zenta_ven.campanha_fifo_tabela_preco cft ON cft.sequencial_tabela_preco = v.sequencial_tabela_preco
      JOIN zenta_ven.campanha_fifo cf ON cf.id_campanha_fifo = cft.id_campanha_fifo
      JOIN zenta_ven.item_campanha_fifo icf ON icf.id_campanha_fifo = cf.id_campanha_fifo
                                           AND icf.sequencial_produto = v.sequencial_produto;

-- Order categories (sale, bonus, exchange, export ...) and who may use them.
CREATE TABLE zenta_ven.categoria_pedido (
    sequencial_categoria_pedido    numeric(6)    PRIMARY KEY,
    descricao                      varchar(60)   NOT NULL,
    ativa                          numeric(1)    NOT NULL DEFAULT 1,
    bloqueio_por_limite            numeric(1)    NOT NULL DEFAULT 1,
    necessita_aprovacao            numeric(1)    NOT NULL DEFAULT 0,
    sub_operacao                   varchar(5),
    gerar_nota_remessa             numeric(1)    NOT NULL DEFAULT 0,
    informar_qtde_aux_mov_estoque  numeric(1)    NOT NULL DEFAULT 0,
    utiliza_cota_estoque           numeric(1)    NOT NULL DEFAULT 0,
    utiliza_numeracao_nf_reservada numeric(1)    NOT NULL DEFAULT 0,
    tolerancia                     numeric(5,2)  NOT NULL DEFAULT 0,
    permissao_empresa              numeric(1)    NOT NULL DEFAULT 0,
    categoria_default              numeric(1)    NOT NULL DEFAULT 0,
    id_modelo_documento            numeric(4)
);
-- "default" marks the link's preferred category.
CREATE TABLE zenta_ven.categoria_pedido_cliente (
    codigo_cliente              numeric(10)  NOT NULL,
    sequencial_categoria_pedido numeric(6)   NOT NULL REFERENCES zenta_ven.categoria_pedido,
    "default"                   numeric(1)   NOT NULL DEFAULT 0,
    PRIMARY KEY (codigo_cliente, sequencial_categoria_pedido)
);
CREATE TABLE zenta_ven.categoria_pedido_representante (
    codigo_representante        numeric(10)  NOT NULL,
    sequencial_categoria_pedido numeric(6)   NOT NULL REFERENCES zenta_ven.categoria_pedido,
    "default"                   numeric(1)   NOT NULL DEFAULT 0,
    PRIMARY KEY (codigo_representante, sequencial_categoria_pedido)
);
CREATE TABLE zenta_ven.categoria_pedido_empresa (
    sequencial_categoria_pedido numeric(6)  NOT NULL REFERENCES zenta_ven.categoria_pedido,
    codigo_empresa              numeric(4)  NOT NULL,
    PRIMARY KEY (sequencial_categoria_pedido, codigo_empresa)
);

-- SUFRAMA discount per category and state.
CREATE TABLE zenta_ven.item_grupo_icms (
    id_item_grupo_icms          numeric(8)    PRIMARY KEY,
    sequencial_categoria_pedido numeric(6)    NOT NULL REFERENCES zenta_ven.categoria_pedido,
    uf                          varchar(2)    NOT NULL,
    aliquota_icms               numeric(5,2),
    desconto_suframa            numeric(5,2)  DEFAULT 0
);

-- Commercial agreements: discounts for a combination of company, customer,
-- agent, species of charge and payment condition (null matches any).
CREATE TABLE zenta_ven.condicao_desconto (
    id_condicao_desconto          numeric(10)   PRIMARY KEY,
    codigo_empresa                numeric(4),
    codigo_cliente                numeric(10),
    codigo_representante          numeric(10),
    id_especie_cobranca           numeric(6),
    sequencial_condicao_pagamento numeric(10),
    id_secao_comercial            numeric(8),
    incluir_rede                  numeric(1)    NOT NULL DEFAULT 0,
    desconto_financeiro           numeric(7,4)  DEFAULT 0,
    desconto_financeiro_ate       numeric(7,4),
    desconto_financeiro_acrescido numeric(1)    DEFAULT 0,
    desconto_instrucao            numeric(7,4)  DEFAULT 0,
    desconto_instrucao_acrescido  numeric(1)    DEFAULT 0,
    desconto_acrescido_fifo       numeric(1)    DEFAULT 0,
    desconto_promocional          numeric(7,4)  DEFAULT 0,
    desconto_promocional_ate      numeric(7,4),
    desconto_especial             numeric(7,4)  DEFAULT 0,
    desconto_especial_ate         numeric(7,4),
    data_vigencia_inicial         oracle.date,
    data_vigencia_final           oracle.date
);

-- Sales parameters of each company.
CREATE TABLE zenta_ven.parametros (
    codigo_empresa                numeric(4)    PRIMARY KEY,
    tipo_nome_cliente             varchar(1)    DEFAULT 'F' CHECK (tipo_nome_cliente IN ('F', 'R')),
    ativar_controle_anali_credito numeric(1)    NOT NULL DEFAULT 0,
    corte_automatico_pedido       numeric(1)    NOT NULL DEFAULT 0,
    habilita_criterio_faturamento numeric(1)    NOT NULL DEFAULT 0,
    consulta_sintegra             numeric(1)    NOT NULL DEFAULT 0,
    consulta_sintegra_raruduva    numeric(1)    NOT NULL DEFAULT 0,
    utiliza_frete_pedido          numeric(1)    NOT NULL DEFAULT 0,
    almoxarifado_padrao           numeric(6),
    layout_exportacao_dados       numeric(2)    DEFAULT 1,
    busca_especie_cobranca_venda  numeric(1)    DEFAULT 0,
    id_especie_cobranca_padrao    numeric(6),
    tabela_preco_descentralizada  numeric(1)    NOT NULL DEFAULT 0,
    item_pedido_abaixo_tabela     numeric(1)    NOT NULL DEFAULT 0,
    dias_maximo_entrega           numeric(3)    NOT NULL DEFAULT 30,
    utiliza_estoque_reservado     numeric(1)    NOT NULL DEFAULT 0,
    frete_padrao                  numeric(1),
    versao_xml_nfe                varchar(5),
    filtro_categoria_pedido       numeric(1)    DEFAULT 0,
    filtro_digitacao_pedido       varchar(1)
);

CREATE TABLE zenta_ven.motivo_cancelamento (
    sequencial_motivo_cancelamento numeric(4)   PRIMARY KEY,
    descricao                      varchar(60)  NOT NULL
);

CREATE TABLE zenta_ven.porto (
    sequencial_porto numeric(6)   PRIMARY KEY,
    descricao        varchar(60)  NOT NULL,
    uf               varchar(2)
);

-- Commercial sections (departments) of a customer.
CREATE TABLE zenta_ven.secao_comercial (
    id_secao_comercial numeric(8)   PRIMARY KEY,
    codigo_cliente     numeric(10)  NOT NULL,
    descricao          varchar(60)  NOT NULL
);

-- Load lists of the shipping department; a sealed load has NUMERO_LACRE.
CREATE TABLE zenta_ven.romaneio (
    sequencial_romaneio numeric(10)  PRIMARY KEY,
    codigo_empresa      numeric(4)   NOT NULL,
    data                oracle.date  NOT NULL,
    placa_veiculo       varchar(8),
    motorista           varchar(60),
    numero_lacre        varchar(20),
    expedido            numeric(1)   NOT NULL DEFAULT 0
);

-- Sales orders. SITUACAO: 'E' awaiting approval, 'A' approved, 'F' invoiced,
-- 'C' cancelled, 'R' rejected. FECHADO 1 when the order entry closed it.
CREATE TABLE zenta_ven.pedido (
    sequencial_pedido              numeric(12)    PRIMARY KEY,
    numero_pedido                  varchar(20)    NOT NULL,
    codigo_empresa                 numeric(4)     NOT NULL,
    codigo_cliente                 numeric(10)    NOT NULL,
    codigo_representante           numeric(10)    NOT NULL,
    sequencial_tabela_preco        numeric(10),
    sequencial_condicao_pagamento  numeric(10),
    sequencial_categoria_pedido    numeric(6),
    id_especie_cobranca            numeric(6),
    sequencial_regiao_venda        numeric(6),
    sequencial_local_entrega       numeric(10),
    codigo_cliente_remessa         numeric(10),
    codigo_modalidade_frete        numeric(1),
    id_secao_comercial             numeric(8),
    sequencial_romaneio            numeric(10)    REFERENCES zenta_ven.romaneio,
    sequencial_porto               numeric(6)     REFERENCES zenta_ven.porto,
    sequencial_motivo_cancelamento numeric(4)     REFERENCES zenta_ven.motivo_cancelamento,
    sequencial_pedido_origem       numeric(12)    REFERENCES zenta_ven.pedido,
    sequencial_pedido_principal    numeric(12),
    id_equipe_venda                numeric(6),
    situacao                       varchar(1)     NOT NULL DEFAULT 'E' CHECK (situacao IN ('E', 'A', 'F', 'C', 'R')),
    situacao_sintegra              varchar(1)     CHECK (situacao_sintegra IN ('N', 'H', 'B', 'F')),
    fechado                        numeric(1),
    revalidar_pedido               numeric(1)     DEFAULT 0,
    distribuicao_rede              numeric(1)     DEFAULT 0,
    pedido_plataforma              numeric(1)     DEFAULT 0,
    reentrega                      numeric(1)     DEFAULT 0,
    expedido                       numeric(1)     DEFAULT 0,
    mercado                        varchar(1)     DEFAULT 'I',
    origem                         varchar(2),
    data_emissao                   oracle.date    NOT NULL,
    data_chegada                   oracle.date,
    data_entrega                   oracle.date,
    data_embarque                  oracle.date,
    data_criacao                   oracle.date,
    data_alteracao                 oracle.date,
    data_aprovacao                 oracle.date,
    data_faturamento               oracle.date,
    data_cancelamento              oracle.date,
    data_vencimento                oracle.date,
    data_agendamento               oracle.date,
    data_impressao_nota            oracle.date,
    hora_chegada                   varchar(5),
    hora_inicial                   varchar(5),
    hora_final                     varchar(5),
    usuario_digitacao              varchar(30),
    usuario_criacao                varchar(30),
    usuario_alteracao              varchar(30),
    usuario_agendamento            varchar(30),
    motivo_agendamento             varchar(200),
    motivo_pendencia               varchar(200),
    quantidade_prevista            numeric(13,3),
    quantidade_itens               numeric(6),
    valor_negociado                numeric(15,2),
    valor_frete                    numeric(15,2)  DEFAULT 0,
    cobrar_frete_venda             numeric(1)     DEFAULT 0,
    tipo_frete                     varchar(1)     DEFAULT 'C',
    percentual_frete               numeric(7,4),
    desconto_promocional           numeric(13,6)  DEFAULT 0,
    desconto_concedido             numeric(7,4)   DEFAULT 0,
    desconto_especial              numeric(7,4)   DEFAULT 0,
    desconto_duplicata             numeric(7,4)   DEFAULT 0,
    condicao_desconto_valor        numeric(7,4),
    condicao_desconto_acrescer     numeric(1),
    comissao                       numeric(7,4),
    margem_pedido                  numeric(7,4),
    percentual_faturamento         numeric(7,4)   DEFAULT 0,
    percentual_recebimento         numeric(7,4)   DEFAULT 0,
    ordem_carregamento             numeric(6)     DEFAULT 0,
    preferencia_faturamento        numeric(2),
    pedido_cliente                 varchar(30),
    obs_cont                       varchar(60),
    observacao                     varchar(2000),
    observacao_pedido              varchar(2000),
    observacao_nota                varchar(2000),
    observacao_corpo_nota          varchar(2000),
    observacao_certificado         varchar(2000),
    observacao_frete               varchar(2000),
    observacao_nota_remessa        varchar(2000),
    codigo_natureza_operacao       varchar(10),
    codigo_natureza_remessa        varchar(10),
    codigo_empresa_transferencia   numeric(4),
    sequencial_cota                numeric(10),
    sequencial_transportadora      numeric(10),
    sequencial_redespacho          numeric(10),
    sequencial_fatura              numeric(12),
    impresso                       numeric(1)     DEFAULT 0,
    reimprimir_nota                numeric(1)     DEFAULT 0,
    forma_pedido                   varchar(1),
    codigo_erro                    numeric(6),
    entrega_imediata               numeric(1)     DEFAULT 0,
    id_movimento_cheque            numeric(12),
    formato_troca                  varchar(1),
    id_cheque_troca                numeric(12),
    id_safra_cultura               numeric(8),
    id_propriedade_rural           numeric(8),
    id_tipo_faturamento            numeric(4),
    id_contrato                    numeric(10),
    nota_devolucao                 numeric(9),
    serie_nota_devolucao           varchar(3),
    chave_nota_devolucao           varchar(44),
    -- card payment link; PERC_PRE_AUTORIZACAO is the margin the card
    -- pre-authorisation adds to the order value (see PKG_PEDIDO)
    perc_pre_autorizacao           numeric(7,4),
    cartao_situacao                varchar(1)     CHECK (cartao_situacao IN ('P', 'A', 'R', 'C')),
    id_link                        varchar(100),
    url_link                       varchar(300),
    order_number_link              varchar(100)
);
CREATE INDEX pedido_cliente ON zenta_ven.pedido (codigo_cliente, codigo_empresa);
CREATE INDEX pedido_empresa_emissao ON zenta_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX pedido_representante ON zenta_ven.pedido (codigo_representante);
CREATE INDEX pedido_digitacao ON zenta_ven.pedido (usuario_digitacao, data_emissao);
CREATE INDEX pedido_origem ON zenta_ven.pedido (sequencial_pedido_origem);

-- Items of orders. TIPO_UNIDADE_MEDIDA 'U' sold by unit, 'P' by weight.
-- Cut quantities (QUANTIDADE_CORTE) not shipped may be reclaimed later
-- (QUANTIDADE_RESGATADA) or discarded (DATA_DESCARTE).
CREATE TABLE zenta_ven.item_pedido (
    sequencial_item_pedido         numeric(12)    PRIMARY KEY,
    sequencial_pedido              numeric(12)    NOT NULL REFERENCES zenta_ven.pedido,
    sequencial_produto             numeric(10)    NOT NULL REFERENCES zenta_ven.produto,
    sequencial_produto_faturamento numeric(10)    REFERENCES zenta_ven.produto,
    sequencial_tabela_preco        numeric(10)    REFERENCES zenta_ven.tabela_preco,
    tipo_unidade_medida            varchar(1)     NOT NULL CHECK (tipo_unidade_medida IN ('U', 'P')),
    quantidade                     numeric(13,3),
    quantidade_peso                numeric(13,3),
    quantidade_expedido            numeric(13,3),
    quantidade_faturamento         numeric(13,3),
    quantidade_auxiliar            numeric(13,3),
    expedido                       numeric(1)     NOT NULL DEFAULT 0,
    embalagem                      varchar(1),
    modo_embarque                  varchar(1),
    valor_unitario                 numeric(15,4),
    valor_unitario_tabela          numeric(15,4),
    valor_unitario_minimo          numeric(15,4),
    valor_unitario_faturamento     numeric(15,4),
    valor_total_faturamento        numeric(15,2),
    preco_custo                    numeric(15,4),
    desconto                       numeric(15,2),
    acrescimo_desconto             numeric(15,4)  DEFAULT 0,
    tipo_acrescimo_desconto        varchar(2)     CHECK (tipo_acrescimo_desconto IN ('AP', 'AV', 'DP', 'DV')),
    peso_minimo_negociado          numeric(13,3),
    peso_minimo_expedicao          numeric(13,3),
    peso_medio_estoque             numeric(13,4),
    id_campanha_fifo               numeric(10),
    observacao                     varchar(800),
    rotulo                         varchar(20),
    validade                       oracle.date,
    quantidade_corte               numeric(13,3),
    quantidade_resgatada           numeric(13,3),
    data_corte                     oracle.date,
    usuario_corte                  varchar(30),
    justificativa_corte            varchar(200),
    data_descarte                  oracle.date,
    usuario_descarte               varchar(30)
);
CREATE INDEX item_pedido_pedido ON zenta_ven.item_pedido (sequencial_pedido, sequencial_produto);
CREATE INDEX item_pedido_produto ON zenta_ven.item_pedido (sequencial_produto);

-- Distribution of order items over the stores of the customer's network:
-- destination store n in CODIGO_CLIENTE_n, its quantity in QUANTIDADE_n.
CREATE TABLE zenta_ven.pedido_distribuicao_rede (
    id_pedido_distribuicao_rede numeric(12)  PRIMARY KEY,
    sequencial_item_pedido      numeric(12)  NOT NULL UNIQUE REFERENCES zenta_ven.item_pedido,
    codigo_cliente_1  numeric(10),
    codigo_cliente_2  numeric(10),
    codigo_cliente_3  numeric(10),
    codigo_cliente_4  numeric(10),
    codigo_cliente_5  numeric(10),
    codigo_cliente_6  numeric(10),
    codigo_cliente_7  numeric(10),
    codigo_cliente_8  numeric(10),
    codigo_cliente_9  numeric(10),
    codigo_cliente_10 numeric(10),
    codigo_cliente_11 numeric(10),
    codigo_cliente_12 numeric(10),
    codigo_cliente_13 numeric(10),
    codigo_cliente_14 numeric(10),
    codigo_cliente_15 numeric(10),
    codigo_cliente_16 numeric(10),
    codigo_cliente_17 numeric(10),
    codigo_cliente_18 numeric(10),
    codigo_cliente_19 numeric(10),
    codigo_cliente_20 numeric(10),
    codigo_cliente_21 numeric(10),
    codigo_cliente_22 numeric(10),
    codigo_cliente_23 numeric(10),
    codigo_cliente_24 numeric(10),
    codigo_cliente_25 numeric(10),
    codigo_cliente_26 numeric(10),
    codigo_cliente_27 numeric(10),
    codigo_cliente_28 numeric(10),
    codigo_cliente_29 numeric(10),
    codigo_cliente_30 numeric(10),
    codigo_cliente_31 numeric(10),
    codigo_cliente_32 numeric(10),
    codigo_cliente_33 numeric(10),
    codigo_cliente_34 numeric(10),
    codigo_cliente_35 numeric(10),
    codigo_cliente_36 numeric(10),
    codigo_cliente_37 numeric(10),
    codigo_cliente_38 numeric(10),
    codigo_cliente_39 numeric(10),
    codigo_cliente_40 numeric(10),
    codigo_cliente_41 numeric(10),
    codigo_cliente_42 numeric(10),
    codigo_cliente_43 numeric(10),
    codigo_cliente_44 numeric(10),
    codigo_cliente_45 numeric(10),
    codigo_cliente_46 numeric(10),
    codigo_cliente_47 numeric(10),
    codigo_cliente_48 numeric(10),
    codigo_cliente_49 numeric(10),
    codigo_cliente_50 numeric(10),
    quantidade_1      numeric(13,3),
    quantidade_2      numeric(13,3),
    quantidade_3      numeric(13,3),
    quantidade_4      numeric(13,3),
    quantidade_5      numeric(13,3),
    quantidade_6      numeric(13,3),
    quantidade_7      numeric(13,3),
    quantidade_8      numeric(13,3),
    quantidade_9      numeric(13,3),
    quantidade_10     numeric(13,3),
    quantidade_11     numeric(13,3),
    quantidade_12     numeric(13,3),
    quantidade_13     numeric(13,3),
    quantidade_14     numeric(13,3),
    quantidade_15     numeric(13,3),
    quantidade_16     numeric(13,3),
    quantidade_17     numeric(13,3),
    quantidade_18     numeric(13,3),
    quantidade_19     numeric(13,3),
    quantidade_20     numeric(13,3),
    quantidade_21     numeric(13,3),
    quantidade_22     numeric(13,3),
    quantidade_23     numeric(13,3),
    quantidade_24     numeric(13,3),
    quantidade_25     numeric(13,3),
    quantidade_26     numeric(13,3),
    quantidade_27     numeric(13,3),
    quantidade_28     numeric(13,3),
    quantidade_29     numeric(13,3),
    quantidade_30     numeric(13,3),
    quantidade_31     numeric(13,3),
    quantidade_32     numeric(13,3),
    quantidade_33     numeric(13,3),
    quantidade_34     numeric(13,3),
    quantidade_35     numeric(13,3),
    quantidade_36     numeric(13,3),
    quantidade_37     numeric(13,3),
    quantidade_38     numeric(13,3),
    quantidade_39     numeric(13,3),
    quantidade_40     numeric(13,3),
    quantidade_41     numeric(13,3),
    quantidade_42     numeric(13,3),
    quantidade_43     numeric(13,3),
    quantidade_44     numeric(13,3),
    quantidade_45     numeric(13,3),
    quantidade_46     numeric(13,3),
    quantidade_47     numeric(13,3),
    quantidade_48     numeric(13,3),
    quantidade_49     numeric(13,3),
    quantidade_50     numeric(13,3)
);

-- Items of orders taken on a sales platform, per destination customer.
CREATE TABLE zenta_ven.item_distribuicao_pedido (
    id_item_distribuicao_pedido numeric(12)    PRIMARY KEY,
    sequencial_pedido           numeric(12)    NOT NULL REFERENCES zenta_ven.pedido,
    sequencial_item_pedido      numeric(12)    REFERENCES zenta_ven.item_pedido,
    codigo_cliente              numeric(10)    NOT NULL,
    quantidade                  numeric(13,3)
);
CREATE INDEX item_distribuicao_pedido_ped ON zenta_ven.item_distribuicao_pedido (sequencial_pedido);

-- Return reports (goods sent back or redelivered). OPERACAO 'D' return,
-- 'R' redelivery.
CREATE TABLE zenta_ven.motivo_devolucao (
    id_motivo_devolucao numeric(4)   PRIMARY KEY,
    descricao           varchar(60)  NOT NULL
);
CREATE TABLE zenta_ven.boletim_ocorrencia_dev (
    id_boletim_ocorrencia_dev numeric(10)   PRIMARY KEY,
    data                      oracle.date   NOT NULL,
    operacao                  varchar(1)    NOT NULL DEFAULT 'D' CHECK (operacao IN ('D', 'R')),
    codigo_cliente            numeric(10)   NOT NULL,
    sequencial_pedido         numeric(12)   REFERENCES zenta_ven.pedido,
    sequencial_nota_saida     numeric(12),
    id_motivo_devolucao       numeric(4)    REFERENCES zenta_ven.motivo_devolucao,
    observacao                varchar(500),
    usuario                   varchar(30)
);
CREATE INDEX boletim_ocorrencia_dev_cliente ON zenta_ven.boletim_ocorrencia_dev (codigo_cliente);
CREATE INDEX boletim_ocorrencia_dev_pedido ON zenta_ven.boletim_ocorrencia_dev (sequencial_pedido);
CREATE TABLE zenta_ven.item_boletim_ocorrencia_dev (
    id_item_boletim_ocorrencia_dev numeric(12)    PRIMARY KEY,
    id_boletim_ocorrencia_dev      numeric(10)    NOT NULL REFERENCES zenta_ven.boletim_ocorrencia_dev,
    sequencial_item_pedido         numeric(12)    REFERENCES zenta_ven.item_pedido,
    sequencial_produto             numeric(10)    NOT NULL REFERENCES zenta_ven.produto,
    quantidade                     numeric(13,3),
    peso                           numeric(13,3)
);
-- Delivery follow-up of redelivered orders.
CREATE TABLE zenta_ven.controle_pedido_entregas (
    id_controle_pedido_entregas numeric(12)   PRIMARY KEY,
    sequencial_pedido           numeric(12)   NOT NULL REFERENCES zenta_ven.pedido,
    id_boletim_ocorrencia_dev   numeric(10)   REFERENCES zenta_ven.boletim_ocorrencia_dev,
    sequencial_romaneio         numeric(10)   REFERENCES zenta_ven.romaneio,
    observacao                  varchar(500),
    usuario                     varchar(30),
    data                        oracle.date
);

-- Orders invoiced again after a return report.
CREATE TABLE zenta_ven.boletim_pedido_refaturado (
    sequencial_pedido         numeric(12)  PRIMARY KEY REFERENCES zenta_ven.pedido,
    id_boletim_ocorrencia_dev numeric(10)  REFERENCES zenta_ven.boletim_ocorrencia_dev,
    data                      oracle.date
);

-- Card transaction history of orders. OPERACAO 'A' pre-authorisation
-- requested (link created), 'P' payment queried, 'C' cancellation,
-- 'F' invoicing query, 'V' capture. STATUS: 1 pending, 2 paid, 3 denied,
-- 4 expired, 5 cancelled, 6 not finished, 7 authorised, 8 chargeback.
CREATE TABLE zenta_ven.historico_transacao_cartao (
    id_historico_transacao_cartao numeric(12)    PRIMARY KEY,
    sequencial_pedido             numeric(12)    NOT NULL REFERENCES zenta_ven.pedido,
    operacao                      varchar(1)     NOT NULL,
    data                          oracle.date    NOT NULL,
    data_evento                   oracle.date,
    vigencia_autorizacao          oracle.date,
    valor                         numeric(15,2),
    status                        numeric(2),
    motivo                        varchar(10),
    link_preautorizacao           varchar(300)
);
CREATE INDEX historico_transacao_cartao_ped ON zenta_ven.historico_transacao_cartao (sequencial_pedido);

-- Payment links sent to customers: the ERP's messaging job sends the rows
-- still pending ('P') and marks them sent ('E') or failed ('F').
CREATE TABLE zenta_ven.notificacao_link_pagamento (
    id_notificacao_link_pagamento numeric(12)    PRIMARY KEY,
    sequencial_pedido             numeric(12)    NOT NULL REFERENCES zenta_ven.pedido,
    codigo_cliente                numeric(10)    NOT NULL,
    e_mail                        varchar(100),
    telefone                      varchar(20),
    url_link                      varchar(300)   NOT NULL,
    valor                         numeric(15,2),
    mensagem                      varchar(1000)  NOT NULL,
    data                          oracle.date    NOT NULL,
    usuario                       varchar(30),
    situacao                      varchar(1)     NOT NULL DEFAULT 'P' CHECK (situacao IN ('P', 'E', 'F')),
    data_envio                    oracle.date
);
CREATE INDEX notificacao_link_pagamento_ped ON zenta_ven.notificacao_link_pagamento (sequencial_pedido);

-- Meaning of the card network's answer codes.
CREATE TABLE zenta_ven.motivo_autorizacao_pagamento (
    codigo_resposta varchar(10)   PRIMARY KEY,
    significado     varchar(500)  NOT NULL
);

CREATE SEQUENCE zenta_ven.sq_pedido;
CREATE SEQUENCE zenta_ven.sq_item_pedido;
CREATE SEQUENCE zenta_ven.sq_pedido_distribuicao_rede;
CREATE SEQUENCE zenta_ven.sq_telefone_entidade;
CREATE SEQUENCE zenta_ven.sq_historico_transacao_cartao;
CREATE SEQUENCE zenta_ven.sq_notificacao_link_pagamento;
