# ZENTA.CLAUSULA_IN and ZENTA_CRM.TEMP_ITEM_PEDIDO keep each connection's rows
# private: another connection (alive at the same time, or opened later) sees
# none of them, and its unconditional DELETE touches only its own rows.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name private)
load_db "$db"

# Two live connections, driven through named pipes; each answer ends with a marker.
pipes=$(mktemp -d)
trap 'drop_test_dbs; rm -rf "$pipes"' EXIT
mkfifo "$pipes/a_in" "$pipes/a_out" "$pipes/b_in" "$pipes/b_out"
psql -X -q -At -v ON_ERROR_STOP=0 -d "$db" <"$pipes/a_in" >"$pipes/a_out" 2>&1 &
pid_a=$!
exec 7>"$pipes/a_in" 8<"$pipes/a_out"
psql -X -q -At -v ON_ERROR_STOP=0 -d "$db" <"$pipes/b_in" >"$pipes/b_out" 2>&1 7>&- 8<&- &
pid_b=$!
exec 5>"$pipes/b_in" 6<"$pipes/b_out"

ask() {  # ask IN_FD OUT_FD SQL: prints the answer lines
    local in=$1 out=$2 line result=""
    printf '%s;\n\\echo __end__\n' "$3" >&"$in"
    while IFS= read -r -u "$out" line; do
        [ "$line" = "__end__" ] && break
        result+="${result:+ }$line"
    done
    echo "$result"
}
a() { ask 7 8 "$1"; }
b() { ask 5 6 "$1"; }

a "INSERT INTO zenta.clausula_in (chave, numero) VALUES (12, 101), (12, 102), (91, 7);
   INSERT INTO zenta.clausula_in (chave, data) VALUES (20, DATE '2026-12-15');
   INSERT INTO zenta.clausula_in (chave, caracter) VALUES (5, 'SP');
   INSERT INTO zenta_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario) VALUES (1, 2, 10.5), (2, 1, 3);" >/dev/null
b "INSERT INTO zenta.clausula_in (chave, numero) VALUES (12, 900);
   INSERT INTO zenta_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (1, 99);" >/dev/null

check "a connection sees its own in-clause rows" "101 102" "$(a 'SELECT numero FROM zenta.clausula_in WHERE chave = 12 ORDER BY numero')"
check "another connection sees only its own" "900" "$(b 'SELECT numero FROM zenta.clausula_in ORDER BY numero')"
check "the same product may be in both item lists" "2.000 99.000" \
      "$(echo $(a 'SELECT quantidade FROM zenta_crm.temp_item_pedido WHERE sequencial_produto = 1'; b 'SELECT quantidade FROM zenta_crm.temp_item_pedido'))"
check "a join on the in-clause list sees only the connection's keys" "2" \
      "$(a 'SELECT count(*) FROM generate_series(1, 1000) g JOIN zenta.clausula_in c ON c.numero = g WHERE c.chave = 12')"

b "DELETE FROM zenta.clausula_in WHERE chave = 12; DELETE FROM zenta_crm.temp_item_pedido;" >/dev/null
check "another connection's deletes leave the rows alone" "5 2" \
      "$(echo $(a 'SELECT count(*) FROM zenta.clausula_in'; a 'SELECT count(*) FROM zenta_crm.temp_item_pedido'))"
check "updates reach only the connection's own row" "UPDATE 1" \
      "$(echo $(b 'UPDATE zenta_crm.temp_item_pedido SET quantidade = 5'; a "SELECT 'UPDATE ' || count(*) FROM zenta_crm.temp_item_pedido WHERE quantidade = 5 OR sequencial_produto = 1 AND quantidade = 2"))"

exec 7>&-
wait "$pid_a" 2>/dev/null || true
exec 8<&-
check "rows of an ended connection do not reappear for a new one" "0 0" \
      "$(q "$db" -c 'SELECT count(*) FROM zenta.clausula_in' -c 'SELECT count(*) FROM zenta_crm.temp_item_pedido' | tr '\n' ' ' | sed 's/ $//')"
check "the live connection still has nothing of the ended one" "0" "$(b 'SELECT count(*) FROM zenta.clausula_in')"
exec 5>&-
wait "$pid_b" 2>/dev/null || true
exec 6<&-
finish
