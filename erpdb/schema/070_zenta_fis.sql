-- ZENTA_FIS: fiscal data; the companies of the group.
CREATE TABLE zenta_fis.empresa (
    codigo_empresa  numeric(4)    PRIMARY KEY,
    razao_social    varchar(100)  NOT NULL,
    nome_fantasia   varchar(60),
    cnpj            varchar(14),
    uf              varchar(2),
    cidade          varchar(60)
);
