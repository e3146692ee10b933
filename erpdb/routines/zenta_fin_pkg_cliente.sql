-- PKG_CLIENTE: customer blocking and, further down, the customer's credit
-- figures.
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
LANGUAGE plpgsql AS $$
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
