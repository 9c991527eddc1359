#!/usr/bin/env bash
# check-surface.sh [ROOT]: keeps exceptions off the win16.h surface.
#
# Every win16.h entry point the host defines (a function defined with WINAPI in a .cpp file
# under host/) is a function-try-block whose body closes with "} WIN16_FAILS(...)" at the
# start of a line (host/api_guard.h). The string calls that allocate nothing (lstrcpy,
# lstrlen, lstrcmpi, AnsiUpper) are exempt.
#
# Prints one "file:line: reason: name" line per fault and exits 1 if there is any.
# ROOT defaults to the repository holding this script.
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root"

files=0
faults=0
while IFS= read -r -d '' path; do
    file="${path#./}"
    files=$((files + 1))
    found="$(awk -v file="$file" '
        function fault(line, reason, name) {
            printf "%s:%d: %s: %s\n", file, line, reason, name
        }
        # A definition starts at column 0 with a return type, WINAPI and the name.
        !inside && /^[A-Za-z_].*[[:space:]]WINAPI[[:space:]]+[A-Za-z_0-9]+[[:space:]]*\(/ && $0 !~ /;[[:space:]]*$/ {
            name = $0
            sub(/^.*WINAPI[[:space:]]+/, "", name)
            sub(/[[:space:]]*\(.*$/, "", name)
            if (name ~ /^(lstrcpy|lstrlen|lstrcmpi|AnsiUpper)$/) next
            if ($0 ~ /\{.*\}[[:space:]]*$/) {
                fault(NR, "a win16.h entry point without WIN16_FAILS", name)
                next
            }
            inside = 1
            start = NR
            next
        }
        inside && /^\}/ {
            if ($0 !~ /^\} WIN16_FAILS\(/) fault(start, "a win16.h entry point without WIN16_FAILS", name)
            inside = 0
        }
    ' "$file")"
    if [[ -n "$found" ]]; then
        printf '%s\n' "$found"
        faults=$((faults + $(wc -l <<<"$found")))
    fi
done < <(find host -type f -name '*.cpp' -print0 2>/dev/null | sort -z)

if ((faults != 0)); then
    echo "surface check: $faults fault(s) in $files files"
    exit 1
fi
echo "surface check: $files files, no faults"
