-- PKG_HISTORICO_OCORRENCIA: outcomes of calls and the next call.
--
-- RETORNA_DATA_AGENDAMENTO(P_ID_TIPO_OCORRENCIA, P_CODIGO_CLIENTE): the
-- proposed date and time of the next call: today (server clock) plus the
-- type's DIAS_AGENDAMENTO (7 when unset, at least 1); when the customer has
-- purchase weekdays (COMPRA_SEG .. COMPRA_SAB), the first of them on or after
-- that day, at the customer's call time for that weekday; otherwise that day
-- (a Sunday moves to Monday) at 09:00 when the customer has no call time.
-- Null for an unknown type.
--
-- INCLUIR_HIST_OCORRENCIA_PED(ID_ATENDIMENTO_CALLCENTER, ID_TIPO_OCORRENCIA,
--   OBSERVACAO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_AGENDA, NOME_CONTATO,
--   TELEFONE, SEQUENCIAL_PEDIDO, ID_AGENTE_VENDAS,
--   FINALIZAR_VENDA_SEM_FECHAR_PED, CANCELAR_FECHAMENTO_PED, ID_OCORRENCIACANCELAMENTO)
-- records the outcome of the call in ZENTA_CRM.HISTORICO_OCORRENCIA (key
-- from SQ_HISTORICO_OCORRENCIA, server clock, login user, the order when the
-- key is above 0). When the type schedules the next call
-- (EXIGE_AGENDAMENTO = 1) it also writes that call into AGENDA_CALLCENTER
-- (at DATA_AGENDA, else at RETORNA_DATA_AGENDAMENTO; contact, telephone,
-- agent, type) and links the occurrence to it. When the order's closing was
-- refused and the order is to be cancelled (CANCELAR_FECHAMENTO_PED = 1), a
-- second occurrence of the type ID_OCORRENCIACANCELAMENTO (when given) is
-- recorded for the same call and order. FINALIZAR_VENDA_SEM_FECHAR_PED = 1
-- (the sale saved without closing the order) adds "Venda finalizada sem
-- fechar o pedido." to the remarks.
-- Refusals (-20001): unknown service record, unknown or inactive type, a
-- schedule before now.
CREATE OR REPLACE FUNCTION zenta_crm.pkg_historico_ocorrencia__retorna_data_agendamento(
    p_id_tipo_ocorrencia numeric, p_codigo_cliente numeric)
RETURNS oracle.date
LANGUAGE sql STABLE AS $$
    WITH base AS (
        SELECT zenta.clock_sysdate()::date + GREATEST(COALESCE(t.dias_agendamento, 7), 1)::int AS dia
          FROM zenta_crm.tipo_ocorrencia t WHERE t.id_tipo_ocorrencia = p_id_tipo_ocorrencia
    ),
    compra AS (
        SELECT b.dia + k AS dia,
               (CASE extract(isodow FROM b.dia + k)::int
                     WHEN 1 THEN c.compra_seg WHEN 2 THEN c.compra_ter WHEN 3 THEN c.compra_qua
                     WHEN 4 THEN c.compra_qui WHEN 5 THEN c.compra_sex WHEN 6 THEN c.compra_sab ELSE 0 END) AS compra,
               (CASE extract(isodow FROM b.dia + k)::int
                     WHEN 1 THEN c.compra_seg_horario WHEN 2 THEN c.compra_ter_horario WHEN 3 THEN c.compra_qua_horario
                     WHEN 4 THEN c.compra_qui_horario WHEN 5 THEN c.compra_sex_horario WHEN 6 THEN c.compra_sab_horario END) AS horario
          FROM base b
          LEFT JOIN zenta_fin.cliente c ON c.codigo_cliente = p_codigo_cliente
          CROSS JOIN generate_series(0, 6) k
    )
    SELECT COALESCE(
             (SELECT (x.dia + COALESCE(x.horario::time, time '09:00'))::oracle.date
                FROM compra x WHERE x.compra = 1 ORDER BY x.dia LIMIT 1),
             (SELECT (b.dia + CASE WHEN extract(isodow FROM b.dia) = 7 THEN 1 ELSE 0 END + time '09:00')::oracle.date FROM base b))
