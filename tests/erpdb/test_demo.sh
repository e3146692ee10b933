# The demo company: deterministic for a seed, scale and day; valid CNPJ/CPF
# check digits; orders in every situation; schedules around the loading day;
# each agent logs in and reaches its own customers.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
today=$test_day
week_start=$(date -u -d "$today -$(date -u -d "$today" +%w) days" +%F)   # its Sunday
week_end=$(date -u -d "$week_start +6 days" +%F)
one=$(new_db_name demo1); two=$(new_db_name demo2); other=$(new_db_name demo3)
pwfile=$(mktemp); trap 'drop_test_dbs; rm -f "$pwfile"' EXIT
printf 'ROLEPASSWORD0123456789ABCDEFG\n' > "$pwfile"
load_db "$one" --demo --seed 7 --today "$today" --passwordless-logins --role-password-file "$pwfile"
load_db "$two" --demo --seed 7 --today "$today" --passwordless-logins
load_db "$other" --demo --seed 8 --today "$today" --passwordless-logins

# one digest per table, over its rows in text order
digest() {
    q "$1" <<'SQL'
DO $$
DECLARE t record; h text;
BEGIN
    CREATE TEMP TABLE digests (tabela text, md5 text);
    FOR t IN SELECT c.oid::regclass AS r FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE c.relkind = 'r' AND n.nspname LIKE 'zenta%' AND c.oid <> 'zenta.role_secret'::regclass ORDER BY 1::text LOOP
        EXECUTE format('SELECT md5(COALESCE(string_agg(x::text, ''|'' ORDER BY x::text), '''')) FROM %s x', t.r) INTO h;
        INSERT INTO digests VALUES (t.r::text, h);
    END LOOP;
END $$;
SELECT tabela || ' ' || md5 FROM digests ORDER BY tabela;
SQL
}
d1=$(digest "$one"); d2=$(digest "$two"); d3=$(digest "$other")
check "same seed, scale and day give the same data" "" "$(diff <(echo "$d1") <(echo "$d2") || true)"
check "another seed gives other customers" "different" \
      "$( [ "$(grep '^zenta_fin.cliente ' <<<"$d1")" != "$(grep '^zenta_fin.cliente ' <<<"$d3")" ] && echo different || echo same)"

counts=$(q "$one" -c "SELECT (SELECT count(*) FROM zenta_fis.empresa) || ' ' || (SELECT count(*) FROM zenta_rh.funcionario WHERE username IS NOT NULL)
                          || ' ' || (SELECT count(*) FROM zenta_fin.cliente) || ' ' || (SELECT count(*) FROM zenta_ven.produto)")
check "companies, agents with logins, customers, products at scale 1" "2 10 500 300" "$counts"

# Every CNPJ (14 digits) and CPF (11 digits) carries its mod-11 check digits.
bad=$(q "$one" -c "SELECT cgc FROM zenta_fin.cliente UNION ALL SELECT cgc_matriz FROM zenta_fin.cliente WHERE cgc_matriz IS NOT NULL
                   UNION ALL SELECT cpf_cnpj FROM zenta_ven.entidade UNION ALL SELECT cnpj FROM zenta_fis.empresa" | awk '
    function dv(s, n, first,   i, sum, w, r) {
        sum = 0
        for (i = 1; i <= n; i++) {
            if (length(s) == 14 || length(s) == 13) { w = (first ? 5 : 6) - i + 1; if (w < 2) w += 8 }
            else w = n + 2 - i
            sum += substr(s, i, 1) * w
        }
        r = sum % 11
        return r < 2 ? 0 : 11 - r
    }
    {
        if ($0 !~ /^[0-9]+$/ || (length($0) != 14 && length($0) != 11)) { print "malformed " $0; next }
        n = length($0) - 2
        d1 = dv($0, n, 1); d2 = dv(substr($0, 1, n + 1), n + 1, 0)
        if (substr($0, n + 1, 1) != d1 || substr($0, n + 2, 1) != d2) print $0
        if ($0 ~ /^(.)\1+$/) print "repeated " $0
    }' | head -5)
check "CNPJ and CPF check digits are valid" "" "$bad"
check "store networks share the head office CNPJ" "t" \
      "$(q "$one" -c "SELECT count(*) >= 55 FROM zenta_fin.cliente GROUP BY cgc_matriz HAVING cgc_matriz IS NOT NULL ORDER BY count(*) DESC LIMIT 1")"

situations=$(q "$one" -c "SELECT string_agg(DISTINCT situacao_ped_filtro, ' ' ORDER BY situacao_ped_filtro)
                            FROM ($(cat "$(dirname "${BASH_SOURCE[0]}")/order_situation.sql")) s")
check "every order situation occurs" "A C E F I P R X" "$situations"

weeks=$(q "$one" -c "SELECT string_agg(DISTINCT CASE WHEN a.data_agenda::date < DATE '$today' THEN 'late'
                                                      WHEN a.data_agenda::date = DATE '$today' THEN 'today' ELSE 'future' END, ' ')
                       FROM zenta_crm.agenda_callcenter a
                      WHERE a.data_agenda::date BETWEEN DATE '$week_start' AND DATE '$week_end'
                        AND NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter t WHERE t.id_agenda_callcenter = a.id_agenda_callcenter)")
check "pending schedules this week: late, today and future" "future late today" "$weeks"
check "orders issued on the loading day" "t" "$(q "$one" -c "SELECT count(*) > 0 FROM zenta_ven.pedido WHERE data_emissao = DATE '$today'")"
check "some customers blocked, inactive, paying by card" "true true true" \
      "$(q "$one" -c "SELECT (SELECT count(*) > 0 FROM zenta_fin.cliente WHERE sequencial_situacao_cliente = 4) || ' ' ||
                             (SELECT count(*) > 0 FROM zenta_ven.entidade WHERE ativa = 0) || ' ' ||
                             (SELECT count(*) > 0 FROM zenta_fin.especie_cobranca_cliente WHERE id_especie_cobranca = 4)")"

check "card orders with a payment link, and one closed card order waiting for its link" "true 1" \
      "$(q "$one" -c "SELECT (SELECT count(*) > 0 FROM zenta_ven.pedido WHERE id_especie_cobranca = 4 AND url_link IS NOT NULL
                                                                    AND cartao_situacao = 'P') || ' ' ||
                             (SELECT count(*) FROM zenta_ven.pedido WHERE id_especie_cobranca = 4 AND fechado = 1
                                                                  AND cartao_situacao IS NULL AND url_link IS NULL)")"

# An agent logs in, enables the ERP role and sees its own customers.
mine=$(psql -X -q -At -v ON_ERROR_STOP=1 -U VENDEDOR3 -d "$one" -v erpdb="$REPO_ROOT/erpdb" \
           -v role_password_file="$pwfile" 2>&1 <<'SQL' || true
\i :erpdb/enable-role.psql
SELECT count(*) > 0 FROM zenta_fin.cliente_representante cr
  JOIN zenta_fin.representante r ON r.codigo_representante = cr.codigo_representante
  JOIN zenta_rh.funcionario f ON f.id_entidade = r.id_entidade
 WHERE f.username = session_user AND cr.data_exclusao IS NULL;
SELECT string_agg(codigo_empresa::text, ',') FROM zenta.empresas_permitidas;
INSERT INTO zenta.clausula_in (chave, numero) VALUES (12, 1);
INSERT INTO zenta_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (1, 1);
SELECT count(*) FROM zenta.clausula_in c JOIN zenta_crm.temp_item_pedido t ON t.sequencial_produto = c.numero;
SQL
)
check "an agent logs in, reaches its own customers and its private rows" "$(printf 't\n1\n1')" "$mine"
finish
