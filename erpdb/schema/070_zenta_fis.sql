-- ZENTA_FIS: fiscal data; the companies of the group, freight modalities of
-- the electronic invoice, and fiscal document models.
CREATE TABLE zenta_fis.empresa (
    codigo_empresa      numeric(4)    PRIMARY KEY,
    razao_social        varchar(100)  NOT NULL,
    nome_fantasia       varchar(60),
    cnpj                varchar(14),
    inscricao_estadual  varchar(20),
    endereco            varchar(100),
    bairro              varchar(60),
    cep                 varchar(8),
    uf                  varchar(2),
    cidade              varchar(60),
    fone                varchar(20),
    -- takes part in the group's credit collection (titles, credit figures)
    participa_credito   numeric(1)    NOT NULL DEFAULT 1
);

-- Freight modalities of the NF-e (0 sender, 1 receiver, 2 third party,
-- 3 own transport of the sender, 4 own transport of the receiver, 9 none).
CREATE TABLE zenta_fis.modalidade_frete_nfe (
    codigo_modalidade_frete numeric(1)    PRIMARY KEY,
    descricao               varchar(100)  NOT NULL
);

-- Fiscal document models (55 NF-e, 65 NFC-e, 01 model 1/1A ...).
CREATE TABLE zenta_fis.modelo_documento_efd (
    id_modelo_documento numeric(4)   PRIMARY KEY,
    codigo              varchar(2)   NOT NULL UNIQUE,
    descricao           varchar(100) NOT NULL
);
