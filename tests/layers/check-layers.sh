#!/usr/bin/env bash
# check-layers.sh [ROOT]: keeps the line between Vorn's two layers.
#
# - Each program includes only "host/win16.h", its own headers (quoted includes of files in
#   its own folders) and C++ standard library headers. The programs are the screen saver
#   (startup/, saver/, config/, resources/) and the desktop settings (desktop/); neither
#   includes the other's headers.
# - Only host/display/sdl/ includes SDL; tests/e2e/ and bench/ may too, to drive the real
#   display.
# - Only the displays that talk to a Wayland compositor themselves (host/display/wayland/, and
#   host/display/sdl/ for its look at the seat) and the idle service (host/idle/, for the
#   compositor's idle protocol) include libwayland and the protocols' generated headers;
#   tests/e2e/ may too, for its own Wayland client. libxkbcommon is included by those
#   and by the keys module (host/display/xkb/), and by tests/unit/ for the keysyms' names.
# - The host (host/) includes nothing of the program's.
# - The host's folders form layers without circles: each host file belongs to one layer
#   (host_layers below) and includes, by quoted or angled "host/..." name, only files of its
#   own layer and of the layers that layer stands on (layer_uses). The graph is checked to
#   have no circle itself, so any circle of includes between host folders breaks a rule here.
#   A host file in no layer that includes one of the host's is a fault too: a new folder takes
#   its place in the graph first.
#
# Prints one "file:line: reason: include" line per fault and exits 1 if there is any.
# ROOT defaults to the repository holding this script; build*/ folders and .git are skipped.
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root"

# The headers of the C++20 standard library: the library headers, the C headers in their
# C++ form, and the C headers in their .h form, which the standard still provides.
std_headers=(
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
    concepts condition_variable coroutine deque exception execution filesystem format
    forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
    istream iterator latch limits list locale map memory memory_resource mutex new numbers
    numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
    shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
    string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
    cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h
    signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h
    wctype.h
)
declare -A is_std=()
for header in "${std_headers[@]}"; do
    is_std[$header]=1
done

# The host's layers, bottom up. A file belongs to the layer of the first pattern its path
# starts with.
#   base       the headers every layer may use: the win16.h API, geometry, handles, counts,
#              the clock, and the guard that closes every win16.h entry point (api_guard.h)
#   kernel     profiles, strings, the Windows directory, the lock, the module, the reports
#   draw       the surface and the fill and mask primitives under GDI and text
#   text       fonts and text layout (glyphs are draw's masks)
#   gdi        DCs and objects, clipping to the clip USER gives a DC
#   display    the Display interface and the quit signals of the displays for people;
#              memory/, xkb/ (keys), x11/ (X11 without SDL: the shared screen, a display in
#              another program's window), wayland/ (wlroots compositors) and sdl/ are
#              layers of their own
#   user       the window manager, queue, dialogs, controls and help, with the runtime
#              (runtime.*: the task USER runs, whose windows, queue and GDI it reaches) and
#              the far pointers it keeps
#   tools      the module tools of the build
#   main       the process entry, which reads its command line (framework_request.*),
#              answers --help and --version (entry_options.*) and puts the host together
#   idle       vorn-idle, the idle-time launch of the screen saver: a service of its own
#              that reads the desktop's settings through KERNEL's profiles
host_layers=(
    'host/win16.h|base' 'host/geometry.h|base' 'host/handles.h|base' 'host/accounting.h|base'
    'host/clock.|base' 'host/api_guard.h|base'
    'host/kernel/|kernel'
    'host/draw/|draw'
    'host/text/|text'
    'host/gdi/|gdi'
    'host/display/memory/|display/memory'
    'host/display/xkb/|display/xkb'
    'host/display/x11/|display/x11'
    'host/display/wayland/|display/wayland'
    'host/display/sdl/|display/sdl'
    'host/display/|display'
    'host/user/|user' 'host/runtime.|user' 'host/farptr.|user'
    'host/tools/|tools'
    'host/main.cpp|main' 'host/framework_request.|main' 'host/entry_options.|main'
    'host/idle/|idle'
)
# What each layer stands on: the layers it may include besides its own.
declare -A layer_uses=(
    [base]=''
    [kernel]='base'
    [draw]='base'
    [text]='draw kernel base'
    [gdi]='text draw base'
    [display]='draw base'
    [display/memory]='display draw base'
    [display/xkb]='text base'
    [display/x11]='display kernel draw base'
    [display/wayland]='display display/xkb kernel draw base'
    [display/sdl]='display display/x11 display/xkb text kernel draw base'
    [user]='gdi text kernel display draw base'
    [tools]='kernel text base'
    [main]='user display/sdl display/wayland display/x11 display gdi text kernel draw base'
    [idle]='kernel base'
)

