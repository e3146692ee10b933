-- PKG_AGENDA_CALLCENTER: the call queue of the telemarketing workbench.
--
-- PPL_CLIENTES_TELEMARKETING(MEUS_CLIENTES, P_TIPO_VISUALIZACAO, P_DATA_INICIO_SEMANA)
-- returns one row per customer the operator may have to call, for the
-- connection's current company (PKG_ZENTA.GET_EMPRESA) and the week that
-- starts on P_DATA_INICIO_SEMANA (a Monday; the week shown runs from the
-- Sunday before it to the Saturday after it). "Today" is the server clock.
--
-- Customers of the queue:
--   MEUS_CLIENTES = 1: the customers linked (ZENTA_FIN.CLIENTE_REPRESENTANTE,
--     link not ended) to the operator's agent, plus the customers with a
--     pending schedule of the company in the operator's agent's name;
--   MEUS_CLIENTES = 0: the customers linked to any agent whose employee
--     record belongs to the company, plus every customer with a pending
--     schedule of the company.
--   The operator's agent is the agent whose entity is the entity of the
--   employee record (ZENTA_RH.FUNCIONARIO) whose user name is the login.
--   Customers whose entity is inactive are left out.
--   P_TIPO_VISUALIZACAO 'A' leaves out the customers with nothing to do
--   (code 'N'); any other value ('T') lists them too.
--
-- The code of each customer (first rule that holds):
--   'M'  served today (a service record started today) and an order of the
--        company issued today, closed and not cancelled: a sale in a call;
--   'Z'  an order issued today that is still open (not closed, not cancelled):
--        a sale being typed;
--   'X'  a closed order issued today without a service record today: a sale
--        made outside the call centre;
--   'L'  served today without an order: served without a sale;
--   'B'  a pending schedule (no service record refers to it) before today,
--        not older than the company's DIAS_ATRASO_AGENDA (7 when unset):
--        a late call;
--   'A'  a pending schedule from today to the end of the week shown;
--   'C'  no pending schedule, but one of the customer's purchase weekdays
--        (COMPRA_SEG .. COMPRA_SAB) falls from today to the end of the week
--        shown: the call of the purchase day, at the purchase time;
--   'N'  none of the above: no schedule.
--
-- DATA_AGENDA is the pending schedule (A, B), the purchase day with its time
-- (C), the schedule that was served today or, without one, the start of
-- today's service (L, M, Z with a service), and null otherwise (N, X, Z
-- without a service). DATA_ATENDIMENTO is the start of today's service.
-- ID_AGENDA_CALLCENTER is the pending schedule, or the one served today.
-- ID_AGENTE_VENDAS is the agent of the pending schedule, else the operator's
-- agent when the customer is linked to it, else the customer's first active
-- agent. STATUS is 'Bloqueado' when the customer's credit situation blocks
-- sales, 'Liberado' otherwise. MEU_CLIENTE is 1 for the customers linked to
-- the operator's agent (or with a pending schedule in its name).
CREATE OR REPLACE FUNCTION zenta_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(
    meus_clientes numeric, p_tipo_visualizacao varchar, p_data_inicio_semana oracle.date)
RETURNS TABLE (
    tipo                        varchar,
    data_agenda                 oracle.date,
    data_agenda_ordenacao       oracle.date,
    hora_agenda                 varchar,
    data_atendimento            oracle.date,
    id_agente_agenda            numeric,
    nome_agente_agenda          varchar,
    id_agenda_callcenter        numeric,
    codigo_cliente              numeric,
    nome_fantasia               varchar,
    razao_social                varchar,
    id_agente_vendas            numeric,
    nome_contato                varchar,
    telefone                    varchar,
    cgc_matriz                  varchar,
    cgc                         varchar,
    id_entidade                 numeric,
    sequencial_regiao_venda     numeric,
    desc_tipo_cliente           varchar,
    desc_regiao_venda           varchar,
    desc_cidade                 varchar,
    limite_credito              numeric,
    ultima_compra               oracle.date,
    codigo_agente_ultima_compra numeric,
    nome_agente_ultima_compra   varchar,
    dias_ultima_compra          numeric,
    status                      varchar,
    meu_cliente                 numeric)
-- How it reads: with MEUS_CLIENTES = 1 the customers that can be the
-- operator's (linked to the operator's agent, or with a schedule of the
-- company in its name within the window) are found first by the agent's key,
-- and every other table is read by those customers' keys, so the queue costs
-- what the agent's own rows cost, not the company's size. Otherwise the
-- whole company is read. Each call is planned with its own values (the two
-- cases need different plans), and never compiled: a short query over many
-- rows costs less to run than to compile.
LANGUAGE plpgsql STABLE SET jit = off SET plan_cache_mode = force_custom_plan AS $$
#variable_conflict use_column
DECLARE
    v_hoje       date := zenta.clock_sysdate()::date;
    v_empresa    numeric := COALESCE(zenta.pkg_zenta__get_empresa(), 0);
    v_ws         date;
    v_limite     date;
    v_meu_agente numeric;
    -- the customers that may enter the queue; null: every customer
    v_clientes   numeric[];
