# Shared helpers of the ERP stand-in tests: fresh databases with unique names,
# dropped when the test ends, and plain failure reporting.
REPO_ROOT=${REPO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
test_dbs=()
failures=0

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
