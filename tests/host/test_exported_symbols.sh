#!/usr/bin/env bash
# The library the host loads shows the entry points of the host boundary and
# nothing else: the module's classes stay inside it.
set -euo pipefail
lib=${TELEMARKETING_LIBRARY:?the path of libtelemarketing.so}
expected="DBSyncXE
Ex_F_Telemarketing
LibExit
SetEmpresa
TelemarketingLastError
TelemarketingRenderGallery"
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | sed 's/@.*//' | sort -u)
if [ "$actual" != "$expected" ]; then
    echo "exported symbols differ from the host boundary:" >&2
    diff <(echo "$expected") <(echo "$actual") | head -20 >&2
    exit 1
fi
echo "ok: only the entry points are exported"
