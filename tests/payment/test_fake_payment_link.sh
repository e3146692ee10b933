#!/usr/bin/env bash
# The payment-link fake as the demo runs it: a program of its own that takes
# the placeholder credentials of the demo's integration row, knows the demo's
# links from a file (payable, paid), creates a link, and stops on SIGTERM.
set -euo pipefail
fake="${BUILD_DIR:-$REPO_ROOT/build}/tests/fakes/payment/fake-payment-link"
[ -x "$fake" ] || { echo "not built: $fake" >&2; exit 1; }
log=$(mktemp)
links=$(mktemp)
trap 'rm -f "$log" "$links"' EXIT
printf 'link-pagavel\thttp://127.0.0.1:1/l/pagavel\tP\nlink-pago\thttp://127.0.0.1:1/l/pago\tA\n' > "$links"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$fake" --port "$port" --links-file "$links" > "$log" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q serving "$log" && break; sleep 0.1; done
grep -q "serving http://127.0.0.1:$port/api/public" "$log" || { cat "$log" >&2; exit 1; }
base="http://127.0.0.1:$port/api/public"

fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }

# Wrong credentials: 401.
code=$(curl -s -o /dev/null -w '%{http_code}' -X POST -u wrong:wrong -H 'Content-Type: application/json' -d '{}' "$base/v2/token")
[ "$code" = 401 ] || fail "token with wrong credentials gave $code"

token=$(curl -sf -X POST -u configure-o-client-id:configure-o-client-secret -H 'Content-Type: application/json' -d '{}' \
        "$base/v2/token" | python3 -c 'import json,sys; print(json.load(sys.stdin)["access_token"])')
[ -n "$token" ] || fail "no token"

reply=$(curl -sf -X POST -H "Authorization: Bearer $token" -H 'Content-Type: application/json' \
        -d '{"Type":"Asset","name":"Pedido (7)","description":"x","showDescription":"true","price":"1050","weight":"1000","shipping":{"type":"Free"},"SoftDescriptor":"Pedido7"}' \
        "$base/v1/products")
echo "$reply" | python3 -c '
import json, sys
r = json.load(sys.stdin)
assert r["price"] == 1050, r
assert r["shortUrl"].startswith("http://127.0.0.1:"), r
' || fail "link reply: $reply"

# The demo's links: nobody paid the payable one yet, the paid one was paid.
for case in "link-pagavel:" "link-pago:Paid"; do
    payments=$(curl -sf -H "Authorization: Bearer $token" "$base/v1/products/${case%%:*}/payments" \
               | python3 -c 'import json,sys; print(",".join(o["payment"]["status"] for o in json.load(sys.stdin)["orders"]))') \
        || fail "payments of ${case%%:*}"
    [ "$payments" = "${case#*:}" ] || fail "payments of ${case%%:*}: $payments"
done

kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after SIGTERM"
wait "$pid" || fail "exit status $?"
echo ok
