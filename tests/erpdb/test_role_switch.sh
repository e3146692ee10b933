# The role switch of the stand-in (SET ROLE ZENTA_USER IDENTIFIED BY): a
# challenge of the session and its answer; the password never goes to the
# server. A wrong password, a replayed answer, a second answer to one nonce,
# another session's nonce and an expired nonce are all refused with the same
# ORA-01979, and no refusal leaves the nonce usable.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
db=$(new_db_name role)
pwfile=$(mktemp); wrongfile=$(mktemp); trap 'drop_test_dbs; rm -f "$pwfile" "$wrongfile"' EXIT
printf 'ROLEPASSWORD0123456789ABCDEFG\n' > "$pwfile"
printf 'ROLEPASSWORD0123456789ABCDEFH\n' > "$wrongfile"
load_db "$db" --demo --seed 7 --today "$test_day" --passwordless-logins --role-password-file "$pwfile"

# one agent's session, fed statement by statement; prints what psql prints
session() { psql -X -q -At -U VENDEDOR3 -d "$db" -v erpdb="$REPO_ROOT/erpdb" "$@" 2>&1 | sed '/^CONTEXT:/d; s/^psql:[^ ]*: //' || true; }
challenge="SELECT encode(salt, 'hex') AS salt, encode(nonce, 'hex') AS nonce FROM zenta.role_challenge('ZENTA_USER') \\gset"
call="CALL zenta.set_role_answered('ZENTA_USER', decode(:'nonce', 'hex'), decode(:'answer', 'hex'));"
refused="ERROR:  ORA-01979: missing or invalid password for role ZENTA_USER"

check "the right password enables the role" "zenta_user|false" "$(session -v role_password_file="$pwfile" <<'SQL'
\i :erpdb/enable-role.psql
SELECT current_user || '|' || pg_has_role(session_user, 'zenta_user', 'MEMBER');
SQL
)"

check "a wrong password is refused" "$refused
VENDEDOR3" "$(session -v role_password_file="$wrongfile" <<'SQL'
\i :erpdb/enable-role.psql
SELECT current_user;
SQL
)"

out=$(session -v pw="$pwfile" -v wrong="$wrongfile" <<SQL
$challenge
\\set answer \`:'erpdb'/role-answer :'wrong' :'salt' :'nonce'\`
$call
\\set answer \`:'erpdb'/role-answer :'pw' :'salt' :'nonce'\`
$call
SELECT current_user;
SQL
)
check "a nonce answered wrong cannot be answered again" "$refused
$refused
VENDEDOR3" "$out"

out=$(session -v pw="$pwfile" <<SQL
$challenge
\\set answer \`:'erpdb'/role-answer :'pw' :'salt' :'nonce'\`
$call
RESET ROLE;
$call
SELECT current_user;
SQL
)
check "a replayed answer is refused" "$refused
VENDEDOR3" "$out"

# a nonce and its right answer taken from one session, played in another
stolen=$(session -v pw="$pwfile" <<'SQL'
SELECT encode(salt, 'hex') AS salt, encode(nonce, 'hex') AS nonce FROM zenta.role_challenge('ZENTA_USER') \gset
\set answer `:'erpdb'/role-answer :'pw' :'salt' :'nonce'`
\echo :nonce :answer
SQL
)
set -- $stolen
out=$(session -v nonce="$1" -v answer="$2" <<SQL
$call
SELECT current_user;
SQL
)
check "another session's nonce is refused" "$refused
VENDEDOR3" "$out"

# an expired nonce (aged by the server's owner from another session)
out=$(session -v pw="$pwfile" <<SQL
$challenge
\\set answer \`:'erpdb'/role-answer :'pw' :'salt' :'nonce'\`
\\! psql -X -q -U erpadmin -d "$db" -c "UPDATE zenta.role_challenge SET expires_at = clock_timestamp() - interval '1 second'"
$call
SELECT current_user;
SQL
)
check "an expired nonce is refused" "$refused
VENDEDOR3" "$out"
finish
