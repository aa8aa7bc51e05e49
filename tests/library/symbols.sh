#!/usr/bin/env bash
# The libraries' global symbols are exactly the calls the C header declares: nm -D on the
# shared library, nm on the static one; and the shared library's SONAME has the major version.
set -euo pipefail
shared="$1" static="$2" header="$3" major="$4"
declared=$(grep -oE 'QM_API[^(;]*[ *]qm_[a-z0-9_]+\(' "$header" | sed -E 's/.*[ *](qm_[a-z0-9_]+)\($/\1/' | sort)
[ -n "$declared" ] || { echo "no calls found in $header" >&2; exit 1; }
status=0
check() {
  local what="$1" found="$2"
  if [ "$found" != "$declared" ]; then
    echo "$what: the global symbols differ from the header's calls:" >&2
    diff <(echo "$declared") <(echo "$found") >&2 || true
    status=1
  fi
}
check "$shared" "$(nm -D --defined-only "$shared" | awk '$2 ~ /^[A-Z]$/ && $2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)"
check "$static" "$(nm -g --defined-only "$static" | awk 'NF == 3 { print $3 }' | sort)"
soname=$(readelf -d "$shared" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
if [ "$soname" != "libquillmere.so.$major" ]; then
  echo "$shared: SONAME '$soname', not libquillmere.so.$major" >&2
  status=1
fi
[ $status -eq 0 ] && echo "$(echo "$declared" | wc -l) public calls, nothing else global; SONAME $soname"
exit $status
