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
LANGUAGE plpgsql AS $$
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
LANGUAGE plpgsql AS $$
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
