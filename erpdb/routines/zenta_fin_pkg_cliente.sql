-- PKG_CLIENTE: the customer's credit figures, names and addresses, and
-- manual blocking.
--
-- Store networks. A customer whose CGC_MATRIZ is set belongs to the network
-- of that head office (the head office carries its own CGC there too) and is
-- judged on the network's figures, unless it is marked
-- IGNORAR_LIMITE_CREDITO_MATRIZ = 1: such a branch is judged alone, and is
-- left out of the network's figures. CLIENTES_REDE(c) lists the customers
-- whose figures count for c: its network, or c alone. The three credit
-- functions below follow it, so that credit − debit − pending orders is the
-- balance of the same customers:
--   LIMITE_CREDITO(C): the head office's LIMITE_CREDITO for a network member
--     (the customer whose CGC is the CGC_MATRIZ; the network shares one
--     limit), else the customer's own; 0 when unset.
--   VALOR_DEBITO(C): what the customers owe today: the open value of their
--     receivable titles (PKG_TITULO_RECEBER.VALOR_ABERTO) and post-dated
--     cheques (PKG_CHEQUE_PRE.VALOR_ABERTO), in every company that takes part
--     in the group's credit (ZENTA_FIS.EMPRESA.PARTICIPA_CREDITO = 1).
--   PEDIDOS_PENDENTES(C, P_CODIGO_EMPRESA, P_SEQUENCIAL_PEDIDO): the value of
--     the customers' orders still to be invoiced (SITUACAO 'E' awaiting
--     approval or 'A' approved), of the company (every company when 0 or
--     null), leaving out the order P_SEQUENCIAL_PEDIDO (the one being typed,
--     whose items the caller counts itself) and orders charged by card
--     (species of type 'CT': the card operator pays them, they take no
--     credit). Each order is valued by PKG_PEDIDO.VALOR_PEDIDO: a unit item
--     at quantity × price, a weight item (or a piece priced by the kilo) at
--     its weight × price, plus the freight charged.
-- MEDIA_DIAS_ATRASO(C, P_TIPO): the customer's average delay in days, over
--   its settled titles (settling day − due day, extended due day when set)
--   and its open titles past due (today − due day), on-time ones counting 0;
--   P_TIPO 'T' titles only, 'C' post-dated cheques only (cleared or returned
--   day − due day), 'A' or null both. Rounded to one decimal; 0 without any.
-- RETORNA_NOME_CLIENTE(C, P_CODIGO_EMPRESA): the name the company shows its
--   customers by: the trade name (razão social when the customer has none)
--   when the company's sales parameter TIPO_NOME_CLIENTE is 'F' or unset, the
--   razão social when it is 'R'.
-- RETORNA_LOCAL_ENTREGA(C, P_SEQUENCIAL_LOCAL_ENTREGA): the delivery address
--   as one line, "Endereço: <street> <number> Bairro: <district> Cidade:
--   <city> UF: <state>", a label left out when its value is empty; of the
--   delivery place (headed by its code and " - ") when one is given and
--   belongs to the customer, else the customer's main address.
--
-- BLOQUEIO_DESBLOQUEIO_MANUAL(P_CODIGO_CLIENTE, P_MOTIVO, P_TIPO_MOTIVO, P_TIPO,
--                             P_SEQUENCIAL_SITUACAO_ANTERIOR, P_CODIGO_EMPRESA)
-- blocks (P_TIPO 'B') or releases ('D') a customer by hand:
--   * a row of ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE is written with the next
--     key of ZENTA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE, the server clock, the
--     login user (upper case), the reason and its kind, the company, and the
--     previous situation: P_SEQUENCIAL_SITUACAO_ANTERIOR, or the customer's
--     situation before the call when that is null or 0. The latest row (latest
--     DATA, then highest key) is what the order entry reads as the customer's
--     blocking state, and keys grow with time, so the row written last decides.
--   * blocking moves a customer whose credit situation does not block sales to
--     the first situation that does (lowest key with BLOQUEIA_VENDA = 1), so
--     the call queue and the finance windows show the block too;
--   * releasing moves a customer whose situation blocks sales back to the
--     situation recorded as previous on its latest block, when that one does
--     not block sales (a customer sent to legal collection by the finance
--     department keeps that situation: only the block is lifted).
-- Refusals (-20001): a type other than 'B' or 'D', an empty reason, an
-- unknown customer.
CREATE OR REPLACE PROCEDURE zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(
    p_codigo_cliente numeric, p_motivo varchar, p_tipo_motivo numeric, p_tipo varchar,
    p_sequencial_situacao_anterior numeric, p_codigo_empresa numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    v_tipo      varchar := upper(trim(p_tipo));
    v_situacao  numeric;
    v_bloqueia  numeric;
    v_nova      numeric;
BEGIN
    IF v_tipo IS NULL OR v_tipo NOT IN ('B', 'D') THEN
        PERFORM zenta.raise_application_error(-20001,
            format('Tipo de bloqueio inválido (%s): informe B para bloquear ou D para desbloquear.', COALESCE(p_tipo, 'vazio')));
    END IF;
    IF NULLIF(trim(p_motivo), '') IS NULL THEN
        PERFORM zenta.raise_application_error(-20001, 'Informe o motivo do bloqueio/desbloqueio do cliente.');
    END IF;
    SELECT c.sequencial_situacao_cliente, s.bloqueia_venda
      INTO v_situacao, v_bloqueia
      FROM zenta_fin.cliente c
      JOIN zenta_fin.situacao_cliente s ON s.sequencial_situacao_cliente = c.sequencial_situacao_cliente
     WHERE c.codigo_cliente = p_codigo_cliente
       FOR UPDATE OF c;
    IF NOT FOUND THEN
        PERFORM zenta.raise_application_error(-20001, format('Cliente %s não encontrado.', COALESCE(p_codigo_cliente::text, 'vazio')));
    END IF;

    IF v_tipo = 'B' AND v_bloqueia = 0 THEN
        SELECT min(s.sequencial_situacao_cliente) INTO v_nova
          FROM zenta_fin.situacao_cliente s WHERE s.bloqueia_venda = 1;
    ELSIF v_tipo = 'D' AND v_bloqueia = 1 THEN
        SELECT h.sequencial_situacao_anterior INTO v_nova
          FROM zenta_fin.historico_bloqueio_cliente h
          JOIN zenta_fin.situacao_cliente s ON s.sequencial_situacao_cliente = h.sequencial_situacao_anterior
         WHERE h.codigo_cliente = p_codigo_cliente AND h.tipo = 'B' AND s.bloqueia_venda = 0
         ORDER BY h.data DESC, h.id_historico_bloqueio DESC
         LIMIT 1;
    END IF;

    INSERT INTO zenta_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo, motivo,
           tipo_motivo, usuario, sequencial_situacao_anterior, codigo_empresa)
    VALUES (nextval('zenta_fin.sq_historico_bloqueio_cliente'), p_codigo_cliente, zenta.clock_sysdate(), v_tipo,
            left(trim(p_motivo), 200), p_tipo_motivo, upper(session_user::text),
            COALESCE(NULLIF(p_sequencial_situacao_anterior, 0), v_situacao), p_codigo_empresa);

    IF v_nova IS NOT NULL AND v_nova <> v_situacao THEN
        UPDATE zenta_fin.cliente SET sequencial_situacao_cliente = v_nova WHERE codigo_cliente = p_codigo_cliente;
    END IF;
