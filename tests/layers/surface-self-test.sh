#!/usr/bin/env bash
# surface-self-test.sh: runs check-surface.sh on one small source file per case, made in a
# temporary folder, and checks that it passes the guarded entry points and names the line
# of each unguarded one. Nothing is left behind.
set -euo pipefail

checker="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-surface.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# number | file | its text, with \n for line breaks | ok, or the line of the fault
cases=(
    '1|host/user/a.cpp|BOOL WINAPI IsThing(HWND hwnd) try {\n    return TRUE;\n} WIN16_FAILS(FALSE)|ok'
    '2|host/user/a.cpp|void WINAPI DoThing(HWND hwnd) try {\n    (void)hwnd;\n} WIN16_FAILS()|ok'
    '3|host/user/a.cpp|HWND WINAPI MakeThing(LPCSTR a,\n                       int b) try {\n    return 0;\n} WIN16_FAILS(0)|ok'
    '4|host/user/a.cpp|BOOL WINAPI IsThing(HWND hwnd);|ok'
    '5|host/kernel/a.cpp|int WINAPI lstrlen(LPCSTR s) {\n    return 0;\n}|ok'
    '6|host/user/a.h|BOOL WINAPI IsThing(HWND hwnd) {\n    return TRUE;\n}|ok'
    '7|saver/a.cpp|BOOL WINAPI IsThing(HWND hwnd) {\n    return TRUE;\n}|ok'
    '8|host/user/a.cpp|namespace {\nint helper() {\n    return 0;\n}\n}|ok'
    '9|host/user/a.cpp|BOOL WINAPI IsThing(HWND hwnd) {\n    return TRUE;\n}|1'
    '10|host/user/a.cpp|BOOL WINAPI IsThing(HWND hwnd) { return TRUE; }|1'
    '11|host/user/a.cpp|// two\nBOOL WINAPI IsThing(HWND hwnd) try {\n    return TRUE;\n} catch (...) {\n    return FALSE;\n}|2'
    '12|host/gdi/a.cpp|HDC WINAPI GetThing(HWND hwnd,\n                   int n) {\n    return 0;\n}|1'
    '13|host/user/a.cpp|BOOL WINAPI A(HWND) try {\n    return TRUE;\n} WIN16_FAILS(FALSE)\n\nBOOL WINAPI B(HWND) {\n    return TRUE;\n}|5'
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r number file text expected <<<"$row"
    tree="$scratch/$number"
    mkdir -p "$tree/host" "$tree/$(dirname "$file")"
    printf '%b\n' "$text" >"$tree/$file"

    status=0
    output="$(bash "$checker" "$tree" 2>&1)" || status=$?

    if [[ "$expected" == ok ]]; then
        if ((status != 0)); then
            echo "surface self-test case $number ($file): expected ok, got exit $status:"
            echo "$output"
            failures=$((failures + 1))
        fi
    elif ((status == 0)) || ! grep -q "^$file:$expected: " <<<"$output"; then
        echo "surface self-test case $number ($file): expected a fault at $file:$expected, got exit $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
done

if ((failures != 0)); then
    echo "surface self-test: $failures of ${#cases[@]} cases failed"
    exit 1
fi
echo "surface self-test: ${#cases[@]} cases passed"
