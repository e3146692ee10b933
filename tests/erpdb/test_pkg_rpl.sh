# ZENTA: the replication-mode flag of a session and SO_NUMERO.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name pkg_rpl)
fixture_db "$db"

check "replication mode is a flag of the session, off by default" "f|t|f" \
      "$(q "$db" -c "SELECT zenta.pkg_rpl__replication_mode()" \
                 -c "CALL zenta.pkg_rpl__enable_replication_mode()" -c "SELECT zenta.pkg_rpl__replication_mode()" \
                 -c "CALL zenta.pkg_rpl__disable_replication_mode()" -c "SELECT zenta.pkg_rpl__replication_mode()" | paste -sd'|')"
check "another session does not see it" "f" \
      "$(q "$db" -c "CALL zenta.pkg_rpl__enable_replication_mode()" >/dev/null; q "$db" -c "SELECT zenta.pkg_rpl__replication_mode()")"
check "SO_NUMERO keeps the digits" "12345|10023|" \
      "$(q "$db" -c "SELECT zenta.so_numero(' 12.34-5 x') || '|' || zenta.so_numero(10023) || '|' || COALESCE(zenta.so_numero('abc'), '')")"
finish
