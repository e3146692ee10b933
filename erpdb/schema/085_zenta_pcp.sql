-- ZENTA_PCP: production planning; transfer orders between companies, whose
-- sales orders may not be changed by the order entry.
CREATE TABLE zenta_pcp.ordem_transferencia (
    id_ordem_transferencia   numeric(10)  PRIMARY KEY,
    codigo_empresa_origem    numeric(4)   NOT NULL,
    codigo_empresa_destino   numeric(4)   NOT NULL,
    transf_sequencial_pedido numeric(12),
    data                     oracle.date  NOT NULL,
    situacao                 varchar(1)   DEFAULT 'A'
);
CREATE INDEX ordem_transferencia_pedido ON zenta_pcp.ordem_transferencia (transf_sequencial_pedido);