END
$$;

-- The bodies below call routines of files loaded later.
SET check_function_bodies = off;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__clientes_rede(p_codigo_cliente numeric)
RETURNS SETOF numeric
LANGUAGE sql STABLE AS $$
    SELECT c.codigo_cliente FROM zenta_fin.cliente c WHERE c.codigo_cliente = p_codigo_cliente
    UNION
    SELECT m.codigo_cliente
      FROM zenta_fin.cliente c
      JOIN zenta_fin.cliente m ON m.cgc_matriz = c.cgc_matriz
     WHERE c.codigo_cliente = p_codigo_cliente
       AND COALESCE(c.ignorar_limite_credito_matriz, 0) <> 1
       AND COALESCE(m.ignorar_limite_credito_matriz, 0) <> 1
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__limite_credito(p_codigo_cliente numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(
             CASE WHEN c.cgc_matriz IS NOT NULL AND COALESCE(c.ignorar_limite_credito_matriz, 0) <> 1
                  THEN COALESCE((SELECT m.limite_credito FROM zenta_fin.cliente m
                                  WHERE m.cgc = c.cgc_matriz
                                  ORDER BY (m.cgc_matriz = m.cgc) DESC, m.codigo_cliente LIMIT 1),
                                c.limite_credito)
                  ELSE c.limite_credito END, 0)
      FROM (SELECT NULL) one
      LEFT JOIN zenta_fin.cliente c ON c.codigo_cliente = p_codigo_cliente
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__valor_debito(p_codigo_cliente numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    WITH rede AS (SELECT zenta_fin.pkg_cliente__clientes_rede(p_codigo_cliente) AS codigo_cliente),
         hoje AS (SELECT zenta.clock_sysdate() AS d)
    SELECT COALESCE((SELECT sum(zenta_fin.pkg_titulo_receber__valor_aberto_em(t, hoje.d))
                       FROM zenta_fin.titulo_receber t
                       JOIN zenta_fis.empresa e ON e.codigo_empresa = t.codigo_empresa AND e.participa_credito = 1, hoje
                      WHERE t.codigo_cliente IN (SELECT codigo_cliente FROM rede)), 0)
         + COALESCE((SELECT sum(zenta_fin.pkg_cheque_pre__valor_aberto_em(ch, hoje.d))
                       FROM zenta_fin.cheque_pre ch
                       JOIN zenta_fis.empresa e ON e.codigo_empresa = ch.codigo_empresa AND e.participa_credito = 1, hoje
                      WHERE ch.codigo_cliente IN (SELECT codigo_cliente FROM rede)), 0)
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__pedidos_pendentes(
    p_codigo_cliente numeric, p_codigo_empresa numeric DEFAULT 0, p_sequencial_pedido numeric DEFAULT 0)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT round(COALESCE(sum(zenta_ven.pkg_item_pedido__valor(i, pr)), 0)
           + COALESCE((SELECT sum(pe.valor_frete)
                         FROM zenta_ven.pedido pe
                         LEFT JOIN zenta_fin.especie_cobranca ec ON ec.id_especie_cobranca = pe.id_especie_cobranca
                        WHERE pe.codigo_cliente IN (SELECT zenta_fin.pkg_cliente__clientes_rede(p_codigo_cliente))
                          AND pe.situacao IN ('E', 'A') AND pe.sequencial_pedido > 0
                          AND pe.sequencial_pedido <> COALESCE(p_sequencial_pedido, 0)
                          AND (COALESCE(p_codigo_empresa, 0) = 0 OR pe.codigo_empresa = p_codigo_empresa)
                          AND COALESCE(ec.tipo, ' ') <> 'CT'
                          AND pe.cobrar_frete_venda = 1), 0), 2)
      FROM zenta_ven.pedido pe
      LEFT JOIN zenta_fin.especie_cobranca ec ON ec.id_especie_cobranca = pe.id_especie_cobranca
      JOIN zenta_ven.item_pedido i ON i.sequencial_pedido = pe.sequencial_pedido
      JOIN zenta_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
     WHERE pe.codigo_cliente IN (SELECT zenta_fin.pkg_cliente__clientes_rede(p_codigo_cliente))
       AND pe.situacao IN ('E', 'A') AND pe.sequencial_pedido > 0
       AND pe.sequencial_pedido <> COALESCE(p_sequencial_pedido, 0)
       AND (COALESCE(p_codigo_empresa, 0) = 0 OR pe.codigo_empresa = p_codigo_empresa)
       AND COALESCE(ec.tipo, ' ') <> 'CT'
       AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__media_dias_atraso(p_codigo_cliente numeric, p_tipo varchar DEFAULT 'A')
RETURNS numeric
LANGUAGE sql STABLE AS $$
    WITH hoje AS (SELECT zenta.clock_sysdate()::date AS d),
    atrasos AS (
        SELECT GREATEST(COALESCE(t.data_baixa::date, hoje.d)
                        - COALESCE(t.data_vencimento_prorrogada, t.data_vencimento)::date, 0) AS dias
          FROM zenta_fin.titulo_receber t, hoje
         WHERE t.codigo_cliente = p_codigo_cliente
           AND COALESCE(upper(p_tipo), 'A') IN ('A', 'T')
           AND t.situacao <> 'C'
           AND (t.data_baixa IS NOT NULL OR COALESCE(t.data_vencimento_prorrogada, t.data_vencimento)::date < hoje.d)
        UNION ALL
        SELECT GREATEST(COALESCE(ch.data_baixa, ch.data_devolucao, hoje.d)::date - ch.data_vencimento::date, 0)
          FROM zenta_fin.cheque_pre ch, hoje
         WHERE ch.codigo_cliente = p_codigo_cliente
           AND COALESCE(upper(p_tipo), 'A') IN ('A', 'C')
           AND (ch.data_baixa IS NOT NULL OR ch.data_devolucao IS NOT NULL OR ch.data_vencimento::date < hoje.d)
    )
    SELECT COALESCE(round(avg(dias), 1), 0) FROM atrasos
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__retorna_nome_cliente(p_codigo_cliente numeric, p_codigo_empresa numeric DEFAULT NULL)
RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT (CASE WHEN (SELECT p.tipo_nome_cliente FROM zenta_ven.parametros p WHERE p.codigo_empresa = p_codigo_empresa) = 'R'
                 THEN c.razao_social
                 ELSE COALESCE(NULLIF(trim(c.nome_fantazia), ''), c.razao_social) END)::varchar
      FROM zenta_fin.cliente c
     WHERE c.codigo_cliente = p_codigo_cliente
$$;

-- "Endereço: a n Bairro: b Cidade: c UF: u", labels of empty values left out.
CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__formata_endereco(
    p_endereco varchar, p_numero varchar, p_bairro varchar, p_cidade varchar, p_uf varchar)
RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT NULLIF(concat_ws(' ',
             'Endereço: ' || NULLIF(trim(concat_ws(' ', NULLIF(trim(p_endereco), ''), NULLIF(trim(p_numero), ''))), ''),
             'Bairro: ' || NULLIF(trim(p_bairro), ''),
             'Cidade: ' || NULLIF(trim(p_cidade), ''),
             'UF: ' || NULLIF(trim(p_uf), '')), '')::varchar
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cliente__retorna_local_entrega(
    p_codigo_cliente numeric, p_sequencial_local_entrega numeric DEFAULT NULL)
RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(
             (SELECT (COALESCE(NULLIF(trim(le.codigo_local), '') || ' - ', '')
                      || COALESCE(zenta_fin.pkg_cliente__formata_endereco(le.endereco, NULL, le.bairro,
                                      COALESCE(ci.descricao, le.cidade), COALESCE(ci.uf, le.uf)), ''))::varchar
                FROM zenta_fin.local_entrega le
                LEFT JOIN zenta_fin.cidade ci ON ci.codigo_cidade = le.codigo_cidade
               WHERE le.sequencial_local_entrega = p_sequencial_local_entrega
                 AND le.codigo_cliente = p_codigo_cliente),
             (SELECT zenta_fin.pkg_cliente__formata_endereco(c.endereco, c.numero, c.bairro,
                         COALESCE(ci.descricao, c.cidade), COALESCE(ci.uf, c.uf))
                FROM zenta_fin.cliente c
                LEFT JOIN zenta_fin.cidade ci ON ci.codigo_cidade = c.codigo_cidade
               WHERE c.codigo_cliente = p_codigo_cliente))
$$;
