#!/usr/bin/env bash
# self-test.sh: runs check-layers.sh on small trees made in a temporary folder, one numbered
# case per rule, and checks that it passes the good includes and names file and line for the
# bad ones. Nothing is left behind.
set -euo pipefail

checker="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-layers.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Every case tree holds these files, so that quoted includes of them resolve.
base_files=(host/win16.h host/geometry.h host/runtime.h host/user/window.h host/gdi/gdi.h host/text/font.h
            host/draw/paint.h host/kernel/profile.h host/display/display.h saver/saver.h startup/settings.h desktop/desktop.h
            tests/support/fixture.h)

# number | file that gets the include on its line 2 | the include line | ok or fault
#   [| another file of the tree and the include it holds, for trees with more than one]
cases=(
    '1|saver/a.cpp|#include "host/win16.h"|ok'
    '2|saver/a.cpp|#include "saver.h"|ok'
    '3|saver/a.cpp|#include "startup/settings.h"|ok'
    '4|saver/a.cpp|#include "../host/win16.h"|ok'
    '5|config/a.cpp|#include <vector>|ok'
    '6|config/a.cpp|#include <cstring>|ok'
    '7|resources/a.h|#  include   <string.h>|ok'
    '8|saver/a.cpp|// #include <unistd.h>|ok'
    '9|saver/a.cpp|#include "host/user/window.h"|fault'
    '10|saver/a.cpp|#include "../host/user/window.h"|fault'
    '11|saver/a.cpp|#include <unistd.h>|fault'
    '12|saver/a.cpp|#include <host/win16.h>|fault'
    '13|config/a.cpp|#include <SDL2/SDL.h>|fault'
    '14|resources/a.h|#include "SDL.h"|fault'
    '15|startup/a.cpp|#include WIN16_HEADER|fault'
    '16|startup/a.cpp|#include "tests/support/fixture.h"|fault'
    '17|startup/a.cpp|#include "saver/missing.h"|fault'
    '18|host/user/a.cpp|#include "saver/saver.h"|fault'
    '19|host/user/a.cpp|#include "../../startup/settings.h"|fault'
    '20|host/main.cpp|#include <startup/settings.h>|fault'
    '21|host/gdi/a.cpp|#include <SDL.h>|fault'
    '22|tests/unit/a.cpp|#include <SDL_ttf.h>|fault'
    '23|host/display/sdl/a.cpp|#include <SDL.h>|ok'
    '24|tests/e2e/a.cpp|#include <SDL2/SDL.h>|ok'
    '25|bench/a.cpp|#include <SDL.h>|ok'
    '26|host/gdi/a.cpp|#include <fontconfig/fontconfig.h>|ok'
    '27|host/main.cpp|#include "host/win16.h"|ok'
    '28|tests/unit/a.cpp|#include "saver/saver.h"|ok'
    '29|build-asan/a.cpp|#include <SDL.h>|ok'
    '30|host/display/wayland/a.cpp|#include <wayland-client.h>|ok'
    '31|host/display/wayland/a.cpp|#include <xkbcommon/xkbcommon-compose.h>|ok'
    '32|host/display/wayland/a.h|#include "wlr-layer-shell-unstable-v1-client-protocol.h"|ok'
    '33|host/display/sdl/a.cpp|#include <wayland-client.h>|ok'
    '34|host/display/xkb/a.cpp|#include <xkbcommon/xkbcommon.h>|ok'
    '35|tests/e2e/a.cpp|#include "xdg-shell-client-protocol.h"|ok'
    '36|tests/unit/a.cpp|#include <xkbcommon/xkbcommon-keysyms.h>|ok'
    '37|host/display/wayland/a.cpp|#include <SDL.h>|fault'
    '38|host/gdi/a.cpp|#include <wayland-client.h>|fault'
    '39|host/display/memory/a.cpp|#include "xdg-output-unstable-v1-client-protocol.h"|fault'
    '40|host/user/a.cpp|#include <xkbcommon/xkbcommon.h>|fault'
    '41|tests/unit/a.cpp|#include <wayland-client.h>|fault'
    '42|host/display/xkb/a.cpp|#include <wayland-client.h>|fault'
    '43|host/gdi/a.cpp|#include "host/text/font.h"|ok'
    '44|host/gdi/a.cpp|#include "host/draw/paint.h"|ok'
    '45|host/text/a.cpp|#include "../draw/paint.h"|ok'
    '46|host/user/a.cpp|#include "host/runtime.h"|ok'
    '47|host/user/controls/a.cpp|#include "host/gdi/gdi.h"|ok'
    '48|host/runtime.cpp|#include "host/user/window.h"|ok'
    '49|host/main.cpp|#include "host/user/window.h"|ok'
    '50|host/display/sdl/a.cpp|#include "host/kernel/profile.h"|ok'
    '51|host/gdi/a.cpp|#include "host/user/window.h"|fault'
    '52|host/gdi/a.cpp|#include "../user/window.h"|fault'
    '53|host/gdi/a.cpp|#include <host/user/window.h>|fault'
    '54|host/gdi/a.cpp|#include "host/runtime.h"|fault'
    '55|host/text/a.h|#include "host/gdi/gdi.h"|fault'
    '56|host/kernel/a.cpp|#include "host/runtime.h"|fault'
    '57|host/draw/a.h|#include "host/display/display.h"|fault'
    '58|host/geometry.h|#include "host/kernel/profile.h"|fault'
    '59|host/display/memory/a.cpp|#include "host/user/window.h"|fault'
    '60|host/user/a.cpp|#include "host/display/sdl/sdl_display.h"|fault'
    '61|host/tools/a.cpp|#include "host/gdi/gdi.h"|fault'
    '62|host/newpart/a.cpp|#include "host/win16.h"|fault'
    '63|host/text/font.cpp|#include "host/gdi/gdi.h"|fault|host/gdi/gdi.h|#include "host/text/font.h"'
    '64|host/kernel/a.cpp|#include "host/user/window.h"|fault|host/user/window.h|#include "host/kernel/a.cpp"'
    '65|host/idle/a.cpp|#include "ext-idle-notify-v1-client-protocol.h"|ok'
    '66|host/idle/a.cpp|#include "host/kernel/profile.h"|ok'
    '67|host/idle/a.cpp|#include <SDL.h>|fault'
    '68|host/idle/a.cpp|#include "host/user/window.h"|fault'
    '69|host/idle/a.cpp|#include "saver/saver.h"|fault'
    '70|desktop/a.cpp|#include "desktop/desktop.h"|ok'
    '71|desktop/a.cpp|#include "host/win16.h"|ok'
    '72|desktop/a.cpp|#include "saver/saver.h"|fault'
    '73|saver/a.cpp|#include "desktop/desktop.h"|fault'
    '74|desktop/a.cpp|#include "host/user/window.h"|fault'
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r number file include expected other other_include <<<"$row"
    tree="$scratch/$number"
    for base in "${base_files[@]}"; do
        mkdir -p "$tree/$(dirname "$base")"
        printf '#pragma once\n' >"$tree/$base"
    done
    if [[ -n "$other" ]]; then
        mkdir -p "$tree/$(dirname "$other")"
        printf '#pragma once\n%s\n' "$other_include" >"$tree/$other"
    fi
    mkdir -p "$tree/$(dirname "$file")"
    printf '// case %s\n%s\n' "$number" "$include" >"$tree/$file"

    status=0
    output="$(bash "$checker" "$tree" 2>&1)" || status=$?

    if [[ "$expected" == ok ]]; then
        if ((status != 0)); then
            echo "layer self-test case $number ($file: $include): expected ok, got exit $status:"
            echo "$output"
            failures=$((failures + 1))
        fi
    elif ((status == 0)) || ! grep -q "^$file:2: " <<<"$output"; then
        echo "layer self-test case $number ($file: $include): expected a fault at $file:2, got exit $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
done

# The layer graph itself: a copy of the checker whose kernel stands on USER, which stands on
# the kernel, must refuse to run on any tree and name the circle.
circular="$scratch/circular-check-layers.sh"
sed "s/^\([[:space:]]*\)\[kernel\]='base'\$/\1[kernel]='user base'/" "$checker" >"$circular"
if cmp -s "$checker" "$circular"; then
    echo "layer self-test graph case: the kernel's row of the layer graph was not found"
    failures=$((failures + 1))
else
    mkdir -p "$scratch/graph/host"
    printf '#pragma once\n' >"$scratch/graph/host/win16.h"
    status=0
    output="$(bash "$circular" "$scratch/graph" 2>&1)" || status=$?
    if ((status == 0)) || ! grep -q "layer graph has a circle at or below this layer: kernel -> user base" <<<"$output"; then
        echo "layer self-test graph case (kernel -> user -> kernel): expected the circle named, got exit $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
fi

if ((failures != 0)); then
    echo "layer self-test: $failures of ${#cases[@]} cases failed"
    exit 1
fi
echo "layer self-test: ${#cases[@]} cases passed"
