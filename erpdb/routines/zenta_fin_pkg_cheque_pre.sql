-- PKG_CHEQUE_PRE: post-dated cheques received from customers.
--
-- VALOR_ABERTO(P_ID_CHEQUE_PRE, P_DATA): what the cheque still owes at the
-- date (today, the server clock, when null): nothing for a cheque received
-- after the date; its value less what was received (VALOR_RECEBIDO) once it
-- was cleared (DATA_BAIXA) on or before the date; the whole value while it
-- waits for its day or after it came back unpaid (DATA_DEVOLUCAO), until it
-- is settled. Never below 0; null for an unknown cheque.
CREATE OR REPLACE FUNCTION zenta_fin.pkg_cheque_pre__valor_aberto_em(ch zenta_fin.cheque_pre, p_data oracle.date)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN ch.data_emissao::date > p_data::date THEN 0
                WHEN ch.data_baixa IS NOT NULL AND ch.data_baixa <= p_data
                     THEN GREATEST(ch.valor - COALESCE(ch.valor_recebido, ch.valor), 0)
                ELSE ch.valor END
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_cheque_pre__valor_aberto(p_id_cheque_pre numeric, p_data oracle.date DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT zenta_fin.pkg_cheque_pre__valor_aberto_em(ch, COALESCE(p_data, zenta.clock_sysdate()))
      FROM zenta_fin.cheque_pre ch
     WHERE ch.id_cheque_pre = p_id_cheque_pre
$$;
