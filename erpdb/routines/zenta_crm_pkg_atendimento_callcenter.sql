-- PKG_ATENDIMENTO_CALLCENTER: writing the items of an order taken in a call.
--
-- INCLUIR_ITEM_PEDIDO(P_SEQUENCIAL_TABELA_PRECO, P_SEQUENCIAL_PRODUTO,
--   P_CODIGO_EMPRESA, P_CODIGO_CLIENTE, P_SEQUENCIAL_CONDICAO_PAGAMENTO,
--   P_DATA_EMISSAO, P_SEQUENCIAL_LINHA, P_SEQUENCIAL_REGIAO_VENDA,
--   P_CODIGO_REPRESENTANTE, P_SEQUENCIAL_PEDIDO, P_SEQUENCIAL_PRODUTO_FATURAMENTO,
--   P_TIPO_UNIDADE_MEDIDA, P_MODO_EMBARQUE, P_VALOR_UNITARIO, P_QUANTIDADE,
--   P_ACRESCIMO_DESCONTO, P_TIPO_ACRESCIMO_DESCONTO, P_PESO_MINIMO_NEGOCIADO,
--   P_VALOR_UNITARIO_MINIMO, P_OBSERVACAO, P_ID_CAMPANHA_FIFO)
-- writes the product into the order: a new ZENTA_VEN.ITEM_PEDIDO row (key
-- from SQ_ITEM_PEDIDO), or the order's row of that product updated when it
-- has one already (so a repeated call never doubles an item). The item keeps
-- the price table, the unit price and quantity given, the table price and
-- minimum of PKG_TABELA_PRECO.PPL_TABELA_PRECO for the order's arguments
-- (the minimum given, when above 0, wins), the average weight of the stock
-- (PKG_ITEM_PEDIDO.PESO_MEDIO in the company's default storehouse), the
-- campaign (none when 0) and the remarks; the order's item count follows.
--
-- Refusals (-20001), nothing written:
--   "Pedido <n> não encontrado." / "O pedido <n> está <situação> e não pode
--     receber itens." (cancelled, invoiced or rejected orders);
--   "Produto <key> não encontrado ou inativo.";
--   "O produto <code> - <desc> não está liberado na tabela de preço <n>."
--     (VENDA_LIBERADA 0);
--   "O valor unitário do produto <code> - <desc> deve ser maior que zero.";
--   quantity refusals, which the order entry reads (it removes the product
--   from its working list): the text starts "ATENÇÃO: A quantidade informada
--   do produto ", then the product code left-aligned in 10 characters, " - ",
--   the description and the reason:
--     "deve ser maior que zero." (quantity 0 or less);
--     "deve ser um número inteiro de unidades." (a unit item with a fraction);
--     "(<q>) é maior que o saldo disponível em estoque (<a>)." when the company
--     cuts orders automatically (PARAMETROS.CORTE_AUTOMATICO_PEDIDO = 1) and
--     the units asked, with the units of the product already in other items
--     of this order, exceed the stock available in its default storehouse
--     (PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL; weight items in units of
--     average weight).
CREATE OR REPLACE PROCEDURE zenta_crm.pkg_atendimento_callcenter__incluir_item_pedido(
    p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_codigo_empresa numeric,
    p_codigo_cliente numeric, p_sequencial_condicao_pagamento numeric, p_data_emissao oracle.date,
    p_sequencial_linha numeric, p_sequencial_regiao_venda numeric, p_codigo_representante numeric,
    p_sequencial_pedido numeric, p_sequencial_produto_faturamento numeric, p_tipo_unidade_medida varchar,
    p_modo_embarque varchar, p_valor_unitario numeric, p_quantidade numeric, p_acrescimo_desconto numeric,
    p_tipo_acrescimo_desconto varchar, p_peso_minimo_negociado numeric, p_valor_unitario_minimo numeric,
    p_observacao varchar, p_id_campanha_fifo numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    pe        zenta_ven.pedido;
    pr        zenta_ven.produto;
    preco     record;
    v_tipo    varchar := CASE WHEN upper(p_tipo_unidade_medida) = 'P' THEN 'P' ELSE 'U' END;
    v_prefixo varchar;
    v_almox   numeric;
    v_peso    numeric;
    v_units   numeric;
    v_saldo   numeric;
    v_item    numeric;
BEGIN
    pe := zenta_ven.pkg_pedido__bloqueia_pedido(p_sequencial_pedido);
    IF pe.situacao NOT IN ('E', 'A') THEN
        PERFORM zenta.raise_application_error(-20001, format('O pedido %s está %s e não pode receber itens.', pe.numero_pedido,
            zenta_ven.pkg_pedido__descricao_situacao(pe.situacao)));
    END IF;
    SELECT * INTO pr FROM zenta_ven.produto WHERE sequencial_produto = p_sequencial_produto AND ativo = 1;
    IF NOT FOUND THEN
        PERFORM zenta.raise_application_error(-20001, format('Produto %s não encontrado ou inativo.', COALESCE(p_sequencial_produto::text, 'vazio')));
    END IF;

    v_prefixo := 'ATENÇÃO: A quantidade informada do produto ' || rpad(pr.codigo_produto::text, 10) || ' - ' || pr.descricao || ' ';
    IF COALESCE(p_quantidade, 0) <= 0 THEN
        PERFORM zenta.raise_application_error(-20001, v_prefixo || 'deve ser maior que zero.');
    END IF;
    IF v_tipo = 'U' AND p_quantidade <> trunc(p_quantidade) THEN
        PERFORM zenta.raise_application_error(-20001, v_prefixo || 'deve ser um número inteiro de unidades.');
    END IF;
    IF COALESCE(p_valor_unitario, 0) <= 0 THEN
        PERFORM zenta.raise_application_error(-20001,
            format('O valor unitário do produto %s - %s deve ser maior que zero.', pr.codigo_produto, pr.descricao));
    END IF;

    SELECT * INTO preco
      FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco(p_sequencial_tabela_preco, p_sequencial_produto, p_codigo_empresa,
               p_codigo_cliente, p_sequencial_condicao_pagamento, p_data_emissao, p_sequencial_linha, p_sequencial_regiao_venda,
               p_codigo_representante, pe.id_especie_cobranca, pe.id_secao_comercial, 0, 0, 0, COALESCE(p_id_campanha_fifo, 0));
    IF preco.venda_liberada <> 1 THEN
        PERFORM zenta.raise_application_error(-20001, format('O produto %s - %s não está liberado na tabela de preço %s.',
            pr.codigo_produto, pr.descricao,
            COALESCE((SELECT t.numero_tabela::text FROM zenta_ven.tabela_preco t
                       WHERE t.sequencial_tabela_preco = p_sequencial_tabela_preco), COALESCE(p_sequencial_tabela_preco::text, 'vazia'))));
    END IF;

    v_almox := (SELECT pa.almoxarifado_padrao FROM zenta_ven.parametros pa WHERE pa.codigo_empresa = p_codigo_empresa);
    v_peso := zenta_ven.pkg_item_pedido__peso_medio(p_sequencial_produto, p_codigo_empresa, p_data_emissao, v_almox);
    IF COALESCE((SELECT pa.corte_automatico_pedido FROM zenta_ven.parametros pa WHERE pa.codigo_empresa = p_codigo_empresa), 0) = 1 THEN
        v_units := CASE WHEN v_tipo = 'P' THEN CASE WHEN v_peso > 0 THEN round(p_quantidade / v_peso) ELSE 0 END
                        ELSE p_quantidade END
                 + COALESCE((SELECT sum(CASE WHEN i.tipo_unidade_medida = 'P'
                                             THEN CASE WHEN v_peso > 0 THEN round(i.quantidade / v_peso) ELSE 0 END
                                             ELSE i.quantidade END)
                               FROM zenta_ven.item_pedido i
                              WHERE i.sequencial_pedido = p_sequencial_pedido AND i.sequencial_produto = p_sequencial_produto
                                AND i.tipo_unidade_medida <> v_tipo), 0);
        SELECT COALESCE(sum(s.qtde_disponivel_producao), 0) INTO v_saldo
          FROM zenta_mat.pkg_saldo_estoque__ppl_saldo_disponivel(p_codigo_empresa, COALESCE(v_almox, 0), pr.codigo_material,
                                                                 p_data_emissao) s;
        IF v_units > v_saldo THEN
            PERFORM zenta.raise_application_error(-20001,
                v_prefixo || format('(%s) é maior que o saldo disponível em estoque (%s).',
                                    trim_scale(v_units), trim_scale(v_saldo)));
        END IF;
    END IF;

    UPDATE zenta_ven.item_pedido i
       SET sequencial_tabela_preco = p_sequencial_tabela_preco, tipo_unidade_medida = v_tipo, quantidade = p_quantidade,
           valor_unitario = p_valor_unitario, valor_unitario_tabela = preco.preco_tabela,
           valor_unitario_minimo = COALESCE(NULLIF(p_valor_unitario_minimo, 0), preco.preco_minimo),
           sequencial_produto_faturamento = NULLIF(p_sequencial_produto_faturamento, 0), modo_embarque = p_modo_embarque,
           acrescimo_desconto = COALESCE(p_acrescimo_desconto, 0), tipo_acrescimo_desconto = NULLIF(p_tipo_acrescimo_desconto, ''),
           peso_minimo_negociado = p_peso_minimo_negociado, peso_medio_estoque = NULLIF(v_peso, 0),
           id_campanha_fifo = NULLIF(p_id_campanha_fifo, 0), observacao = p_observacao
     WHERE i.sequencial_pedido = p_sequencial_pedido AND i.sequencial_produto = p_sequencial_produto
    RETURNING i.sequencial_item_pedido INTO v_item;
    IF v_item IS NULL THEN
        INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
               sequencial_produto_faturamento, sequencial_tabela_preco, tipo_unidade_medida, quantidade, expedido,
               modo_embarque, valor_unitario, valor_unitario_tabela, valor_unitario_minimo, acrescimo_desconto,
               tipo_acrescimo_desconto, peso_minimo_negociado, peso_medio_estoque, id_campanha_fifo, observacao)
        VALUES (nextval('zenta_ven.sq_item_pedido'), p_sequencial_pedido, p_sequencial_produto,
                NULLIF(p_sequencial_produto_faturamento, 0), p_sequencial_tabela_preco, v_tipo, p_quantidade, 0,
                p_modo_embarque, p_valor_unitario, preco.preco_tabela,
                COALESCE(NULLIF(p_valor_unitario_minimo, 0), preco.preco_minimo), COALESCE(p_acrescimo_desconto, 0),
                NULLIF(p_tipo_acrescimo_desconto, ''), p_peso_minimo_negociado, NULLIF(v_peso, 0),
                NULLIF(p_id_campanha_fifo, 0), p_observacao);
    END IF;
    UPDATE zenta_ven.pedido
       SET quantidade_itens = (SELECT count(*) FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p_sequencial_pedido)
     WHERE sequencial_pedido = p_sequencial_pedido;
END
$$;
