# Private PostgreSQL clusters kept inside the checkout (.cluster/NAME).
#
# Sourced by scripts/cluster, scripts/test and scripts/demo. A cluster listens on
# a Unix socket in its own folder (mode 0700) and on 127.0.0.1 at a free port.
# The bootstrap superuser is "erpadmin"; it connects over the socket without a
# password, every other login needs its password (scram), except members of
# the group erp_passwordless, which tests use for password-less logins.
# When these scripts run as root the server runs as the "postgres" system user.

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
CLUSTER_SUPERUSER=erpadmin

# Clusters live in .cluster/ of the checkout. When these scripts run as root
# and the postgres user cannot enter the checkout (a clone under /root, say),
# they live in a folder of their own under /var/tmp instead.
cluster_root() {
    if [ -n "${CLUSTER_ROOT:-}" ]; then echo "$CLUSTER_ROOT"; return; fi
    if [ "$(id -u)" = 0 ] && ! runuser -u postgres -- test -x "$REPO_ROOT" 2>/dev/null; then
        echo "/var/tmp/telemarketing-clusters/$(printf '%s' "$REPO_ROOT" | sha1sum | cut -c1-12)"
        return
    fi
    echo "$REPO_ROOT/.cluster"
}
cluster_dir() { echo "$(cluster_root)/$1"; }

# The system user that owns and runs the server.
cluster_server_user() {
    if [ "$(id -u)" = 0 ]; then echo postgres; else id -un; fi
}

# Runs a command as the server user.
as_server_user() {
    if [ "$(id -u)" = 0 ]; then
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

# Where the socket goes: inside the cluster folder unless that path is too
# long for a Unix socket name (107 bytes), then a private folder under /tmp.
cluster_socket_dir() {
    local dir; dir="$(cluster_dir "$1")/run"
    if [ ${#dir} -gt 90 ]; then
        dir="/tmp/erp-sock-$(printf '%s' "$(cluster_dir "$1")" | sha1sum | cut -c1-10)"
    fi
    echo "$dir"
}

cluster_port() { cat "$(cluster_dir "$1")/port" 2>/dev/null; }

cluster_is_running() {
    local d; d="$(cluster_dir "$1")"
    [ -f "$d/data/postmaster.pid" ] && as_server_user "$PG_BIN/pg_ctl" -D "$d/data" status >/dev/null 2>&1
}

_port_is_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

_pick_free_port() {
    local p=$(( 20000 + RANDOM % 20000 ))
    local tries=0
    while ! _port_is_free "$p"; do
        p=$(( p + 1 )); tries=$(( tries + 1 ))
        [ $tries -gt 200 ] && { echo "no free port found" >&2; return 1; }
    done
    echo "$p"
}

cluster_init() {
    local name=$1 d; d="$(cluster_dir "$name")"
    [ -f "$d/data/PG_VERSION" ] && return 0
    mkdir -p "$d"
    chmod 0700 "$d"
    if [ "$(id -u)" = 0 ]; then
        chmod 0755 "$(dirname "$d")"
        chown postgres:postgres "$d"
        if ! runuser -u postgres -- test -w "$d"; then
            echo "The postgres user cannot reach $d (a parent folder is closed to it)." >&2
            echo "Put the checkout under a folder other users can enter, or set CLUSTER_ROOT." >&2
            return 1
        fi
    fi
    local pwfile; pwfile=$(mktemp); rm -f "$pwfile"
    as_server_user "$PG_BIN/initdb" -D "$d/data" -U "$CLUSTER_SUPERUSER" -E UTF8 \
        --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 >"$d/initdb.log" 2>&1 \
        || { cat "$d/initdb.log" >&2; return 1; }
    as_server_user tee "$d/data/pg_hba.conf" >/dev/null <<HBA
# private cluster: the superuser over the socket only, everybody else by password
local   all   $CLUSTER_SUPERUSER          trust
local   all   +erp_passwordless           trust
local   all   all                         scram-sha-256
host    all   all   127.0.0.1/32          scram-sha-256
HBA
    as_server_user tee -a "$d/data/postgresql.conf" >/dev/null <<CONF

# --- private ERP stand-in cluster ---
listen_addresses = '127.0.0.1'
unix_socket_permissions = 0700
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 256MB
work_mem = 16MB
max_connections = 60
timezone = 'UTC'
datestyle = 'ISO, DMY'
search_path = '"\$user", public, oracle'
password_encryption = 'scram-sha-256'
logging_collector = off
CONF
}

cluster_start() {
    local name=$1 d sock port; d="$(cluster_dir "$name")"
    cluster_init "$name" || return 1
    if cluster_is_running "$name"; then return 0; fi
    sock="$(cluster_socket_dir "$name")"
    mkdir -p "$sock"; chmod 0700 "$sock"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$sock"
    local attempt
    for attempt in 1 2 3 4 5; do
        port=$(_pick_free_port) || return 1
        if as_server_user "$PG_BIN/pg_ctl" -D "$d/data" -w -t 60 -l "$d/data/server.log" \
              -o "-p $port -k $sock" start >/dev/null 2>&1; then
            echo "$port" > "$d/port"
            echo "$sock" > "$d/socket"
            _cluster_prepare "$name"
            return $?
        fi
    done
    echo "could not start the cluster $name; see $d/data/server.log" >&2
    tail -n 20 "$d/data/server.log" >&2
    return 1
}

cluster_stop() {
    local name=$1 d; d="$(cluster_dir "$name")"
    [ -f "$d/data/PG_VERSION" ] || return 0
    if cluster_is_running "$name"; then
        as_server_user "$PG_BIN/pg_ctl" -D "$d/data" -m fast -w stop >/dev/null
    fi
}

# psql as the superuser: cluster_psql NAME [psql args...]
cluster_psql() {
    local name=$1; shift
    PGHOST="$(cat "$(cluster_dir "$name")/socket")" PGPORT="$(cluster_port "$name")" \
        psql -X -q -v ON_ERROR_STOP=1 -U "$CLUSTER_SUPERUSER" "$@"
}

# The environment a client needs to reach the cluster as the superuser.
cluster_env() {
    local name=$1 d; d="$(cluster_dir "$name")"
    echo "export PGHOST='$(cat "$d/socket")'"
    echo "export PGPORT='$(cluster_port "$name")'"
    echo "export PGUSER='$CLUSTER_SUPERUSER'"
}

# Once per start: orafce in template1 (so in every database made later) and
# the cluster-wide roles of the ERP stand-in.
_cluster_prepare() {
    local name=$1
    cluster_psql "$name" -d template1 -c "CREATE EXTENSION IF NOT EXISTS orafce; CREATE EXTENSION IF NOT EXISTS pgcrypto;" \
        && cluster_psql "$name" -d postgres -c "CREATE EXTENSION IF NOT EXISTS orafce;" \
        && cluster_psql "$name" -d postgres -f "$REPO_ROOT/erpdb/cluster/roles.sql"
}
