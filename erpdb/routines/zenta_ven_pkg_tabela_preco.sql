-- PKG_TABELA_PRECO: the price of one product on a price table for an order.
--
-- PPL_TABELA_PRECO(SEQ_TABELA_PRECO, SEQ_PRODUTO, CODIGO_EMPRESA, CODIGO_CLIENTE,
--   SEQ_CONDICAO_PAGAMENTO, DATA, SEQUENCIAL_LINHA, SEQUENCIAL_REGIAO_VENDA,
--   CODIGO_REPRESENTANTE, SEQ_ESPECIE_COBRANCA, ID_SECAO_COMERCIAL, PESO,
--   QUANTIDADE_PREVISTA, SEQUENCIAL_ITEM_PEDIDO, ID_CAMPANHA_FIFO)
-- returns exactly one row. Prices have 4 decimals.
--
-- The table's row of the product: on a 'CO' table the row of the payment
-- condition (else its row without condition); on other tables the row without
-- condition.
-- Table price (PRECO_TABELA), minimum (PRECO_MINIMO_TABELA) and maximum
-- (PRECO_MAXIMO), as the catalogue prices them:
--   * on a 'CA' table the condition's increase (TABELA_PRECO_CONDICAO of the
--     product's line, else the table-wide one): percentage rule 'P' (or null)
--     x + x × ACRESCIMO ÷ 100 rounded to PRECISAO decimals, value rule x +
--     ACRESCIMO; none without a rule, a null increase or a FIFO campaign;
--   * then the discount granted: × (100 − DESCONTO_CONCEDIDO) ÷ 100;
--   * on a table whose prices vary with the quantity sold
--     (VARIACAO_UNIDADE_VENDIDA = 1) and a QUANTIDADE_PREVISTA above 0, the
--     band of that quantity (the first band FAIXAn at or above it, else the
--     last band) adds its VLR_DESCONTO_FAIXAn to the price and to the
--     minimum before the discount granted;
--   * the minimum is PRECO_MINIMO of the row (the price when unset), the
--     maximum PRECO_MAXIMO of the row, or the price plus 50% when unset: a
--     sellable product always has a maximum, never below its price.
-- PRECO_PROMOCAO: the agent's promotion in force on DATA for the table and
--   product (PKG_PROMOCAO.PPL_PROMOCAO_REPRESENTANTE), 0 without one.
-- PRECO_MINIMO: the table minimum, lowered to the promotional price while a
--   promotion lasts (a promotion may be sold at its price).
-- PRECO_FIFO: with ID_CAMPANHA_FIFO above 0, the campaign's price of the
--   product when the campaign is in force on DATA, belongs to the company and
--   is linked to the table; else 0.
-- PRECO_ACORDO: the price under the commercial agreement that applies
--   (PKG_CONDICAO_DESCONTO.ACORDO): when it adds its discount to the price
--   (financial discount above 0: DESCONTO_FINANCEIRO_ACRESCIDO, else
--   DESCONTO_INSTRUCAO_ACRESCIDO; with a campaign DESCONTO_ACRESCIDO_FIFO),
--   TRUNC(price + price × discount ÷ 100, 4); otherwise the table price. The
--   maximum is never below it.
-- PRECO_LIBERADO: a price released by a supervisor for the item; this
--   installation keeps no price releases, so 0 (the table rules apply).
-- PESO_MINIMO_NEGOCIADO: the weight the prices were asked for (PESO,
--   3 decimals), 0 when none.
-- Base table (the table's TABELA_PRECO_BASE): TABELA_PRECO_BASE (0 when
--   none), NUMERO_TABELA_BASE, SEQUENCIAL_PRODUTO_BASE (the product when the
--   base table prices it, else null) and PRECO_BASE (its price there, by the
--   same rules).
-- VENDA_LIBERADA is 1 when the product may be sold: the table exists, is
--   not cancelled, is not blocked (its latest release row is not 'B'), is in
--   force on DATA, belongs to the company (or to none), and prices the active
--   product above 0, whose material is not blocked (latest
--   HISTORICO_BLOQUEIO_MATERIAL row not 'B'). Otherwise 0, with the prices
--   found (0 when the table has no row for the product).
-- Nothing of the session is read: company, agent and date come as arguments.

