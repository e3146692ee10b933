# Shared helpers of the ERP stand-in tests: fresh databases with unique names,
# dropped when the test ends, and plain failure reporting.
REPO_ROOT=${REPO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
test_dbs=()
failures=0
# The day the tests live on (a Wednesday); fixture data is written around it.
test_day=$(tr -d '[:space:]' < "$REPO_ROOT/tests/support/test-day")

new_db_name() { echo "erpdb_test_$$_$1"; }

drop_test_dbs() {
    local d
    for d in "${test_dbs[@]}"; do
        psql -X -q -d postgres -c "DROP DATABASE IF EXISTS \"$d\" WITH (FORCE)" >/dev/null 2>&1 || true
    done
}
trap drop_test_dbs EXIT

# load_db NAME [erpdb/load options...]
load_db() {
    local name=$1; shift
    test_dbs+=("$name")
    "$REPO_ROOT/erpdb/load" "$name" "$@" >/dev/null
}

q() { local db=$1; shift; psql -X -q -At -v ON_ERROR_STOP=1 -d "$db" "$@"; }

check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1"
        echo "      expected: $2"
        echo "      actual:   $3"
        failures=$((failures + 1))
    else
        echo "ok:   $1"
    fi
}

finish() { [ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }; }

# fixture_db NAME: a copy of the schema-only template (erp_template, built by
# scripts/test; a fresh load when it is missing) holding the small company of
# routines_fixture.sql, with the server clock pinned to ten in the morning of
# the test day (tests/support/test-day).
fixture_db() {
    local name=$1
    test_dbs+=("$name")
    if ! psql -X -q -d postgres -c "CREATE DATABASE \"$name\" TEMPLATE erp_template" >/dev/null 2>&1; then
        "$REPO_ROOT/erpdb/load" "$name" >/dev/null
    fi
    psql -X -q -d postgres -c "ALTER DATABASE \"$name\" SET erp.pinned_sysdate = '$test_day 10:00:00'" >/dev/null
    q "$name" -f "$REPO_ROOT/tests/erpdb/routines_fixture.sql" >/dev/null
}

# The message of a refused statement ("ORA-20001: ..."), or "ok".
refusal() {
    local db=$1; shift
    local out
    if out=$(q "$db" "$@" 2>&1); then echo ok; else sed -n 's/^\(psql:[^ ]* \)\?ERROR:  //p' <<<"$out" | head -1; fi
}