$$;

CREATE OR REPLACE PROCEDURE zenta_crm.pkg_historico_ocorrencia__incluir_hist_ocorrencia_ped(
    p_id_atendimento_callcenter numeric, p_id_tipo_ocorrencia numeric, p_observacao varchar, p_codigo_empresa numeric,
    p_codigo_cliente numeric, p_data_agenda oracle.date, p_nome_contato varchar, p_telefone varchar,
    p_sequencial_pedido numeric, p_id_agente_vendas numeric, p_finalizar_venda_sem_fechar_ped numeric,
    p_cancelar_fechamento_ped numeric, p_id_ocorrenciacancelamento numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    t        zenta_crm.tipo_ocorrencia;
    v_agenda numeric;
    v_data   oracle.date;
    v_obs    varchar;
    v_pedido numeric := NULLIF(GREATEST(COALESCE(p_sequencial_pedido, 0), 0), 0);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter a WHERE a.id_atendimento_callcenter = p_id_atendimento_callcenter) THEN
        PERFORM zenta.raise_application_error(-20001,
            format('Atendimento %s não encontrado.', COALESCE(p_id_atendimento_callcenter::text, 'vazio')));
    END IF;
    SELECT * INTO t FROM zenta_crm.tipo_ocorrencia x WHERE x.id_tipo_ocorrencia = p_id_tipo_ocorrencia AND x.ativo = 1;
    IF NOT FOUND THEN
        PERFORM zenta.raise_application_error(-20001,
            format('Tipo de ocorrência %s não encontrado ou inativo.', COALESCE(p_id_tipo_ocorrencia::text, 'vazio')));
    END IF;
    IF t.exige_agendamento = 1 THEN
        v_data := COALESCE(p_data_agenda, zenta_crm.pkg_historico_ocorrencia__retorna_data_agendamento(t.id_tipo_ocorrencia, p_codigo_cliente));
        IF v_data < zenta.clock_sysdate() - interval '1 minute' THEN
            PERFORM zenta.raise_application_error(-20001,
                format('A data do agendamento (%s) não pode ser anterior à data atual.', to_char(v_data, 'DD/MM/YYYY HH24:MI')));
        END IF;
        v_agenda := nextval('zenta_crm.sq_agenda_callcenter');
        INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,
               id_tipo_ocorrencia, data_agenda, data_criacao, nome_contato, telefone, usuario)
        VALUES (v_agenda, p_codigo_empresa, p_codigo_cliente, p_id_agente_vendas, t.id_tipo_ocorrencia, v_data,
                zenta.clock_sysdate(), left(p_nome_contato, 60), left(p_telefone, 30), upper(session_user::text));
    END IF;
    v_obs := CASE WHEN p_finalizar_venda_sem_fechar_ped = 1
                  THEN concat_ws(E'\n', NULLIF(p_observacao, ''), 'Venda finalizada sem fechar o pedido.')
                  ELSE p_observacao END;
    INSERT INTO zenta_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia,
           codigo_empresa, codigo_cliente, data, observacao, sequencial_pedido, id_agenda_callcenter, usuario)
    VALUES (nextval('zenta_crm.sq_historico_ocorrencia'), p_id_atendimento_callcenter, t.id_tipo_ocorrencia, p_codigo_empresa,
            p_codigo_cliente, zenta.clock_sysdate(), left(v_obs, 4000), v_pedido, v_agenda, upper(session_user::text));
    IF p_cancelar_fechamento_ped = 1 AND COALESCE(p_id_ocorrenciacancelamento, 0) > 0 THEN
        INSERT INTO zenta_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia,
               codigo_empresa, codigo_cliente, data, observacao, sequencial_pedido, usuario)
        VALUES (nextval('zenta_crm.sq_historico_ocorrencia'), p_id_atendimento_callcenter, p_id_ocorrenciacancelamento,
                p_codigo_empresa, p_codigo_cliente, zenta.clock_sysdate(),
                'Pedido cancelado: o fechamento foi recusado.', COALESCE(v_pedido, NULLIF(p_sequencial_pedido, 0)),
                upper(session_user::text));
    END IF;
END
$$;