BEGIN
    v_ws := COALESCE(p_data_inicio_semana::date, v_hoje + 1 - extract(isodow FROM v_hoje)::int);
    v_limite := v_hoje - COALESCE((SELECT pc.dias_atraso_agenda FROM zenta_crm.parametro_callcenter pc
                                    WHERE pc.codigo_empresa = v_empresa), 7)::int;
    SELECT r.codigo_representante INTO v_meu_agente
      FROM zenta_rh.funcionario f
      JOIN zenta_fin.representante r ON r.id_entidade = f.id_entidade
     WHERE upper(f.username) = upper(session_user::text)
     ORDER BY r.ativo DESC, r.codigo_representante
     LIMIT 1;
    IF meus_clientes = 1 THEN
        v_clientes := ARRAY(
            SELECT cr.codigo_cliente FROM zenta_fin.cliente_representante cr
             WHERE cr.codigo_representante = v_meu_agente AND cr.data_exclusao IS NULL
            UNION
            SELECT a.codigo_cliente FROM zenta_crm.agenda_callcenter a
             WHERE a.id_agente_vendas = v_meu_agente AND a.codigo_empresa = v_empresa
               AND a.data_agenda >= v_limite AND a.data_agenda < v_ws + 6);
    END IF;
    RETURN QUERY
