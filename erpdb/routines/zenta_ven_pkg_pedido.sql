-- PKG_PEDIDO: the rules of a sales order that the order entry calls.
--
-- Order value (VALOR_PEDIDO): the sum of its items' values (PKG_ITEM_PEDIDO:
-- weight × price for what is priced by the kilo, quantity × price for plain
-- unit items), items labelled 'CANCELADO' left out, plus the freight when the
-- order charges it (COBRAR_FRETE_VENDA = 1). Money is numeric, in cents.
--
-- Card pre-authorisation. None of these depends on the session's company
-- (the payment connection sets none); each works from the order key alone.
--   ATUALIZA_PERC_PRE_AUTORIZACAO(P_SEQUENCIAL_PEDIDO): the card is
--     pre-authorised for more than the order value when the value may still
--     grow at shipping: when the order holds an item priced by the kilo that
--     is not shipped yet, its PERC_PRE_AUTORIZACAO becomes the margin of its
--     species of charge (ESPECIE_COBRANCA.PREC_ACRESC_PRE_AUTORIZADO, 0 when
--     unset); otherwise 0 (the value is exact). An unknown order is left
--     alone (the caller reports it).
--   BUSCA_VALOR_PRE_AUTORIZACAO(P_SEQUENCIAL_PEDIDO): the amount to
--     pre-authorise = order value × (100 + PERC_PRE_AUTORIZACAO) ÷ 100,
--     rounded to cents; the percentage not computed yet counts as the
--     species' margin when an item is priced by the kilo, else 0. Null for
--     an unknown order.
--   INSERIR_NOTIFICACAO_LINK_PGTO(P_SEQUENCIAL_PEDIDO): queues the message
--     that sends the order's payment link (URL_LINK) to the customer, in
--     ZENTA_VEN.NOTIFICACAO_LINK_PAGAMENTO, addressed to the customer's
--     billing e-mail (else its e-mail) and telephone; the ERP's messaging job
--     sends it. Calling it again for the same link queues nothing more.
--     Refuses (-20001) an unknown order or an order without a link.
--
-- Order lifecycle:
--   VALIDAR_PEDIDO(P_SEQUENCIAL_PEDIDO, P_GRAVAR): whether the order may be
--     closed. Null when it may; 'SETAR_INCOMPLETO' when it is complete but
--     must stay incomplete: its value is below the agent's minimum order for
--     the species (ESPECIE_COBRANCA_REPRES.PEDIDO_MINIMO) and the company does
--     not cut orders automatically, or the customer's state registration was
--     found not enabled (SITUACAO_SINTEGRA 'N'); with P_GRAVAR = 1 the order is
--     then marked open (FECHADO = 0). Otherwise the refusal text (at most 250
--     characters): unknown order; order cancelled, invoiced or rejected; no
--     items; an item without quantity or unit price; customer blocked (latest
--     blocking row 'B'; card payments are exempt); species of charge not
--     allowed with the payment condition (PKG_ESPECIE_COBRANCA); delivery
--     before issue.
--   GERA_PEDIDO_DISTRIBUICAO_REDE(P_SEQUENCIAL_PEDIDO): for an order with
--     DISTRIBUICAO_REDE = 1, one store order per destination store (the
--     CODIGO_CLIENTE_n of its items' distribution rows) whose quantities add
--     up above 0: a copy of the header for the store (SEQUENCIAL_PEDIDO_ORIGEM
--     and _PRINCIPAL = the order, number "<order>-<n>", awaiting approval,
--     closed) with one item per item of the order distributed to it, at the
--     quantity distributed and the order's prices. Idempotent: a store that
--     already has a store order of this order gets none again, so a second
--     call changes nothing (to redistribute, DESFAZ_PEDIDO_DISTRIB_REDE
--     first). Orders not distributed are left alone.
--   DESFAZ_PEDIDO_DISTRIB_REDE(P_SEQUENCIAL_PEDIDO): deletes the store orders
--     generated from the order (their items first). Refuses (-20001), deleting
--     nothing, when one of them is past approval (approved or invoiced);
--     cancelled store orders stay as they are.
--   CANCELAR(P_SEQUENCIAL_PEDIDO, P_DATA, P_SEQUENCIAL_MOTIVO): cancels the
--     order (SITUACAO 'C', cancellation date and reason, alteration stamp)
--     and the store orders generated from it. Refuses (-20001) an unknown
--     order, a missing reason, and an invoiced order (SITUACAO 'F' or an
--     outgoing invoice not cancelled), also when one of its store orders is
--     invoiced. An order already cancelled stays as it was.
--   VENCIMENTO_TITULOS(P_DATA_ENTREGA, P_SEQUENCIAL_CONDICAO_PAGAMENTO,
--     P_CODIGO_EMPRESA): the due dates the order's titles will have, one per
--     instalment of the condition, "DD/MM/YYYY" joined by ", ": the delivery
--     date (today when null) plus the instalment's days, a Saturday or Sunday
--     moved to the Monday after. Null for a condition without instalments.
--     The company is accepted for the ERP's signature (no holiday calendar
--     is kept here).