-- Price of a table row: the condition rule (unless a campaign is chosen),
-- the band's discount, and the discount granted.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_tabela_preco__aplica_regra(
    p_valor numeric, p_acrescimo numeric, p_tipo_regra varchar, p_precisao numeric,
    p_desconto_faixa numeric, p_desconto_concedido numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT round((CASE WHEN p_acrescimo IS NULL THEN p_valor
                       WHEN COALESCE(p_tipo_regra, 'P') = 'P' THEN round(p_valor + p_valor * p_acrescimo / 100, COALESCE(p_precisao, 2)::int)
                       ELSE round(p_valor + p_acrescimo, 4) END
                  + COALESCE(p_desconto_faixa, 0))
                 * (100 - COALESCE(p_desconto_concedido, 0)) / 100, 4)
$$;

-- The priced row of a product on a table for a condition, quantity and
-- campaign: price, minimum and maximum (see the header).
CREATE OR REPLACE FUNCTION zenta_ven.pkg_tabela_preco__preco_item(
    p_seq_tabela_preco numeric, p_seq_produto numeric, p_seq_condicao_pagamento numeric,
    p_sequencial_linha numeric, p_quantidade numeric, p_id_campanha_fifo numeric,
    OUT encontrado boolean, OUT preco numeric, OUT preco_minimo numeric, OUT preco_maximo numeric)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    t   zenta_ven.tabela_preco;
    ip  zenta_ven.item_preco;
    r   zenta_ven.tabela_preco_condicao;
    v_faixa numeric;
    v_linha numeric;
BEGIN
    encontrado := false; preco := 0; preco_minimo := 0; preco_maximo := 0;
    SELECT * INTO t FROM zenta_ven.tabela_preco x WHERE x.sequencial_tabela_preco = p_seq_tabela_preco;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT * INTO ip FROM zenta_ven.item_preco x
     WHERE x.sequencial_tabela_preco = p_seq_tabela_preco AND x.sequencial_produto = p_seq_produto
       AND (x.sequencial_condicao_pagamento IS NULL
            OR (t.tipo_preco = 'CO' AND x.sequencial_condicao_pagamento = p_seq_condicao_pagamento))
     ORDER BY x.sequencial_condicao_pagamento NULLS LAST
     LIMIT 1;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    encontrado := true;
    IF t.tipo_preco = 'CA' AND COALESCE(p_id_campanha_fifo, 0) = 0 THEN
        v_linha := COALESCE(NULLIF(p_sequencial_linha, 0),
                            (SELECT pr.sequencial_linha FROM zenta_ven.produto pr WHERE pr.sequencial_produto = p_seq_produto));
        SELECT * INTO r FROM zenta_ven.tabela_preco_condicao x
         WHERE x.sequencial_tabela_preco = p_seq_tabela_preco
           AND x.sequencial_condicao_pagamento = p_seq_condicao_pagamento
           AND (x.sequencial_linha = v_linha OR x.sequencial_linha IS NULL)
         ORDER BY x.sequencial_linha NULLS LAST
         LIMIT 1;
    END IF;
    IF t.variacao_unidade_vendida = 1 AND COALESCE(p_quantidade, 0) > 0 AND ip.faixa1 IS NOT NULL THEN
        v_faixa := CASE
            WHEN p_quantidade <= ip.faixa1 OR ip.faixa2 IS NULL THEN ip.vlr_desconto_faixa
            WHEN p_quantidade <= ip.faixa2 OR ip.faixa3 IS NULL THEN ip.vlr_desconto_faixa2
            WHEN p_quantidade <= ip.faixa3 OR ip.faixa4 IS NULL THEN ip.vlr_desconto_faixa3
            WHEN p_quantidade <= ip.faixa4 OR ip.faixa5 IS NULL THEN ip.vlr_desconto_faixa4
            WHEN p_quantidade <= ip.faixa5 OR ip.faixa6 IS NULL THEN ip.vlr_desconto_faixa5
            ELSE ip.vlr_desconto_faixa6 END;
    END IF;
    preco := zenta_ven.pkg_tabela_preco__aplica_regra(ip.preco, r.acrescimo, r.tipo_regra, r.precisao,
                                                      v_faixa, ip.desconto_concedido);
    preco_minimo := zenta_ven.pkg_tabela_preco__aplica_regra(COALESCE(ip.preco_minimo, ip.preco), r.acrescimo, r.tipo_regra,
                                                             r.precisao, v_faixa, ip.desconto_concedido);
    preco_maximo := GREATEST(zenta_ven.pkg_tabela_preco__aplica_regra(COALESCE(ip.preco_maximo, ip.preco * 1.5), r.acrescimo,
                                                                      r.tipo_regra, r.precisao, NULL, ip.desconto_concedido),
                             preco);
