# shellcheck shell=bash
# Shared set-up for scripts/run, scripts/test, scripts/bench and scripts/package. Source it; it defines functions and a few
# variables and runs nothing by itself.
#
#   vorn_missing_packages [PKG...]  print the packages (default: VORN_PACKAGES) that are not installed
#   vorn_install_packages [PKG...]  install the missing ones (apt-get as root, sudo -n otherwise)
#   vorn_install_test_packages      the same for VORN_PACKAGES, VORN_TEST_PACKAGES,
#                                   VORN_PACKAGE_PACKAGES and VORN_FUZZ_PACKAGES
#   vorn_install_bench_packages     the same for those and VORN_BENCH_PACKAGES
#   VORN_PACKAGE_PACKAGES           what scripts/package needs beyond VORN_PACKAGES
#   vorn_build_program DIR          build only vorn and vorn-module in DIR, configuring it if needed
#   vorn_build DIR [CMAKE_ARG...]   configure DIR if needed, then build it incrementally
#   VORN_CHECK_ARGS                 build/'s CMake arguments for scripts/test and scripts/bench

VORN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The Debian 12 packages needed to build and run Vorn. libsdl2-ttf-dev, libfontconfig-dev,
# fonts-liberation2 and xfonts-100dpi are for the dialogs' text (Liberation Sans is the face the
# host draws them in, but for the 8-point dialog font, drawn from the 100-dpi Helvetica bitmap);
# libx11-dev, libx11-xcb-dev, libxcb1-dev, libxext-dev, libwayland-dev and
# libxkbcommon-dev for the SDL display's own X11, Wayland and keyboard calls (named here,
# not left to libsdl2-dev's dependencies), and for the host's own display on wlroots
# compositors, with wayland-protocols (the protocols' XML) and libwayland-bin (wayland-scanner,
# which turns it into code). vorn-idle, the host's idle-time launch, needs libxss-dev (the X
# server's screen-saver extension) and libdbus-1-dev (org.freedesktop.ScreenSaver on the
# session bus).
VORN_PACKAGES=(
    build-essential
    g++
    cmake
    ninja-build
    pkg-config
    libsdl2-dev
    libsdl2-ttf-dev
    libfontconfig-dev
    fonts-liberation2
    xfonts-100dpi
    libx11-dev
    libx11-xcb-dev
    libxcb1-dev
    libxext-dev
    libwayland-dev
    libxkbcommon-dev
    zlib1g-dev
    wayland-protocols
    libwayland-bin
    libxss-dev
    libdbus-1-dev
)

# What scripts/test needs beyond that: the test framework, Google Benchmark (the normal build
# compiles the benchmarks too, so they cannot rot), xvfb, xauth, libxtst-dev and libxss-dev
# for the end-to-end tests; xautolock for the test of the saver started by an X11 idle
# daemon; openbox, the window manager the lock is tested under; a headless sway (with grim for
# screenshots, wtype for keys, swayidle) and Xwayland and xrandr for the tests on Wayland and
# on several monitors; weston, whose headless back end has no input seat, for the saver's
# refusal of such a compositor; cage, a compositor without the layer shell, for the saver's
# fall back to SDL's windows there; xscreensaver, the saver framework Vorn runs in as a hack
# (with xhost from x11-xserver-utils to let its unprivileged user at the test server);
# x11-xkb-utils for setxkbmap, which sets the keyboard layouts
# the keys are typed in; fonts-dejavu-core for the test of a machine without the host's
# face; dbus-daemon for the idle service's private session bus; desktop-file-utils, whose
# desktop-file-validate checks the installed menu and autostart entries. The install test
# makes the Debian package too, so the test set-up installs VORN_PACKAGE_PACKAGES as well.
VORN_TEST_PACKAGES=(
    libgtest-dev
    googletest
    libbenchmark-dev
    xvfb
    xauth
    libxtst-dev
    libxss-dev
    xautolock
    sway
    swayidle
    grim
    wtype
    xwayland
    x11-xserver-utils
    openbox
    x11-xkb-utils
    xscreensaver
    man-db
    groff-base
    weston
    cage
    fonts-dejavu-core
    dbus-daemon
    desktop-file-utils
)

# What scripts/package needs to make the Debian package with CPack: dpkg-shlibdeps (dpkg-dev)
# for the libraries the programs link, and file, with which CPack finds the programs to ask it
# about.
VORN_PACKAGE_PACKAGES=(
    dpkg-dev
    file
)

