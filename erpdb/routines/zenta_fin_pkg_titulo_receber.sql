-- PKG_TITULO_RECEBER: receivable titles.
--
-- VALOR_ABERTO(P_SEQUENCIAL_TITULO_RECEBER, P_DATA): what is still owed on
-- the title at the date (today, the server clock, when null): nothing for a
-- cancelled title (SITUACAO 'C') or one issued after the date; the whole
-- value (plus interest charged, VALOR_JUROS) less what was received
-- (VALOR_RECEBIDO) when it was settled (DATA_BAIXA) on or before the date,
-- or recorded without a settling date (a partial payment); never below 0.
-- A title settled after the date was still open on it. Null for an unknown
-- title.
CREATE OR REPLACE FUNCTION zenta_fin.pkg_titulo_receber__valor_aberto_em(t zenta_fin.titulo_receber, p_data oracle.date)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN t.situacao = 'C' OR t.data_emissao::date > p_data::date THEN 0
                ELSE GREATEST(t.valor + COALESCE(t.valor_juros, 0)
                              - CASE WHEN t.data_baixa IS NULL OR t.data_baixa <= p_data
                                     THEN COALESCE(t.valor_recebido, 0) ELSE 0 END, 0) END
$$;

CREATE OR REPLACE FUNCTION zenta_fin.pkg_titulo_receber__valor_aberto(
    p_sequencial_titulo_receber numeric, p_data oracle.date DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT zenta_fin.pkg_titulo_receber__valor_aberto_em(t, COALESCE(p_data, zenta.clock_sysdate()))
      FROM zenta_fin.titulo_receber t
     WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber
$$;