program_re='^(startup|saver|config|resources|desktop)/'
# The program a file of a program's folders belongs to.
program_of() {
    case "$1" in
        desktop/*) echo desktop ;;
        *) echo saver ;;
    esac
}
sdl_allowed_re='^(host/display/sdl|host/text|tests/e2e|bench)/'
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(.*)$'
quoted_re='^"([^"]+)"'
angled_re='^<([^>]+)>'
sdl_re='(^|/)SDL'
wayland_re='(^wayland-[^/]*\.h$|-client-protocol\.h$)'
wayland_allowed_re='^(host/display/wayland|host/display/sdl|host/idle|tests/e2e)/'
xkb_re='^xkbcommon/'
xkb_allowed_re='^(host/display/wayland|host/display/sdl|host/display/xkb|tests/e2e|tests/unit)/'

# A quoted include is looked up beside the including file first and then from the
# repository root, which is the one include directory the build gives every target.
resolve_quoted() {
    local file="$1" name="$2" beside
    beside="$(dirname "$file")/$name"
    if [[ -e "$beside" ]]; then
        realpath -m --relative-to=. "$beside"
    else
        realpath -m --relative-to=. "$name"
    fi
}

faults=0
fault() {
    printf '%s:%s: %s: %s\n' "$1" "$2" "$3" "$4"
    faults=$((faults + 1))
}

# The layer of a host path, or "" when it is in none.
layer_of() {
    local path="$1" row
    for row in "${host_layers[@]}"; do
        if [[ "$path" == "${row%%|*}"* ]]; then
            printf '%s' "${row#*|}"
            return
        fi
    done
}

# The graph itself must have no circle: layers whose uses are all placed already are placed
# in turn; what is left over lies on a circle.
check_graph() {
    local -A placed=()
    local progress=1 layer used ok
    while ((progress)); do
        progress=0
        for layer in "${!layer_uses[@]}"; do
            [[ -n "${placed[$layer]:-}" ]] && continue
            ok=1
            for used in ${layer_uses[$layer]}; do
                if [[ -z "${layer_uses[$used]+set}" ]]; then
                    fault check-layers.sh 0 "the layer graph names a layer it does not hold" "$layer -> $used"
                elif [[ -z "${placed[$used]:-}" ]]; then
                    ok=0
                fi
            done
            if ((ok)); then
                placed[$layer]=1
                progress=1
            fi
        done
    done
    for layer in "${!layer_uses[@]}"; do
        [[ -n "${placed[$layer]:-}" ]] ||
            fault check-layers.sh 0 "the layer graph has a circle at or below this layer" "$layer -> ${layer_uses[$layer]}"
    done
}
check_graph

# A host file's include of another host file: within its layer or down the graph.
check_host_include() {
    local file="$1" line="$2" text="$3" target="$4"
    local from to
    from="$(layer_of "$file")"
    to="$(layer_of "$target")"
    if [[ -z "$from" ]]; then
        fault "$file" "$line" "a host file in no layer of the graph (host_layers)" "$text"
    elif [[ -z "$to" ]]; then
        fault "$file" "$line" "the host includes only files of its layers" "$text"
    elif [[ "$to" != "$from" && " ${layer_uses[$from]} " != *" $to "* ]]; then
        local uses="${layer_uses[$from]}"
        fault "$file" "$line" "host layer $from includes only ${uses// /, }${uses:+ and }its own files, not $to" "$text"
    fi
}

check_include() {
    local file="$1" line="$2" text="$3" rest="$4"
    local name="" kind="" target=""

    if [[ "$rest" =~ $quoted_re ]]; then
        kind=quoted
        name="${BASH_REMATCH[1]}"
        target="$(resolve_quoted "$file" "$name")"
    elif [[ "$rest" =~ $angled_re ]]; then
        kind=angled
        name="${BASH_REMATCH[1]}"
        target="$name"
    else
        kind=macro
    fi

    if [[ "$kind" != macro && "$name" =~ $sdl_re && ! "$file" =~ $sdl_allowed_re ]]; then
        fault "$file" "$line" "SDL is included only in host/display/sdl/ and host/text/" "$text"
        return
    fi
    if [[ "$kind" != macro && "$name" =~ $wayland_re && ! "$file" =~ $wayland_allowed_re ]]; then
        fault "$file" "$line" "libwayland is included only in host/display/wayland/, host/display/sdl/ and host/idle/" "$text"
        return
    fi
    if [[ "$kind" != macro && "$name" =~ $xkb_re && ! "$file" =~ $xkb_allowed_re ]]; then
        fault "$file" "$line" "libxkbcommon is included only in host/display/wayland/, sdl/ and xkb/" "$text"
        return
    fi

    if [[ "$file" =~ $program_re ]]; then
        case "$kind" in
            macro)
                fault "$file" "$line" "the program includes only named headers" "$text" ;;
            angled)
                [[ -n "${is_std[$name]:-}" ]] ||
                    fault "$file" "$line" "not a C++ standard library header" "$text" ;;
            quoted)
                if [[ "$target" == host/win16.h ]]; then
                    :
                elif [[ "$target" =~ $program_re ]]; then
                    if [[ ! -f "$target" ]]; then
                        fault "$file" "$line" "no such program header" "$text"
                    elif [[ "$(program_of "$target")" != "$(program_of "$file")" ]]; then
                        fault "$file" "$line" "a program includes no other program's headers" "$text"
                    fi
                else
                    fault "$file" "$line" "the program includes only host/win16.h and its own headers" "$text"
                fi ;;
        esac
    elif [[ "$file" =~ ^host/ && "$kind" != macro && "$target" =~ $program_re ]]; then
        fault "$file" "$line" "the host includes nothing of the program's" "$text"
    elif [[ "$file" =~ ^host/ && "$kind" != macro && "$target" =~ ^host/ ]]; then
        check_host_include "$file" "$line" "$text" "$target"
    fi
}

files=0
while IFS= read -r -d '' path; do
    file="${path#./}"
    files=$((files + 1))
    while IFS= read -r match; do
        line="${match%%:*}"
        text="${match#*:}"
        [[ "$text" =~ $include_re ]] || continue
        check_include "$file" "$line" "$text" "${BASH_REMATCH[1]}"
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . \( -path ./.git -o -path './build*' \) -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.hh' -o -name '*.c' -o -name '*.cc' \
    -o -name '*.cpp' -o -name '*.cxx' -o -name '*.inl' -o -name '*.ipp' \) -print0 | sort -z)

if ((faults != 0)); then
    echo "layer check: $faults fault(s) in $files files"
    exit 1
fi
echo "layer check: $files files, no faults"
