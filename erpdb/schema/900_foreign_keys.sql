-- Foreign keys between tables of different schema files (and those that
-- would otherwise depend on the order of the files). Keys inside one file
-- are declared with their tables.
--
-- Deliberately without a key: HISTORICO_OCORRENCIA.SEQUENCIAL_PEDIDO (the
-- occurrence of a sale is recorded before an order without items is
-- discarded) and the fifty destination columns of PEDIDO_DISTRIBUICAO_REDE.

ALTER TABLE zenta.usuario_empresa ADD CONSTRAINT usuario_empresa_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta.config_zenta ADD CONSTRAINT config_zenta_condicao_pagamento_vista_fk FOREIGN KEY (condicao_pagamento_vista) REFERENCES zenta_ven.condicao_pagamento;
ALTER TABLE zenta_mat.almoxarifado ADD CONSTRAINT almoxarifado_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_mat.nota_saida ADD CONSTRAINT nota_saida_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_mat.nota_saida ADD CONSTRAINT nota_saida_sequencial_pedido_fk FOREIGN KEY (sequencial_pedido) REFERENCES zenta_ven.pedido;
ALTER TABLE zenta_mat.nota_saida ADD CONSTRAINT nota_saida_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_fin.cidade ADD CONSTRAINT cidade_uf_fk FOREIGN KEY (uf) REFERENCES zenta_mat.estado;
ALTER TABLE zenta_fin.regiao_venda ADD CONSTRAINT regiao_venda_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_fin.especie_cobranca ADD CONSTRAINT especie_cobranca_id_integracao_api_fk FOREIGN KEY (id_integracao_api) REFERENCES zenta_mat.integracao_api;
ALTER TABLE zenta_fin.representante ADD CONSTRAINT representante_id_entidade_fk FOREIGN KEY (id_entidade) REFERENCES zenta_ven.entidade;
ALTER TABLE zenta_fin.cliente ADD CONSTRAINT cliente_id_entidade_fk FOREIGN KEY (id_entidade) REFERENCES zenta_ven.entidade;
ALTER TABLE zenta_fin.cliente ADD CONSTRAINT cliente_sequencial_tabela_preco_fk FOREIGN KEY (sequencial_tabela_preco) REFERENCES zenta_ven.tabela_preco;
ALTER TABLE zenta_fin.cliente ADD CONSTRAINT cliente_codigo_modalidade_frete_fk FOREIGN KEY (codigo_modalidade_frete) REFERENCES zenta_fis.modalidade_frete_nfe;
ALTER TABLE zenta_fin.cliente ADD CONSTRAINT cliente_uf_fk FOREIGN KEY (uf) REFERENCES zenta_mat.estado;
ALTER TABLE zenta_fin.cliente_tabela_preco ADD CONSTRAINT cliente_tabela_preco_sequencial_tabela_preco_fk FOREIGN KEY (sequencial_tabela_preco) REFERENCES zenta_ven.tabela_preco;
ALTER TABLE zenta_fin.condicao_situacao ADD CONSTRAINT condicao_situacao_sequencial_condicao_pagamento_fk FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES zenta_ven.condicao_pagamento;
ALTER TABLE zenta_fin.condicao_situacao ADD CONSTRAINT condicao_situacao_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_fin.historico_bloqueio_cliente ADD CONSTRAINT historico_bloqueio_cliente_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_fin.titulo_receber ADD CONSTRAINT titulo_receber_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_fin.relacionamento_titulo_receber ADD CONSTRAINT relacionamento_titulo_receber_sequencial_pedido_fk FOREIGN KEY (sequencial_pedido) REFERENCES zenta_ven.pedido;
ALTER TABLE zenta_fin.relacionamento_titulo_receber ADD CONSTRAINT relacionamento_titulo_receber_sequencial_nota_saida_fk FOREIGN KEY (sequencial_nota_saida) REFERENCES zenta_mat.nota_saida;
ALTER TABLE zenta_fin.cheque_pre ADD CONSTRAINT cheque_pre_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.linha_representante ADD CONSTRAINT linha_representante_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.tabela_preco ADD CONSTRAINT tabela_preco_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.tabela_preco ADD CONSTRAINT tabela_preco_codigo_indice_fk FOREIGN KEY (codigo_indice) REFERENCES zenta_fin.indice;
ALTER TABLE zenta_ven.tabela_preco ADD CONSTRAINT tabela_preco_tabela_preco_base_fk FOREIGN KEY (tabela_preco_base) REFERENCES zenta_ven.tabela_preco;
ALTER TABLE zenta_ven.tabela_preco_regiao_venda ADD CONSTRAINT tabela_preco_regiao_venda_sequencial_regiao_venda_fk FOREIGN KEY (sequencial_regiao_venda) REFERENCES zenta_fin.regiao_venda;
ALTER TABLE zenta_ven.tabela_preco_representante ADD CONSTRAINT tabela_preco_representante_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.promocao ADD CONSTRAINT promocao_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.campanha_fifo ADD CONSTRAINT campanha_fifo_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.campanha_fifo_representante ADD CONSTRAINT campanha_fifo_representante_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.categoria_pedido ADD CONSTRAINT categoria_pedido_id_modelo_documento_fk FOREIGN KEY (id_modelo_documento) REFERENCES zenta_fis.modelo_documento_efd;
ALTER TABLE zenta_ven.categoria_pedido_cliente ADD CONSTRAINT categoria_pedido_cliente_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.categoria_pedido_representante ADD CONSTRAINT categoria_pedido_representante_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.categoria_pedido_empresa ADD CONSTRAINT categoria_pedido_empresa_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.item_grupo_icms ADD CONSTRAINT item_grupo_icms_uf_fk FOREIGN KEY (uf) REFERENCES zenta_mat.estado;
ALTER TABLE zenta_ven.condicao_desconto ADD CONSTRAINT condicao_desconto_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.condicao_desconto ADD CONSTRAINT condicao_desconto_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.condicao_desconto ADD CONSTRAINT condicao_desconto_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.condicao_desconto ADD CONSTRAINT condicao_desconto_id_especie_cobranca_fk FOREIGN KEY (id_especie_cobranca) REFERENCES zenta_fin.especie_cobranca;
ALTER TABLE zenta_ven.condicao_desconto ADD CONSTRAINT condicao_desconto_sequencial_condicao_pagamento_fk FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES zenta_ven.condicao_pagamento;
ALTER TABLE zenta_ven.condicao_desconto ADD CONSTRAINT condicao_desconto_id_secao_comercial_fk FOREIGN KEY (id_secao_comercial) REFERENCES zenta_ven.secao_comercial;
ALTER TABLE zenta_ven.parametros ADD CONSTRAINT parametros_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.parametros ADD CONSTRAINT parametros_almoxarifado_padrao_fk FOREIGN KEY (almoxarifado_padrao) REFERENCES zenta_mat.almoxarifado;
ALTER TABLE zenta_ven.parametros ADD CONSTRAINT parametros_id_especie_cobranca_padrao_fk FOREIGN KEY (id_especie_cobranca_padrao) REFERENCES zenta_fin.especie_cobranca;
ALTER TABLE zenta_ven.parametros ADD CONSTRAINT parametros_frete_padrao_fk FOREIGN KEY (frete_padrao) REFERENCES zenta_fis.modalidade_frete_nfe;
ALTER TABLE zenta_ven.permissao_analise_credito ADD CONSTRAINT permissao_analise_credito_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.secao_comercial ADD CONSTRAINT secao_comercial_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.romaneio ADD CONSTRAINT romaneio_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_codigo_representante_fk FOREIGN KEY (codigo_representante) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_sequencial_tabela_preco_fk FOREIGN KEY (sequencial_tabela_preco) REFERENCES zenta_ven.tabela_preco;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_sequencial_condicao_pagamento_fk FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES zenta_ven.condicao_pagamento;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_sequencial_categoria_pedido_fk FOREIGN KEY (sequencial_categoria_pedido) REFERENCES zenta_ven.categoria_pedido;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_id_especie_cobranca_fk FOREIGN KEY (id_especie_cobranca) REFERENCES zenta_fin.especie_cobranca;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_sequencial_regiao_venda_fk FOREIGN KEY (sequencial_regiao_venda) REFERENCES zenta_fin.regiao_venda;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_sequencial_local_entrega_fk FOREIGN KEY (sequencial_local_entrega) REFERENCES zenta_fin.local_entrega;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_codigo_cliente_remessa_fk FOREIGN KEY (codigo_cliente_remessa) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_codigo_modalidade_frete_fk FOREIGN KEY (codigo_modalidade_frete) REFERENCES zenta_fis.modalidade_frete_nfe;
ALTER TABLE zenta_ven.pedido ADD CONSTRAINT pedido_id_secao_comercial_fk FOREIGN KEY (id_secao_comercial) REFERENCES zenta_ven.secao_comercial;
ALTER TABLE zenta_ven.item_pedido ADD CONSTRAINT item_pedido_id_campanha_fifo_fk FOREIGN KEY (id_campanha_fifo) REFERENCES zenta_ven.campanha_fifo;
ALTER TABLE zenta_ven.item_distribuicao_pedido ADD CONSTRAINT item_distribuicao_pedido_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.boletim_ocorrencia_dev ADD CONSTRAINT boletim_ocorrencia_dev_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_ven.boletim_ocorrencia_dev ADD CONSTRAINT boletim_ocorrencia_dev_sequencial_nota_saida_fk FOREIGN KEY (sequencial_nota_saida) REFERENCES zenta_mat.nota_saida;
ALTER TABLE zenta_crm.parametro_callcenter ADD CONSTRAINT parametro_callcenter_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_crm.parametro_callcenter ADD CONSTRAINT parametro_callcenter_sequencial_tabela_preco_fk FOREIGN KEY (sequencial_tabela_preco) REFERENCES zenta_ven.tabela_preco;
ALTER TABLE zenta_crm.parametro_callcenter ADD CONSTRAINT parametro_callcenter_sequencial_categoria_pedido_fk FOREIGN KEY (sequencial_categoria_pedido) REFERENCES zenta_ven.categoria_pedido;
ALTER TABLE zenta_crm.parametro_callcenter ADD CONSTRAINT parametro_callcenter_sequencial_condicao_pagamento_fk FOREIGN KEY (sequencial_condicao_pagamento) REFERENCES zenta_ven.condicao_pagamento;
ALTER TABLE zenta_crm.parametro_callcenter ADD CONSTRAINT parametro_callcenter_id_especie_cobranca_fk FOREIGN KEY (id_especie_cobranca) REFERENCES zenta_fin.especie_cobranca;
ALTER TABLE zenta_crm.parametro_categoria_pedido ADD CONSTRAINT parametro_categoria_pedido_sequencial_categoria_pedido_fk FOREIGN KEY (sequencial_categoria_pedido) REFERENCES zenta_ven.categoria_pedido;
ALTER TABLE zenta_crm.cliente_callcenter ADD CONSTRAINT cliente_callcenter_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_crm.cliente_callcenter ADD CONSTRAINT cliente_callcenter_sequencial_tabela_preco_fk FOREIGN KEY (sequencial_tabela_preco) REFERENCES zenta_ven.tabela_preco;
ALTER TABLE zenta_crm.agenda_callcenter ADD CONSTRAINT agenda_callcenter_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_crm.agenda_callcenter ADD CONSTRAINT agenda_callcenter_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_crm.agenda_callcenter ADD CONSTRAINT agenda_callcenter_id_agente_vendas_fk FOREIGN KEY (id_agente_vendas) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_crm.atendimento_callcenter ADD CONSTRAINT atendimento_callcenter_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_crm.atendimento_callcenter ADD CONSTRAINT atendimento_callcenter_codigo_cliente_fk FOREIGN KEY (codigo_cliente) REFERENCES zenta_fin.cliente;
ALTER TABLE zenta_crm.atendimento_callcenter ADD CONSTRAINT atendimento_callcenter_id_agente_vendas_fk FOREIGN KEY (id_agente_vendas) REFERENCES zenta_fin.representante;
ALTER TABLE zenta_rh.funcionario ADD CONSTRAINT funcionario_id_entidade_fk FOREIGN KEY (id_entidade) REFERENCES zenta_ven.entidade;
ALTER TABLE zenta_rh.funcionario ADD CONSTRAINT funcionario_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_nfe.nota_fiscal ADD CONSTRAINT nota_fiscal_sequencial_nota_saida_fk FOREIGN KEY (sequencial_nota_saida) REFERENCES zenta_mat.nota_saida;
ALTER TABLE zenta_nfe.nota_fiscal ADD CONSTRAINT nota_fiscal_id_modelo_documento_fk FOREIGN KEY (id_modelo_documento) REFERENCES zenta_fis.modelo_documento_efd;
ALTER TABLE zenta_nfe.nota_fiscal ADD CONSTRAINT nota_fiscal_codigo_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_pcp.ordem_transferencia ADD CONSTRAINT ordem_transferencia_transf_sequencial_pedido_fk FOREIGN KEY (transf_sequencial_pedido) REFERENCES zenta_ven.pedido;
ALTER TABLE zenta_pcp.ordem_transferencia ADD CONSTRAINT ordem_transferencia_codigo_empresa_origem_fk FOREIGN KEY (codigo_empresa_origem) REFERENCES zenta_fis.empresa;
ALTER TABLE zenta_pcp.ordem_transferencia ADD CONSTRAINT ordem_transferencia_codigo_empresa_destino_fk FOREIGN KEY (codigo_empresa_destino) REFERENCES zenta_fis.empresa;

-- Distribution rows belong to their order item and go with it.
ALTER TABLE zenta_ven.pedido_distribuicao_rede DROP CONSTRAINT pedido_distribuicao_rede_sequencial_item_pedido_fkey;
ALTER TABLE zenta_ven.pedido_distribuicao_rede ADD CONSTRAINT pedido_distribuicao_rede_item_fk
    FOREIGN KEY (sequencial_item_pedido) REFERENCES zenta_ven.item_pedido ON DELETE CASCADE;
ALTER TABLE zenta_ven.item_distribuicao_pedido DROP CONSTRAINT item_distribuicao_pedido_sequencial_item_pedido_fkey;
ALTER TABLE zenta_ven.item_distribuicao_pedido ADD CONSTRAINT item_distribuicao_pedido_item_fk
    FOREIGN KEY (sequencial_item_pedido) REFERENCES zenta_ven.item_pedido ON DELETE CASCADE;