WITH prm AS (
    SELECT v_hoje AS hoje, v_empresa AS empresa, v_ws AS ws, v_ws + 5 AS fim_semana,
           v_limite AS limite_atraso, v_meu_agente AS meu_agente
),
-- pending schedules of the company in the window, earliest per customer
pendente AS (
    SELECT DISTINCT ON (a.codigo_cliente)
           a.codigo_cliente, a.id_agenda_callcenter, a.id_agente_vendas, a.data_agenda::timestamp AS data_agenda,
           a.nome_contato, a.telefone
      FROM zenta_crm.agenda_callcenter a, prm
     WHERE a.codigo_empresa = prm.empresa
       AND (v_clientes IS NULL OR a.codigo_cliente = ANY (v_clientes))
       AND a.data_agenda >= prm.limite_atraso
       AND a.data_agenda < prm.fim_semana + 1
       AND NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter t
                        WHERE t.id_agenda_callcenter = a.id_agenda_callcenter)
     ORDER BY a.codigo_cliente, a.data_agenda, a.id_agenda_callcenter
),
-- today's service records, the latest per customer
atendido AS (
    SELECT DISTINCT ON (t.codigo_cliente)
           t.codigo_cliente, t.id_agenda_callcenter, t.id_agente_vendas, t.inicio_atendimento::timestamp AS inicio,
           t.nome_contato, t.telefone, ag.data_agenda::timestamp AS data_agenda
      FROM zenta_crm.atendimento_callcenter t
      CROSS JOIN prm
      LEFT JOIN zenta_crm.agenda_callcenter ag ON ag.id_agenda_callcenter = t.id_agenda_callcenter
     WHERE t.codigo_empresa = prm.empresa
       AND (v_clientes IS NULL OR t.codigo_cliente = ANY (v_clientes))
       AND t.inicio_atendimento >= prm.hoje AND t.inicio_atendimento < prm.hoje + 1
     ORDER BY t.codigo_cliente, t.inicio_atendimento DESC, t.id_atendimento_callcenter DESC
),
-- today's orders of the company that were not cancelled
venda AS (
    SELECT pe.codigo_cliente, bool_or(COALESCE(pe.fechado, 0) = 1) AS fechado
      FROM zenta_ven.pedido pe, prm
     WHERE pe.codigo_empresa = prm.empresa
       AND (v_clientes IS NULL OR pe.codigo_cliente = ANY (v_clientes))
       AND pe.data_emissao >= prm.hoje AND pe.data_emissao < prm.hoje + 1
       AND pe.sequencial_pedido > 0
       AND pe.situacao <> 'C'
     GROUP BY pe.codigo_cliente
),
agente_empresa AS (
    SELECT r.codigo_representante
      FROM zenta_fin.representante r
      JOIN zenta_rh.funcionario f ON f.id_entidade = r.id_entidade, prm
     WHERE f.codigo_empresa = prm.empresa
),
vinculo AS (
    SELECT cr.codigo_cliente,
           max(CASE WHEN cr.codigo_representante = prm.meu_agente THEN 1 ELSE 0 END) AS meu,
           (array_agg(cr.codigo_representante ORDER BY r.ativo DESC, cr.codigo_representante))[1] AS agente,
           bool_or(cr.codigo_representante IN (SELECT ae.codigo_representante FROM agente_empresa ae)) AS da_empresa
      FROM zenta_fin.cliente_representante cr
      JOIN zenta_fin.representante r ON r.codigo_representante = cr.codigo_representante, prm
     WHERE cr.data_exclusao IS NULL
       AND (v_clientes IS NULL OR cr.codigo_cliente = ANY (v_clientes))
     GROUP BY cr.codigo_cliente
),
fila AS (
    SELECT c.codigo_cliente,
           CASE WHEN COALESCE(v.meu, 0) = 1 OR (pd.id_agente_vendas = prm.meu_agente) THEN 1 ELSE 0 END AS meu,
           v.agente, v.meu AS vinculado_a_mim
      FROM zenta_fin.cliente c
      CROSS JOIN prm
      LEFT JOIN vinculo v ON v.codigo_cliente = c.codigo_cliente
      LEFT JOIN pendente pd ON pd.codigo_cliente = c.codigo_cliente
     WHERE (v.da_empresa OR pd.codigo_cliente IS NOT NULL)
       AND (v_clientes IS NULL OR c.codigo_cliente = ANY (v_clientes))
),
-- the dates of the week shown from today on, with their purchase-day column
dias AS (
    SELECT d::date AS dia, extract(isodow FROM d)::int AS dow
      FROM prm, generate_series(GREATEST(prm.hoje, prm.ws - 1), prm.fim_semana, interval '1 day') d
),
compra AS (
    SELECT DISTINCT ON (cl.codigo_cliente)
           cl.codigo_cliente,
           d.dia + COALESCE((CASE d.dow WHEN 1 THEN cl.compra_seg_horario WHEN 2 THEN cl.compra_ter_horario
                                        WHEN 3 THEN cl.compra_qua_horario WHEN 4 THEN cl.compra_qui_horario
                                        WHEN 5 THEN cl.compra_sex_horario WHEN 6 THEN cl.compra_sab_horario END)::time,
                            time '00:00') AS data_agenda
      FROM zenta_fin.cliente cl
      JOIN dias d ON (CASE d.dow WHEN 1 THEN cl.compra_seg WHEN 2 THEN cl.compra_ter WHEN 3 THEN cl.compra_qua
                                 WHEN 4 THEN cl.compra_qui WHEN 5 THEN cl.compra_sex WHEN 6 THEN cl.compra_sab
                                 ELSE 0 END) = 1
     WHERE v_clientes IS NULL OR cl.codigo_cliente = ANY (v_clientes)
     ORDER BY cl.codigo_cliente, d.dia
),
ultima AS (
    SELECT DISTINCT ON (pe.codigo_cliente)
           pe.codigo_cliente, pe.data_emissao::date AS data_emissao, pe.codigo_representante
      FROM zenta_ven.pedido pe, prm
     WHERE pe.codigo_empresa = prm.empresa
       AND (v_clientes IS NULL OR pe.codigo_cliente = ANY (v_clientes))
       AND pe.sequencial_pedido > 0
       AND pe.situacao <> 'C'
       AND pe.data_emissao < prm.hoje + 1
     ORDER BY pe.codigo_cliente, pe.data_emissao DESC, pe.sequencial_pedido DESC
),
linha AS (
    SELECT f.codigo_cliente, f.meu, f.agente, f.vinculado_a_mim, prm.meu_agente, prm.hoje,
           pd.id_agenda_callcenter AS pd_id, pd.id_agente_vendas AS pd_agente, pd.data_agenda AS pd_data,
           pd.nome_contato AS pd_contato, pd.telefone AS pd_telefone,
           at.id_agenda_callcenter AS at_agenda, at.id_agente_vendas AS at_agente, at.inicio AS at_inicio,
           at.nome_contato AS at_contato, at.telefone AS at_telefone, at.data_agenda AS at_data_agenda,
           cp.data_agenda AS cp_data,
           CASE WHEN vd.codigo_cliente IS NOT NULL AND at.codigo_cliente IS NOT NULL AND vd.fechado THEN 'M'
                WHEN vd.codigo_cliente IS NOT NULL AND NOT vd.fechado THEN 'Z'
                WHEN vd.codigo_cliente IS NOT NULL THEN 'X'
                WHEN at.codigo_cliente IS NOT NULL THEN 'L'
                WHEN pd.codigo_cliente IS NOT NULL AND pd.data_agenda < prm.hoje THEN 'B'
                WHEN pd.codigo_cliente IS NOT NULL THEN 'A'
                WHEN cp.codigo_cliente IS NOT NULL THEN 'C'
                ELSE 'N' END AS tipo
      FROM fila f
      CROSS JOIN prm
      LEFT JOIN pendente pd ON pd.codigo_cliente = f.codigo_cliente
      LEFT JOIN atendido at ON at.codigo_cliente = f.codigo_cliente
      LEFT JOIN venda vd ON vd.codigo_cliente = f.codigo_cliente
      LEFT JOIN compra cp ON cp.codigo_cliente = f.codigo_cliente
     WHERE (meus_clientes IS NULL OR meus_clientes <> 1 OR f.meu = 1)
),
calculo AS (
    SELECT l.*,
           CASE WHEN l.tipo IN ('A', 'B') THEN l.pd_data
                WHEN l.tipo = 'C' THEN l.cp_data
                WHEN l.tipo IN ('L', 'M', 'Z') AND l.at_inicio IS NOT NULL THEN COALESCE(l.at_data_agenda, l.at_inicio)
           END AS data,
           CASE WHEN l.tipo IN ('A', 'B') THEN l.pd_id
                WHEN l.tipo IN ('L', 'M', 'Z') THEN l.at_agenda END AS agenda,
           CASE WHEN l.tipo IN ('A', 'B') THEN l.pd_agente
                WHEN l.tipo IN ('L', 'M', 'Z') AND l.at_agente IS NOT NULL THEN l.at_agente
                WHEN l.vinculado_a_mim = 1 THEN l.meu_agente
                ELSE l.agente END AS agente_agenda,
           CASE WHEN l.tipo IN ('A', 'B') THEN COALESCE(l.pd_agente, CASE WHEN l.vinculado_a_mim = 1 THEN l.meu_agente ELSE l.agente END)
                WHEN l.vinculado_a_mim = 1 THEN l.meu_agente
                ELSE COALESCE(l.agente, l.at_agente) END AS agente_vendas
      FROM linha l
)
SELECT k.tipo::varchar,
       k.data::oracle.date,
       COALESCE(k.data, k.at_inicio, k.hoje + time '23:59:59')::oracle.date,
       to_char(k.data, 'HH24:MI')::varchar,
       k.at_inicio::oracle.date,
       k.agente_agenda,
       ra.nome_fantasia::varchar,
       k.agenda,
       c.codigo_cliente,
       COALESCE(c.nome_fantazia, e.fantasia, c.razao_social)::varchar,
       c.razao_social::varchar,
       k.agente_vendas,
       COALESCE(CASE WHEN k.tipo IN ('A', 'B') THEN k.pd_contato END,
                CASE WHEN k.at_inicio IS NOT NULL THEN k.at_contato END,
                split_part(e.contato, ' ', 1))::varchar,
       COALESCE(CASE WHEN k.tipo IN ('A', 'B') THEN k.pd_telefone END,
                CASE WHEN k.at_inicio IS NOT NULL THEN k.at_telefone END,
                c.fone, e.fone)::varchar,
       c.cgc_matriz::varchar,
       c.cgc::varchar,
       c.id_entidade,
       c.sequencial_regiao_venda,
       (CASE c.tipo_pessoa WHEN 'F' THEN 'Pessoa Física' ELSE 'Pessoa Jurídica' END)::varchar,
       rv.nome::varchar,
       COALESCE(ci.descricao, c.cidade)::varchar,
       c.limite_credito,
       u.data_emissao::oracle.date,
       u.codigo_representante,
       ru.nome_fantasia::varchar,
       (k.hoje - u.data_emissao)::numeric,
       (CASE WHEN s.bloqueia_venda = 1 THEN 'Bloqueado' ELSE 'Liberado' END)::varchar,
       k.meu::numeric
  FROM calculo k
  JOIN zenta_fin.cliente c ON c.codigo_cliente = k.codigo_cliente
  JOIN zenta_ven.entidade e ON e.id_entidade = c.id_entidade
  JOIN zenta_fin.situacao_cliente s ON s.sequencial_situacao_cliente = c.sequencial_situacao_cliente
  LEFT JOIN zenta_fin.regiao_venda rv ON rv.sequencial_regiao_venda = c.sequencial_regiao_venda
  LEFT JOIN zenta_fin.cidade ci ON ci.codigo_cidade = c.codigo_cidade
  LEFT JOIN zenta_fin.representante ra ON ra.codigo_representante = k.agente_agenda
  LEFT JOIN ultima u ON u.codigo_cliente = k.codigo_cliente
  LEFT JOIN zenta_fin.representante ru ON ru.codigo_representante = u.codigo_representante
 WHERE e.ativa = 1
   AND (k.tipo <> 'N' OR COALESCE(p_tipo_visualizacao, 'T') <> 'A');
END
$$;
