-- PKG_ESPECIE_COBRANCA: kind of charge (how an order is charged).
--
-- ESPECIE_COBRANCA_PERMITIDA(P_ID_ESPECIE_COBRANCA, P_SEQUENCIAL_CONDICAO_PAGAMENTO)
-- is 1 when the kind may charge an order with that payment condition,
-- else 0:
--   * the kind must exist and be active;
--   * a payment condition given (above 0) must exist and be active;
--   * cash on delivery (TIPO 'DI') only with a cash condition (every
--     instalment at 0 days);
--   * post-dated cheques (TIPO 'CH') only with a term condition (an
--     instalment after 0 days);
--   * any other kind with any condition.
-- Without a condition (0 or null) only the kind itself is checked.
CREATE OR REPLACE FUNCTION zenta_fin.pkg_especie_cobranca__especie_cobranca_permitida(
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE
             WHEN ec.id_especie_cobranca IS NULL OR ec.ativo <> 1 THEN 0
             WHEN COALESCE(p_sequencial_condicao_pagamento, 0) = 0 THEN 1
             WHEN cp.sequencial_condicao_pagamento IS NULL OR cp.ativo <> 1 THEN 0
             WHEN ec.tipo = 'DI' AND EXISTS (SELECT 1 FROM zenta_ven.parcela_condicao pc
                                              WHERE pc.sequencial_condicao_pagamento = cp.sequencial_condicao_pagamento
                                                AND pc.dias > 0) THEN 0
             WHEN ec.tipo = 'CH' AND NOT EXISTS (SELECT 1 FROM zenta_ven.parcela_condicao pc
                                                  WHERE pc.sequencial_condicao_pagamento = cp.sequencial_condicao_pagamento
                                                    AND pc.dias > 0) THEN 0
             ELSE 1 END::numeric
      FROM (SELECT NULL) one
      LEFT JOIN zenta_fin.especie_cobranca ec ON ec.id_especie_cobranca = p_id_especie_cobranca
      LEFT JOIN zenta_ven.condicao_pagamento cp ON cp.sequencial_condicao_pagamento = p_sequencial_condicao_pagamento
$$;
