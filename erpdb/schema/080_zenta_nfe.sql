-- ZENTA_NFE: electronic invoices (NF-e) of outgoing invoices. SITUACAO:
-- 'G' generated, 'I' authorised, 'C' cancelled, 'R' denied.
CREATE TABLE zenta_nfe.nota_fiscal (
    id_nota_fiscal        numeric(12)   PRIMARY KEY,
    sequencial_nota_saida numeric(12)   NOT NULL,
    id_modelo_documento   numeric(4),
    codigo_empresa        numeric(4)    NOT NULL,
    numero                numeric(9)    NOT NULL,
    serie                 varchar(3)    NOT NULL,
    chave_acesso          varchar(44),
    protocolo             varchar(20),
    data_emissao          oracle.date   NOT NULL,
    situacao              varchar(1)    NOT NULL CHECK (situacao IN ('G', 'I', 'C', 'R'))
);
CREATE INDEX nota_fiscal_nota_saida ON zenta_nfe.nota_fiscal (sequencial_nota_saida);
