# ZENTA_FIN.PKG_CLIENTE: manual blocking and release.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name pkg_cliente)
fixture_db "$db"

blk() { q "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual($1)"; }
situacao() { q "$db" -c "SELECT sequencial_situacao_cliente FROM zenta_fin.cliente WHERE codigo_cliente = $1"; }
latest() {
    q "$db" -c "SELECT tipo || ' ' || sequencial_situacao_anterior || ' ' || usuario || ' ' || data FROM zenta_fin.historico_bloqueio_cliente
                 WHERE codigo_cliente = $1 ORDER BY data DESC, id_historico_bloqueio DESC LIMIT 1"
}

blk "100, 'CLIENTE NAO HABILITADO NO SITE DO SINTEGRA', 1, 'B', 1, 1"
check "a block is recorded with the previous situation, the login and the clock" "B 1 ERPADMIN 2026-12-16 10:00:00" \
      "$(latest 100 | sed "s/ $(q "$db" -c 'SELECT upper(session_user)') / ERPADMIN /")"
check "the blocked customer moves to a situation that blocks sales" "4" "$(situacao 100)"
blk "100, 'Títulos regularizados', 1, 'D', NULL, 1"
check "a release on the same second is the latest row (higher key)" "D" "$(latest 100 | cut -c1)"
check "the release restores the situation before the block" "1" "$(situacao 100)"
check "keys come from the sequence" "1 2" \
      "$(q "$db" -c "SELECT string_agg(id_historico_bloqueio::text, ' ' ORDER BY id_historico_bloqueio) FROM zenta_fin.historico_bloqueio_cliente")"

check "an unknown type is refused" \
      "ORA-20001: Tipo de bloqueio inválido (X): informe B para bloquear ou D para desbloquear." \
      "$(refusal "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(100, 'x', 1, 'X', 1, 1)")"
check "an unknown customer is refused" "ORA-20001: Cliente 999 não encontrado." \
      "$(refusal "$db" -c "CALL zenta_fin.pkg_cliente__bloqueio_desbloqueio_manual(999, 'x', 1, 'B', 1, 1)")"
check "refusals write nothing" "2" "$(q "$db" -c 'SELECT count(*) FROM zenta_fin.historico_bloqueio_cliente')"
finish
