-- PKG_CONDICAO_DESCONTO: commercial agreements (discounts agreed for a
-- company, customer, agent, species of charge and payment condition).
--
-- The agreement that applies (ACORDO) is chosen exactly as the order entry
-- chooses it, so the discounts shown and the agreement price agree with it:
-- a row of ZENTA_VEN.CONDICAO_DESCONTO matches when each of its company,
-- customer, agent, species and condition is null or equal to the argument,
-- and its commercial section (null as 0) equals the section asked unless
-- that is 0. Rows of the customer itself come first; then rows of its head
-- office marked INCLUIR_REDE = 1 (the customer whose CGC is the customer's
-- CGC_MATRIZ), which match whatever customer is asked. Among them: company,
-- customer, agent, species, condition, each descending with nulls first.
--
-- The discounts of the agreement, each 0 without one (percentages):
--   DESCONTO_PROMOCIONAL, DESCONTO_PROMOCIONAL_ATE (the most the operator may
--   give, null: no more than the agreed one), DESCONTO_ESPECIAL,
--   DESCONTO_ESPECIAL_ATE, DESCONTO_FINANCEIRO, DESCONTO_FINANCEIRO_ATE;
--   arguments (company, agent, customer, species of charge, payment
--   condition). The _ATE functions return the limit, or the discount itself
--   when the agreement sets no limit.
CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__acordo(
    p_codigo_empresa numeric, p_codigo_cliente numeric, p_codigo_representante numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric, p_id_secao_comercial numeric DEFAULT 0)
RETURNS SETOF zenta_ven.condicao_desconto
LANGUAGE sql STABLE AS $$
    SELECT (x.r).*
      FROM (SELECT cd AS r, 0 AS rede
              FROM zenta_ven.condicao_desconto cd
             WHERE cd.codigo_cliente = p_codigo_cliente OR cd.codigo_cliente IS NULL
            UNION ALL
            SELECT cd, 1
              FROM zenta_ven.condicao_desconto cd
              JOIN zenta_fin.cliente m ON m.codigo_cliente = cd.codigo_cliente
              JOIN zenta_fin.cliente c ON c.cgc_matriz = m.cgc AND c.codigo_cliente = p_codigo_cliente
             WHERE cd.incluir_rede = 1 AND cd.codigo_cliente <> p_codigo_cliente) x
     WHERE ((x.r).codigo_empresa IS NULL OR (x.r).codigo_empresa = p_codigo_empresa)
       AND ((x.r).codigo_representante IS NULL OR (x.r).codigo_representante = p_codigo_representante)
       AND ((x.r).id_especie_cobranca IS NULL OR (x.r).id_especie_cobranca = p_id_especie_cobranca)
       AND ((x.r).sequencial_condicao_pagamento IS NULL OR (x.r).sequencial_condicao_pagamento = p_sequencial_condicao_pagamento)
       AND (COALESCE(p_id_secao_comercial, 0) = 0 OR COALESCE((x.r).id_secao_comercial, 0) = p_id_secao_comercial)
     ORDER BY x.rede, (x.r).codigo_empresa DESC NULLS FIRST, (x.r).codigo_cliente DESC NULLS FIRST,
              (x.r).codigo_representante DESC NULLS FIRST, (x.r).id_especie_cobranca DESC NULLS FIRST,
              (x.r).sequencial_condicao_pagamento DESC NULLS FIRST
     LIMIT 1
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__desconto_promocional(
    p_codigo_empresa numeric, p_codigo_representante numeric, p_codigo_cliente numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT a.desconto_promocional FROM zenta_ven.pkg_condicao_desconto__acordo(p_codigo_empresa, p_codigo_cliente,
                         p_codigo_representante, p_id_especie_cobranca, p_sequencial_condicao_pagamento) a), 0)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__desconto_promocional_ate(
    p_codigo_empresa numeric, p_codigo_representante numeric, p_codigo_cliente numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT COALESCE(a.desconto_promocional_ate, a.desconto_promocional)
                       FROM zenta_ven.pkg_condicao_desconto__acordo(p_codigo_empresa, p_codigo_cliente,
                         p_codigo_representante, p_id_especie_cobranca, p_sequencial_condicao_pagamento) a), 0)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__desconto_especial(
    p_codigo_empresa numeric, p_codigo_representante numeric, p_codigo_cliente numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT a.desconto_especial FROM zenta_ven.pkg_condicao_desconto__acordo(p_codigo_empresa, p_codigo_cliente,
                         p_codigo_representante, p_id_especie_cobranca, p_sequencial_condicao_pagamento) a), 0)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__desconto_especial_ate(
    p_codigo_empresa numeric, p_codigo_representante numeric, p_codigo_cliente numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT COALESCE(a.desconto_especial_ate, a.desconto_especial)
                       FROM zenta_ven.pkg_condicao_desconto__acordo(p_codigo_empresa, p_codigo_cliente,
                         p_codigo_representante, p_id_especie_cobranca, p_sequencial_condicao_pagamento) a), 0)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__desconto_financeiro(
    p_codigo_empresa numeric, p_codigo_representante numeric, p_codigo_cliente numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT a.desconto_financeiro FROM zenta_ven.pkg_condicao_desconto__acordo(p_codigo_empresa, p_codigo_cliente,
                         p_codigo_representante, p_id_especie_cobranca, p_sequencial_condicao_pagamento) a), 0)
$$;

CREATE OR REPLACE FUNCTION zenta_ven.pkg_condicao_desconto__desconto_financeiro_ate(
    p_codigo_empresa numeric, p_codigo_representante numeric, p_codigo_cliente numeric,
    p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT COALESCE(a.desconto_financeiro_ate, a.desconto_financeiro)
                       FROM zenta_ven.pkg_condicao_desconto__acordo(p_codigo_empresa, p_codigo_cliente,
                         p_codigo_representante, p_id_especie_cobranca, p_sequencial_condicao_pagamento) a), 0)
$$;