END
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_tabela_preco__ppl_tabela_preco(
    seq_tabela_preco numeric, seq_produto numeric, codigo_empresa numeric, codigo_cliente numeric,
    seq_condicao_pagamento numeric, data oracle.date, sequencial_linha numeric, sequencial_regiao_venda numeric,
    codigo_representante numeric, seq_especie_cobranca numeric, id_secao_comercial numeric, peso numeric,
    quantidade_prevista numeric, sequencial_item_pedido numeric, id_campanha_fifo numeric)
RETURNS TABLE (
    venda_liberada          numeric,
    preco_tabela            numeric,
    preco_liberado          numeric,
    preco_acordo            numeric,
    preco_minimo            numeric,
    preco_minimo_tabela     numeric,
    preco_maximo            numeric,
    preco_promocao          numeric,
    preco_fifo              numeric,
    peso_minimo_negociado   numeric,
    tabela_preco_base       numeric,
    sequencial_produto_base numeric,
    numero_tabela_base      numeric,
    preco_base              numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_variable
DECLARE
    v_dia      date := COALESCE(data, zenta.clock_sysdate())::date;
    v_campanha numeric := COALESCE(id_campanha_fifo, 0);
    t          zenta_ven.tabela_preco;
    bt         zenta_ven.tabela_preco;
    p          record;
    b          record;
    a          zenta_ven.condicao_desconto;
    v_valor    numeric;
    v_acrescer numeric;
BEGIN
    SELECT * INTO t FROM zenta_ven.tabela_preco x WHERE x.sequencial_tabela_preco = seq_tabela_preco;
    p := zenta_ven.pkg_tabela_preco__preco_item(seq_tabela_preco, seq_produto, seq_condicao_pagamento,
                                                sequencial_linha, quantidade_prevista, v_campanha);
    preco_tabela := p.preco;
    preco_minimo_tabela := p.preco_minimo;
    preco_maximo := p.preco_maximo;
    preco_liberado := 0;
    peso_minimo_negociado := GREATEST(round(COALESCE(peso, 0), 3), 0);

    preco_promocao := COALESCE((SELECT pp.preco_promocional
                                  FROM zenta_ven.pkg_promocao__ppl_promocao_representante(codigo_representante, v_dia::oracle.date) pp
                                 WHERE pp.sequencial_tabela_preco = seq_tabela_preco AND pp.sequencial_produto = seq_produto), 0);
    preco_minimo := CASE WHEN preco_promocao > 0 THEN LEAST(preco_minimo_tabela, preco_promocao) ELSE preco_minimo_tabela END;

    preco_fifo := 0;
    IF v_campanha > 0 THEN
        preco_fifo := COALESCE((SELECT icf.preco_promocao
                                  FROM zenta_ven.campanha_fifo cf
                                  JOIN zenta_ven.campanha_fifo_tabela_preco cft ON cft.id_campanha_fifo = cf.id_campanha_fifo
                                                                               AND cft.sequencial_tabela_preco = seq_tabela_preco
                                  JOIN zenta_ven.item_campanha_fifo icf ON icf.id_campanha_fifo = cf.id_campanha_fifo
                                                                       AND icf.sequencial_produto = seq_produto
                                 WHERE cf.id_campanha_fifo = v_campanha
                                   AND cf.codigo_empresa = codigo_empresa
                                   AND v_dia BETWEEN cf.data_vigencia_inicial::date AND cf.data_vigencia_final::date), 0);
    END IF;

    SELECT * INTO a FROM zenta_ven.pkg_condicao_desconto__acordo(codigo_empresa, codigo_cliente, codigo_representante,
                                                                 seq_especie_cobranca, seq_condicao_pagamento,
                                                                 COALESCE(id_secao_comercial, 0));
    IF FOUND THEN
        v_valor := CASE WHEN COALESCE(a.desconto_financeiro, 0) > 0 THEN a.desconto_financeiro ELSE COALESCE(a.desconto_instrucao, 0) END;
        v_acrescer := CASE WHEN v_campanha > 0 THEN COALESCE(a.desconto_acrescido_fifo, 0)
                           WHEN COALESCE(a.desconto_financeiro, 0) > 0 THEN COALESCE(a.desconto_financeiro_acrescido, 0)
                           ELSE COALESCE(a.desconto_instrucao_acrescido, 0) END;
    END IF;
    preco_acordo := CASE WHEN v_acrescer = 1 THEN trunc(preco_tabela + preco_tabela * v_valor / 100, 4) ELSE preco_tabela END;
    preco_maximo := GREATEST(preco_maximo, preco_acordo);

    tabela_preco_base := COALESCE(t.tabela_preco_base, 0);
    IF tabela_preco_base <> 0 THEN
        SELECT * INTO bt FROM zenta_ven.tabela_preco x WHERE x.sequencial_tabela_preco = t.tabela_preco_base;
        numero_tabela_base := bt.numero_tabela;
        b := zenta_ven.pkg_tabela_preco__preco_item(t.tabela_preco_base, seq_produto, seq_condicao_pagamento,
                                                    sequencial_linha, quantidade_prevista, v_campanha);
        sequencial_produto_base := CASE WHEN b.encontrado THEN seq_produto END;
        preco_base := b.preco;
    ELSE
        preco_base := 0;
    END IF;

    venda_liberada := CASE WHEN p.encontrado AND p.preco > 0
                            AND t.cancelado = 0
                            AND (t.codigo_empresa IS NULL OR t.codigo_empresa = codigo_empresa)
                            AND (t.data_vigencia_inicial IS NULL OR t.data_vigencia_inicial::date <= v_dia)
                            AND (t.data_vigencia_final IS NULL OR t.data_vigencia_final::date >= v_dia)
                            AND COALESCE((SELECT o.situacao FROM zenta_ven.ocorrencia_tabela_preco o
                                           WHERE o.sequencial_tabela_preco = t.sequencial_tabela_preco
                                           ORDER BY o.data DESC, o.id_ocorrencia_tabela_preco DESC LIMIT 1), 'L') <> 'B'
                            AND EXISTS (SELECT 1 FROM zenta_ven.produto pr
                                         WHERE pr.sequencial_produto = seq_produto AND pr.ativo = 1
                                           AND COALESCE((SELECT h.tipo FROM zenta_mat.historico_bloqueio_material h
                                                          WHERE h.codigo_material = pr.codigo_material
                                                          ORDER BY h.id_historico_bloqueio_material DESC LIMIT 1), 'D') <> 'B')
                       THEN 1 ELSE 0 END;
    RETURN NEXT;
END
$$;