-- The bodies below call routines of files loaded later.
SET check_function_bodies = off;

-- The order, locked for the change; an unknown order is refused.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__bloqueia_pedido(p_sequencial_pedido numeric) RETURNS zenta_ven.pedido
LANGUAGE plpgsql AS $$
DECLARE
    o zenta_ven.pedido;
BEGIN
    SELECT * INTO o FROM zenta_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido FOR UPDATE;
    IF NOT FOUND THEN
        PERFORM zenta.raise_application_error(-20001, format('Pedido %s não encontrado.', COALESCE(p_sequencial_pedido::text, 'vazio')));
    END IF;
    RETURN o;
END
$$;

-- How a closed situation reads in a refusal.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__descricao_situacao(p_situacao varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT (CASE p_situacao WHEN 'C' THEN 'cancelado' WHEN 'F' THEN 'faturado' WHEN 'R' THEN 'rejeitado'
                            WHEN 'A' THEN 'aprovado' ELSE 'aguardando aprovação' END)::varchar
$$;

-- The order's value (see the header).
CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__valor_pedido(p_sequencial_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT sum(zenta_ven.pkg_item_pedido__valor(i, pr))
                       FROM zenta_ven.item_pedido i
                       JOIN zenta_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
                      WHERE i.sequencial_pedido = pe.sequencial_pedido
                        AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'), 0)
         + CASE WHEN pe.cobrar_frete_venda = 1 THEN COALESCE(pe.valor_frete, 0) ELSE 0 END
      FROM zenta_ven.pedido pe
     WHERE pe.sequencial_pedido = p_sequencial_pedido
$$;

-- The margin the order's species of charge allows when an item priced by the
-- kilo is not shipped yet, else 0.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__margem_pre_autorizacao(p_sequencial_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM zenta_ven.item_pedido i
                               JOIN zenta_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
                              WHERE i.sequencial_pedido = pe.sequencial_pedido
                                AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'
                                AND COALESCE(i.expedido, 0) = 0
                                AND (i.tipo_unidade_medida = 'P'
                                     OR upper(COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida)) = 'KG'))
                THEN COALESCE(ec.prec_acresc_pre_autorizado, 0) ELSE 0 END
      FROM zenta_ven.pedido pe
      LEFT JOIN zenta_fin.especie_cobranca ec ON ec.id_especie_cobranca = pe.id_especie_cobranca
     WHERE pe.sequencial_pedido = p_sequencial_pedido
$$;

CREATE OR REPLACE PROCEDURE zenta_ven.pkg_pedido__atualiza_perc_pre_autorizacao(p_sequencial_pedido numeric)
LANGUAGE plpgsql SET jit = off AS $$
BEGIN
    UPDATE zenta_ven.pedido
       SET perc_pre_autorizacao = zenta_ven.pkg_pedido__margem_pre_autorizacao(p_sequencial_pedido)
     WHERE sequencial_pedido = p_sequencial_pedido;
END
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(p_sequencial_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT round(zenta_ven.pkg_pedido__valor_pedido(pe.sequencial_pedido)
                 * (100 + COALESCE(pe.perc_pre_autorizacao,
                                   zenta_ven.pkg_pedido__margem_pre_autorizacao(pe.sequencial_pedido))) / 100, 2)
      FROM zenta_ven.pedido pe
     WHERE pe.sequencial_pedido = p_sequencial_pedido
$$;

CREATE OR REPLACE PROCEDURE zenta_ven.pkg_pedido__inserir_notificacao_link_pgto(p_sequencial_pedido numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    v record;
BEGIN
    SELECT pe.sequencial_pedido, pe.numero_pedido, pe.codigo_cliente, NULLIF(trim(pe.url_link), '') AS url_link,
           COALESCE(NULLIF(trim(c.e_mail_cobranca), ''), NULLIF(trim(c.e_mail), '')) AS e_mail,
           COALESCE(NULLIF(trim(c.fone_cobranca), ''), NULLIF(trim(c.fone), '')) AS telefone,
           COALESCE(c.nome_fantazia, c.razao_social) AS nome_cliente,
           COALESCE(em.nome_fantasia, em.razao_social) AS nome_empresa
      INTO v
      FROM zenta_ven.pedido pe
      JOIN zenta_fin.cliente c ON c.codigo_cliente = pe.codigo_cliente
      LEFT JOIN zenta_fis.empresa em ON em.codigo_empresa = pe.codigo_empresa
     WHERE pe.sequencial_pedido = p_sequencial_pedido;
    IF NOT FOUND THEN
        PERFORM zenta.raise_application_error(-20001,
            format('Pedido %s não encontrado.', COALESCE(p_sequencial_pedido::text, 'vazio')));
    END IF;
    IF v.url_link IS NULL THEN
        PERFORM zenta.raise_application_error(-20001,
            format('O pedido %s não possui link de pagamento.', v.numero_pedido));
    END IF;
    IF EXISTS (SELECT 1 FROM zenta_ven.notificacao_link_pagamento n
                WHERE n.sequencial_pedido = v.sequencial_pedido AND n.url_link = v.url_link) THEN
        RETURN;
    END IF;
    INSERT INTO zenta_ven.notificacao_link_pagamento (id_notificacao_link_pagamento, sequencial_pedido, codigo_cliente,
           e_mail, telefone, url_link, valor, mensagem, data, usuario, situacao)
    VALUES (nextval('zenta_ven.sq_notificacao_link_pagamento'), v.sequencial_pedido, v.codigo_cliente,
            v.e_mail, v.telefone, v.url_link,
            zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(v.sequencial_pedido),
            left(format('Olá, %s! Segue o link para o pagamento com cartão do pedido %s%s: %s',
                        v.nome_cliente, v.numero_pedido, COALESCE(' de ' || v.nome_empresa, ''), v.url_link), 1000),
            zenta.clock_sysdate(), upper(session_user::text), 'P');
END
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__validar_pedido(p_sequencial_pedido numeric, p_gravar numeric DEFAULT 0)
RETURNS varchar
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    pe   record;
    v    varchar;
BEGIN
    SELECT p.*, c.razao_social AS nome_cliente, ec.tipo AS tipo_especie, ec.descricao AS desc_especie,
           cp.descricao AS desc_condicao
      INTO pe
      FROM zenta_ven.pedido p
      JOIN zenta_fin.cliente c ON c.codigo_cliente = p.codigo_cliente
      LEFT JOIN zenta_fin.especie_cobranca ec ON ec.id_especie_cobranca = p.id_especie_cobranca
      LEFT JOIN zenta_ven.condicao_pagamento cp ON cp.sequencial_condicao_pagamento = p.sequencial_condicao_pagamento
     WHERE p.sequencial_pedido = p_sequencial_pedido;
    IF NOT FOUND THEN
        RETURN format('Pedido %s não encontrado.', COALESCE(p_sequencial_pedido::text, 'vazio'));
    END IF;
    IF pe.situacao NOT IN ('E', 'A') THEN
        RETURN left(format('O pedido %s está %s e não pode ser fechado.', pe.numero_pedido,
                           zenta_ven.pkg_pedido__descricao_situacao(pe.situacao)), 250);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM zenta_ven.item_pedido i
                    WHERE i.sequencial_pedido = pe.sequencial_pedido AND COALESCE(i.rotulo, ' ') <> 'CANCELADO') THEN
        RETURN left(format('O pedido %s não possui itens.', pe.numero_pedido), 250);
    END IF;
    SELECT format('O item %s - %s do pedido %s está sem quantidade ou sem valor unitário.', pr.codigo_produto, pr.descricao,
                  pe.numero_pedido)
      INTO v
      FROM zenta_ven.item_pedido i JOIN zenta_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
     WHERE i.sequencial_pedido = pe.sequencial_pedido AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'
       AND (COALESCE(i.quantidade, 0) <= 0 OR COALESCE(i.valor_unitario, 0) <= 0)
     ORDER BY i.sequencial_item_pedido LIMIT 1;
    IF v IS NOT NULL THEN
        RETURN left(v, 250);
    END IF;
    IF COALESCE(pe.tipo_especie, ' ') <> 'CT'
       AND (SELECT h.tipo FROM zenta_fin.historico_bloqueio_cliente h WHERE h.codigo_cliente = pe.codigo_cliente
             ORDER BY h.data DESC, h.id_historico_bloqueio DESC LIMIT 1) = 'B' THEN
        RETURN left(format('O cliente %s - %s está bloqueado.', pe.codigo_cliente, pe.nome_cliente), 250);
    END IF;
    IF pe.id_especie_cobranca IS NOT NULL
       AND zenta_fin.pkg_especie_cobranca__especie_cobranca_permitida(pe.id_especie_cobranca, pe.sequencial_condicao_pagamento) <> 1 THEN
        RETURN left(format('A espécie de cobrança %s não é permitida para a condição de pagamento %s.',
                           COALESCE(pe.desc_especie, pe.id_especie_cobranca::text),
                           COALESCE(pe.desc_condicao, pe.sequencial_condicao_pagamento::text)), 250);
    END IF;
    IF pe.data_entrega IS NOT NULL AND pe.data_entrega::date < pe.data_emissao::date THEN
        RETURN 'A data de entrega não pode ser menor que a data de emissão.';
    END IF;
    IF pe.situacao_sintegra = 'N'
       OR (zenta_ven.pkg_pedido__valor_pedido(pe.sequencial_pedido)
               < COALESCE((SELECT r.pedido_minimo FROM zenta_fin.especie_cobranca_repres r
                            WHERE r.codigo_representante = pe.codigo_representante
                              AND r.id_especie_cobranca = pe.id_especie_cobranca), 0)
           AND COALESCE((SELECT pa.corte_automatico_pedido FROM zenta_ven.parametros pa
                          WHERE pa.codigo_empresa = pe.codigo_empresa), 0) = 0) THEN
        IF p_gravar = 1 THEN
            UPDATE zenta_ven.pedido SET fechado = 0 WHERE sequencial_pedido = pe.sequencial_pedido;
        END IF;
        RETURN 'SETAR_INCOMPLETO';
    END IF;
    RETURN NULL;
END
$$;

-- (destination store, column, item, quantity) of the order's distribution.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__distribuicao(p_sequencial_pedido numeric)
RETURNS TABLE (codigo_cliente numeric, coluna bigint, sequencial_item_pedido numeric, quantidade numeric)
LANGUAGE sql STABLE AS $$
    SELECT u.cliente, u.coluna, d.sequencial_item_pedido, u.qtde
      FROM zenta_ven.item_pedido i
      JOIN zenta_ven.pedido_distribuicao_rede d ON d.sequencial_item_pedido = i.sequencial_item_pedido
      CROSS JOIN LATERAL unnest(ARRAY[d.codigo_cliente_1, d.codigo_cliente_2, d.codigo_cliente_3, d.codigo_cliente_4, d.codigo_cliente_5, d.codigo_cliente_6, d.codigo_cliente_7, d.codigo_cliente_8, d.codigo_cliente_9, d.codigo_cliente_10, d.codigo_cliente_11, d.codigo_cliente_12, d.codigo_cliente_13, d.codigo_cliente_14, d.codigo_cliente_15, d.codigo_cliente_16, d.codigo_cliente_17, d.codigo_cliente_18, d.codigo_cliente_19, d.codigo_cliente_20, d.codigo_cliente_21, d.codigo_cliente_22, d.codigo_cliente_23, d.codigo_cliente_24, d.codigo_cliente_25, d.codigo_cliente_26, d.codigo_cliente_27, d.codigo_cliente_28, d.codigo_cliente_29, d.codigo_cliente_30, d.codigo_cliente_31, d.codigo_cliente_32, d.codigo_cliente_33, d.codigo_cliente_34, d.codigo_cliente_35, d.codigo_cliente_36, d.codigo_cliente_37, d.codigo_cliente_38, d.codigo_cliente_39, d.codigo_cliente_40, d.codigo_cliente_41, d.codigo_cliente_42, d.codigo_cliente_43, d.codigo_cliente_44, d.codigo_cliente_45, d.codigo_cliente_46, d.codigo_cliente_47, d.codigo_cliente_48, d.codigo_cliente_49, d.codigo_cliente_50],
                                ARRAY[d.quantidade_1, d.quantidade_2, d.quantidade_3, d.quantidade_4, d.quantidade_5, d.quantidade_6, d.quantidade_7, d.quantidade_8, d.quantidade_9, d.quantidade_10, d.quantidade_11, d.quantidade_12, d.quantidade_13, d.quantidade_14, d.quantidade_15, d.quantidade_16, d.quantidade_17, d.quantidade_18, d.quantidade_19, d.quantidade_20, d.quantidade_21, d.quantidade_22, d.quantidade_23, d.quantidade_24, d.quantidade_25, d.quantidade_26, d.quantidade_27, d.quantidade_28, d.quantidade_29, d.quantidade_30, d.quantidade_31, d.quantidade_32, d.quantidade_33, d.quantidade_34, d.quantidade_35, d.quantidade_36, d.quantidade_37, d.quantidade_38, d.quantidade_39, d.quantidade_40, d.quantidade_41, d.quantidade_42, d.quantidade_43, d.quantidade_44, d.quantidade_45, d.quantidade_46, d.quantidade_47, d.quantidade_48, d.quantidade_49, d.quantidade_50]) WITH ORDINALITY AS u(cliente, qtde, coluna)
     WHERE i.sequencial_pedido = p_sequencial_pedido
       AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'
       AND u.cliente IS NOT NULL AND COALESCE(u.qtde, 0) > 0
$$;

CREATE OR REPLACE PROCEDURE zenta_ven.pkg_pedido__gera_pedido_distribuicao_rede(p_sequencial_pedido numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    o      zenta_ven.pedido;
    loja   record;
    v_novo numeric;
BEGIN
    SELECT * INTO o FROM zenta_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido FOR UPDATE;
    IF NOT FOUND OR COALESCE(o.distribuicao_rede, 0) <> 1 THEN
        RETURN;
    END IF;
    FOR loja IN SELECT d.codigo_cliente, min(d.coluna) AS coluna
                  FROM zenta_ven.pkg_pedido__distribuicao(o.sequencial_pedido) d
                 WHERE NOT EXISTS (SELECT 1 FROM zenta_ven.pedido x
                                    WHERE x.sequencial_pedido_origem = o.sequencial_pedido
                                      AND x.codigo_cliente = d.codigo_cliente)
                 GROUP BY d.codigo_cliente
                 ORDER BY min(d.coluna) LOOP
        v_novo := nextval('zenta_ven.sq_pedido');
        INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
               sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, id_especie_cobranca,
               sequencial_regiao_venda, codigo_modalidade_frete, id_secao_comercial, sequencial_pedido_origem,
               sequencial_pedido_principal, situacao, situacao_sintegra, fechado, revalidar_pedido, distribuicao_rede,
               mercado, origem, data_emissao, data_entrega, data_criacao, usuario_digitacao, usuario_criacao,
               pedido_cliente, observacao, observacao_pedido, tipo_frete, cobrar_frete_venda, valor_frete,
               desconto_promocional, desconto_concedido, desconto_especial, desconto_duplicata,
               condicao_desconto_valor, condicao_desconto_acrescer)
        SELECT v_novo, left(o.numero_pedido || '-' || loja.coluna, 20), o.codigo_empresa, loja.codigo_cliente,
               o.codigo_representante, o.sequencial_tabela_preco, o.sequencial_condicao_pagamento,
               o.sequencial_categoria_pedido, o.id_especie_cobranca, COALESCE(c.sequencial_regiao_venda, o.sequencial_regiao_venda),
               o.codigo_modalidade_frete, o.id_secao_comercial, o.sequencial_pedido, o.sequencial_pedido,
               'E', o.situacao_sintegra, 1, 0, 0, o.mercado, o.origem, o.data_emissao, o.data_entrega,
               zenta.clock_sysdate(), o.usuario_digitacao, upper(session_user::text), o.pedido_cliente, o.observacao,
               o.observacao_pedido, o.tipo_frete, 0, 0, o.desconto_promocional, o.desconto_concedido,
               o.desconto_especial, o.desconto_duplicata, o.condicao_desconto_valor, o.condicao_desconto_acrescer
          FROM zenta_fin.cliente c WHERE c.codigo_cliente = loja.codigo_cliente;
        INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
               sequencial_produto_faturamento, sequencial_tabela_preco, tipo_unidade_medida, quantidade, expedido,
               modo_embarque, valor_unitario, valor_unitario_tabela, valor_unitario_minimo, acrescimo_desconto,
               tipo_acrescimo_desconto, peso_minimo_negociado, peso_medio_estoque, id_campanha_fifo, observacao)
        SELECT nextval('zenta_ven.sq_item_pedido'), v_novo, i.sequencial_produto, i.sequencial_produto_faturamento,
               i.sequencial_tabela_preco, i.tipo_unidade_medida, d.quantidade, 0, i.modo_embarque, i.valor_unitario,
               i.valor_unitario_tabela, i.valor_unitario_minimo, i.acrescimo_desconto, i.tipo_acrescimo_desconto,
               i.peso_minimo_negociado, i.peso_medio_estoque, i.id_campanha_fifo, i.observacao
          FROM zenta_ven.pkg_pedido__distribuicao(o.sequencial_pedido) d
          JOIN zenta_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido
         WHERE d.codigo_cliente = loja.codigo_cliente
         ORDER BY i.sequencial_item_pedido, d.coluna;
        UPDATE zenta_ven.pedido SET quantidade_itens = (SELECT count(*) FROM zenta_ven.item_pedido WHERE sequencial_pedido = v_novo)
         WHERE sequencial_pedido = v_novo;
    END LOOP;
END
$$;

CREATE OR REPLACE PROCEDURE zenta_ven.pkg_pedido__desfaz_pedido_distrib_rede(p_sequencial_pedido numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    v record;
BEGIN
    SELECT x.numero_pedido, x.codigo_cliente, x.situacao INTO v
      FROM zenta_ven.pedido x
     WHERE x.sequencial_pedido_origem = p_sequencial_pedido AND x.situacao IN ('A', 'F')
     ORDER BY x.sequencial_pedido LIMIT 1;
    IF FOUND THEN
        PERFORM zenta.raise_application_error(-20001,
            format('O pedido %s da loja %s já foi %s; a distribuição do pedido não pode ser desfeita.',
                   v.numero_pedido, v.codigo_cliente, zenta_ven.pkg_pedido__descricao_situacao(v.situacao)));
    END IF;
    DELETE FROM zenta_ven.item_pedido i
     USING zenta_ven.pedido x
     WHERE i.sequencial_pedido = x.sequencial_pedido
       AND x.sequencial_pedido_origem = p_sequencial_pedido AND x.situacao NOT IN ('C');
    DELETE FROM zenta_ven.pedido x
     WHERE x.sequencial_pedido_origem = p_sequencial_pedido AND x.situacao NOT IN ('C');
END
$$;

CREATE OR REPLACE PROCEDURE zenta_ven.pkg_pedido__cancelar(p_sequencial_pedido numeric, p_data oracle.date, p_sequencial_motivo numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    o zenta_ven.pedido;
    v record;
BEGIN
    o := zenta_ven.pkg_pedido__bloqueia_pedido(p_sequencial_pedido);
    IF o.situacao = 'C' THEN
        RETURN;
    END IF;
    IF p_sequencial_motivo IS NULL OR NOT EXISTS (SELECT 1 FROM zenta_ven.motivo_cancelamento m
                                                   WHERE m.sequencial_motivo_cancelamento = p_sequencial_motivo) THEN
        PERFORM zenta.raise_application_error(-20001, 'Informe o motivo do cancelamento do pedido.');
    END IF;
    SELECT x.numero_pedido, x.sequencial_pedido = o.sequencial_pedido AS proprio INTO v
      FROM zenta_ven.pedido x
     WHERE (x.sequencial_pedido = o.sequencial_pedido OR x.sequencial_pedido_origem = o.sequencial_pedido)
       AND x.situacao <> 'C'
       AND (x.situacao = 'F' OR EXISTS (SELECT 1 FROM zenta_mat.nota_saida n
                                         WHERE n.sequencial_pedido = x.sequencial_pedido AND n.situacao <> 'C'))
     ORDER BY (x.sequencial_pedido = o.sequencial_pedido) DESC, x.sequencial_pedido LIMIT 1;
    IF FOUND THEN
        PERFORM zenta.raise_application_error(-20001,
            CASE WHEN v.proprio THEN format('O pedido %s já foi faturado e não pode ser cancelado.', v.numero_pedido)
                 ELSE format('O pedido %s da distribuição já foi faturado; o pedido %s não pode ser cancelado.',
                             v.numero_pedido, o.numero_pedido) END);
    END IF;
    UPDATE zenta_ven.pedido x
       SET situacao = 'C', data_cancelamento = COALESCE(p_data, zenta.clock_sysdate()),
           sequencial_motivo_cancelamento = p_sequencial_motivo,
           data_alteracao = zenta.clock_sysdate(), usuario_alteracao = upper(session_user::text)
     WHERE (x.sequencial_pedido = o.sequencial_pedido OR x.sequencial_pedido_origem = o.sequencial_pedido)
       AND x.situacao <> 'C';
END
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_pedido__vencimento_titulos(
    p_data_entrega oracle.date, p_sequencial_condicao_pagamento numeric, p_codigo_empresa numeric DEFAULT NULL)
RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT string_agg(to_char(v.dia + CASE extract(isodow FROM v.dia)::int WHEN 6 THEN 2 WHEN 7 THEN 1 ELSE 0 END, 'DD/MM/YYYY'),
                      ', ' ORDER BY pc.numero_parcela)::varchar
      FROM zenta_ven.parcela_condicao pc
      CROSS JOIN LATERAL (SELECT COALESCE(p_data_entrega, zenta.clock_sysdate())::date + pc.dias::int AS dia) v
     WHERE pc.sequencial_condicao_pagamento = p_sequencial_condicao_pagamento
$$;