# The profile fuzz target (scripts/fuzz, run by scripts/test) is built with clang 14 and
# libFuzzer, which Debian ships in libclang-rt-14-dev.
VORN_FUZZ_PACKAGES=(
    clang-14
    libclang-rt-14-dev
)

# Only scripts/bench needs these: GNU time for peak memory, perf for CPU time and wake-ups,
# heaptrack for the heap, and xprop to see that openbox, the window manager to time start and
# exit under (a test package), is up.
VORN_BENCH_PACKAGES=(
    time
    linux-perf
    heaptrack
    x11-utils
)

vorn_say() {
    printf '%s\n' "$*" >&2
}

vorn_missing_packages() {
    local package status
    local -a packages=("$@")
    ((${#packages[@]} != 0)) || packages=("${VORN_PACKAGES[@]}")
    for package in "${packages[@]}"; do
        # A multi-arch package prints one status per installed architecture; any installed one
        # will do.
        status="$(dpkg-query -W -f='${db:Status-Abbrev}\n' "$package" 2>/dev/null || true)"
        if ! grep -q '^ii' <<<"$status"; then
            printf '%s\n' "$package"
        fi
    done
}

# vorn_apt COMMAND... : runs "COMMAND update" and "COMMAND install -y" of the missing packages
# (in the caller's array "missing"), keeping apt's long output in a log that is shown only when
# it fails.
vorn_apt() {
    local log
    log="$(mktemp "${TMPDIR:-/tmp}/vorn-apt.XXXXXX")"
    vorn_say "vorn: installing ${missing[*]} (apt log: $log)"
    if ! { "$@" update && "$@" install -y "${missing[@]}"; } >"$log" 2>&1 </dev/null; then
        tail -n 30 "$log" >&2
        vorn_say "vorn: apt-get could not install ${missing[*]} (full log: $log)"
        return 1
    fi
    rm -f "$log"
}

vorn_install_packages() {
    local -a wanted=("$@")
    ((${#wanted[@]} != 0)) || wanted=("${VORN_PACKAGES[@]}")
    if ! command -v dpkg-query >/dev/null 2>&1; then
        vorn_say "vorn: this is not a Debian system; install by hand the equivalents of: ${wanted[*]}"
        return 1
    fi

    local -a missing
    mapfile -t missing < <(vorn_missing_packages "${wanted[@]}")
    if ((${#missing[@]} == 0)); then
        return 0
    fi

    local -a apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300)
    vorn_say "vorn: missing packages: ${missing[*]}"

    if ((EUID == 0)); then
        vorn_apt "${apt[@]}" || return 1
    elif command -v sudo >/dev/null 2>&1; then
        if ! sudo -n true 2>/dev/null; then
            vorn_say "vorn: sudo needs a password here, so nothing was installed. Run:"
            vorn_say "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
            return 1
        fi
        vorn_apt sudo -n "${apt[@]}" || return 1
    else
        vorn_say "vorn: not root and no sudo, so nothing was installed. As root, run:"
        vorn_say "  apt-get update && apt-get install -y ${missing[*]}"
        return 1
    fi

    mapfile -t missing < <(vorn_missing_packages "${wanted[@]}")
    if ((${#missing[@]} != 0)); then
        vorn_say "vorn: still missing after install: ${missing[*]}"
        return 1
    fi
}

vorn_install_test_packages() {
    vorn_install_packages "${VORN_PACKAGES[@]}" "${VORN_TEST_PACKAGES[@]}" "${VORN_PACKAGE_PACKAGES[@]}" \
        "${VORN_FUZZ_PACKAGES[@]}"
}

vorn_install_bench_packages() {
    vorn_install_packages "${VORN_PACKAGES[@]}" "${VORN_TEST_PACKAGES[@]}" "${VORN_PACKAGE_PACKAGES[@]}" \
        "${VORN_BENCH_PACKAGES[@]}"
}

# scripts/test and scripts/bench build build/ with these, the tests and benchmarks named on:
# a build/ that scripts/run configured without them is reconfigured, not used with its cached
# OFF. Both scripts give the same list, so switching between them reconfigures nothing.
# shellcheck disable=SC2034 # used by scripts/test and scripts/bench
VORN_CHECK_ARGS=(-DVORN_WERROR=ON -DVORN_TESTS=ON -DVORN_BENCH=ON)

# vorn_configured DIR [CMAKE_ARG...]: true when DIR was configured with exactly these
# arguments by these scripts and its cache still holds every -DNAME=VALUE among them (a cache
# changed since, by hand or by CMake, is configured again).
vorn_configured() {
    local dir="$1"
    shift
    [[ -f "$dir/build.ninja" && -f "$dir/CMakeCache.txt" && -f "$dir/.vorn-cmake-args" ]] || return 1
    [[ "$(cat "$dir/.vorn-cmake-args")" == "$(printf '%s\n' -G Ninja "$@")" ]] || return 1
    local arg name value
    for arg in "$@"; do
        [[ "$arg" == -D*=* ]] || continue
        name="${arg#-D}"
        value="${name#*=}"
        name="${name%%=*}"
        name="${name%%:*}"
        grep -qxF -e "$name:BOOL=$value" -e "$name:STRING=$value" -e "$name:PATH=$value" \
            -e "$name:FILEPATH=$value" -e "$name:UNINITIALIZED=$value" "$dir/CMakeCache.txt" || return 1
    done
}

# vorn_configure DIR [CMAKE_ARG...]: runs CMake for DIR (an absolute path) with these
# arguments unless vorn_configured says it already has them. Every option that matters is
# given explicitly, so a value cached by an earlier run with other arguments never survives.
vorn_configure() {
    local dir="$1"
    shift
    if [[ -f "$dir/CMakeCache.txt" ]] &&
        ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
        vorn_say "vorn: $dir was configured with another CMake generator; remove it and run again"
        return 1
    fi
    vorn_configured "$dir" "$@" && return 0

    mkdir -p "$dir"
    local log="$dir/.vorn-cmake.log"
    vorn_say "vorn: configuring ${dir#"$VORN_ROOT"/}"
    rm -f "$dir/.vorn-cmake-args"
    if ! cmake -S "$VORN_ROOT" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        vorn_say "vorn: CMake failed for ${dir#"$VORN_ROOT"/} (full log: $log)"
        return 1
    fi
    printf '%s\n' -G Ninja "$@" >"$dir/.vorn-cmake-args"
}

# vorn_ninja DIR [TARGET...]: builds the targets (default: all) in DIR, showing compiler
# messages as they come. --quiet (Ninja 1.11 on) drops the per-file progress lines;
# "ninja --help" exits non-zero, so its text is taken before it is searched.
vorn_ninja() {
    local dir="$1"
    shift
    local -a quiet=()
    local help
    help="$(ninja --help 2>&1 || true)"
    if [[ "$help" == *--quiet* ]]; then
        quiet=(--quiet)
    fi
    if ! ninja -C "$dir" "${quiet[@]}" "$@" >&2; then
        vorn_say "vorn: build failed in ${dir#"$VORN_ROOT"/}"
        return 1
    fi
}

# vorn_build DIR [CMAKE_ARG...]: DIR is relative to the repository root unless absolute.
# CMake is run only when DIR has never been configured, was configured with other arguments or
# its cache no longer holds them (vorn_configured); after that Ninja alone rebuilds what changed (and reruns CMake itself when a CMakeLists.txt
# changes). Progress goes to standard error.
vorn_build() {
    local dir="$1"
    shift
    [[ "$dir" = /* ]] || dir="$VORN_ROOT/$dir"
    vorn_configure "$dir" "$@" || return 1
    vorn_say "vorn: building ${dir#"$VORN_ROOT"/}"
    vorn_ninja "$dir"
}

# vorn_build_program DIR: builds the vorn executable and vorn-module alone. A DIR that
# scripts/test or scripts/bench configured is used as it is, so running the program never
# rebuilds the tree with other flags; a new DIR is configured with the tests and benchmarks
# explicitly off, since scripts/run does not install their packages (scripts/test and
# scripts/bench turn them on again explicitly).
vorn_build_program() {
    local dir="$1"
    [[ "$dir" = /* ]] || dir="$VORN_ROOT/$dir"
    if [[ ! -f "$dir/build.ninja" ]]; then
        vorn_configure "$dir" -DVORN_TESTS=OFF -DVORN_BENCH=OFF || return 1
    fi
    vorn_say "vorn: building the program in ${dir#"$VORN_ROOT"/}"
    vorn_ninja "$dir" vorn vorn-module
}
