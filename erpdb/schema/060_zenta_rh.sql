-- ZENTA_RH: employees, with the database user each one logs in with and the
-- order-entry permissions of that user.
CREATE TABLE zenta_rh.funcionario (
    id_funcionario              numeric(8)    PRIMARY KEY,
    nome                        varchar(100)  NOT NULL,
    id_entidade                 numeric(10),
    username                    varchar(30)   UNIQUE,
    codigo_empresa              numeric(4),
    cargo                       varchar(60),
    data_admissao               oracle.date,
    ativo                       numeric(1)    NOT NULL DEFAULT 1,
    permite_liberar_preco_venda numeric(1)    DEFAULT 0,
    permite_reabrir_pedido      numeric(1)    DEFAULT 0,
    cancelar_pedido             numeric(1)    DEFAULT 0,
    visualiza_frete_pedido      numeric(1)    DEFAULT 0,
    visualizar_pedidos          numeric(1)    DEFAULT 0,
    visualiza_pedidos_usuario   numeric(1)    DEFAULT 1
);
CREATE INDEX funcionario_entidade ON zenta_rh.funcionario (id_entidade);
