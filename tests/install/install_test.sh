#!/usr/bin/env bash
# install_test.sh BUILD_DIR: cmake --install into a fresh prefix puts the programs, the host's
# files, the manual pages, the menu and autostart entries and the framework's description
# there, and the saver into the host's system directory; the installed programs run from the
# PATH, answer --help and --version, and find what they need in the prefix; the manual pages
# render without a warning; the desktop entries are valid. The Debian package CPack makes of
# the build holds the same files under /usr (the autostart entry under /etc), depends on what
# the programs load, and its programs run from where the package puts them.
set -euo pipefail

build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/vorn-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() {
    echo "install test: $*" >&2
    exit 1
}
for tool in desktop-file-validate:desktop-file-utils dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev cpack:cmake groff:groff-base \
    man:man-db; do
    command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (Debian package ${tool#*:})"
done

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vorn bin/vorn-desktop bin/vorn-module bin/vorn-idle share/win16/CONTROL.HLP share/xscreensaver/config/vorn.xml \
    share/applications/vorn-desktop.desktop share/icons/hicolor/scalable/apps/vorn-desktop.svg \
    etc/xdg/autostart/vorn-idle.desktop; do
    [[ -e "$prefix/$f" ]] || fail "$f is not installed"
done

# The installed programs, each on the PATH of a user whose home is empty, with no display, and
# far from the source tree.
home="$work/home"
mkdir -p "$home"
# The sanitizers' settings of a sanitizer build go along.
kept=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    if [[ -n "${!name:-}" ]]; then
        kept+=("$name=${!name}")
    fi
done
run() {
    (cd "$work" && env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" "${kept[@]}" "$@")
}
programs=()
for file in "$prefix"/bin/*; do
    programs+=("$(basename "$file")")
done
for program in "${programs[@]}"; do
    help="$(run "$program" --help 2>"$work/stderr")" || fail "$program --help failed: $(cat "$work/stderr")"
    [[ -s "$work/stderr" ]] && fail "$program --help wrote to standard error: $(cat "$work/stderr")"
    [[ "$help" == "Usage: $program "* ]] || fail "$program --help does not begin with its usage: $help"
    version="$(run "$program" --version 2>"$work/stderr")" || fail "$program --version failed: $(cat "$work/stderr")"
    [[ -s "$work/stderr" ]] && fail "$program --version wrote to standard error: $(cat "$work/stderr")"
    [[ "$version" =~ ^"$program "[0-9]+(\.[0-9]+)+($'\n'|$) ]] || fail "$program --version gives no version: $version"
    [[ -e "$prefix/share/man/man1/$program.1" ]] || fail "$program has no manual page"
    # Given nothing it can do (here no display, for vorn-module no file), or a full standard
    # output, it ends and says why on one line.
    if run "$program" >/dev/null 2>"$work/stderr"; then
        fail "$program, with no display, did not fail"
    fi
    [[ "$(wc -l <"$work/stderr")" == 1 ]] || fail "$program, with no display, says why not in one line: $(cat "$work/stderr")"
    if [[ -c /dev/full ]]; then
        if run "$program" --version >/dev/full 2>"$work/stderr"; then
            fail "$program --version into a full standard output did not fail"
        fi
        # Said by the program's name, or by its module's for a program on the host.
        [[ "$(cat "$work/stderr")" =~ ^[a-z-]+": cannot write to standard output"$ ]] ||
            fail "$program --version into a full standard output: $(cat "$work/stderr")"
    fi
done
# The installed saver's help is its module's and its Windows directory is the user's.
help="$(run vorn --help)"
grep -q '"Vorn Screen Saver" (module vorn)' <<<"$help" || fail "vorn --help does not name its module: $help"
grep -q "$home/.config/vorn" <<<"$help" || fail "vorn --help does not name the user's Windows directory: $help"

# The installed module tool reads the installed saver, both found on the PATH.
identity="$(run vorn-module "$prefix/bin/vorn")"
grep -q "SCRNSAVE: Vorn" <<<"$identity" || fail "vorn-module does not read the installed vorn: $identity"
# The saver is in the host's system directory as a relative link to the program on the PATH,
# and listed among the savers there, as the desktop settings find it.
system="$(cd "$prefix" && find . -path '*/win16/system' -type d)"
system="$prefix/${system#./}"
link="$system/vorn"
[[ -L "$link" ]] || fail "$link is not a link"
[[ "$(readlink "$link")" != /* ]] || fail "$link is an absolute link: $(readlink "$link")"
[[ "$(realpath "$link")" == "$(realpath "$prefix/bin/vorn")" ]] || fail "$link leads to $(realpath "$link")"
savers="$(run vorn-module --savers "$system")"
[[ "$savers" == "Vorn	$link" ]] || fail "the savers of the system directory: $savers"
savers="$(run vorn-module --savers "$prefix/bin")"
[[ "$savers" == "Vorn	$prefix/bin/vorn" ]] || fail "the savers of the installed folder: $savers"

for page in "$prefix"/share/man/man1/*.1; do
    warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
    [[ -z "$warnings" ]] || fail "$(basename "$page") does not render cleanly: $warnings"
    text="$(MANWIDTH=80 man -l "$page" 2>/dev/null)"
    grep -q "SYNOPSIS" <<<"$text" || fail "$(basename "$page") renders no synopsis"
done

# The entries are valid and start a program the prefix holds.
for entry in "$prefix"/share/applications/*.desktop "$prefix"/etc/xdg/autostart/*.desktop; do
    problems="$(desktop-file-validate "$entry" 2>&1)" || fail "$(basename "$entry") is not valid: $problems"
    [[ -z "$problems" ]] || fail "$(basename "$entry") draws remarks: $problems"
    exec_line="$(sed -n 's/^Exec=//p' "$entry")"
    program="${exec_line%% *}"
    [[ -x "$prefix/bin/$program" ]] ||
        fail "$(basename "$entry") starts $program, which is not installed"
    grep -qx "TryExec=$program" "$entry" || fail "$(basename "$entry") is not hidden while $program is missing"
done
grep -qx "Name=Screen Saver" "$prefix/share/applications/vorn-desktop.desktop" || fail "the settings entry is not Screen Saver"
grep -qx "Categories=Settings;DesktopSettings;" "$prefix/share/applications/vorn-desktop.desktop" ||
    fail "the settings entry is not among the desktop settings"

# The package: what the prefix holds, under /usr, with the autostart entry under /etc and the
# manual pages compressed.
cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
deb="$(find "$work/deb" -maxdepth 1 -name 'vorn_*.deb')"
[[ -f "$deb" ]] || fail "cpack made no vorn_*.deb: $(ls "$work/deb")"
wanted="$(cd "$prefix" && find . ! -type d | sed 's|^\./etc/|/etc/|; s|^\./|/usr/|; s|^/usr/share/man/.*\.[1-9]$|&.gz|' |
    sort)"
listing="$(dpkg-deb -c "$deb")"
packaged="$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./|/|' | sort)"
[[ "$packaged" == "$wanted" ]] || fail "the package holds other files than the prefix: $(diff <(echo "$wanted") <(echo "$packaged"))"
grep -qF " ./usr/${system#"$prefix"/}/vorn -> $(readlink "$link")" <<<"$listing" ||
    fail "the package does not link the saver into the system directory"
field() {
    dpkg-deb -f "$deb" "$1"
}
[[ "$(field Package)" == vorn ]] || fail "the package is called $(field Package)"
[[ -n "$(field Maintainer)" && -n "$(field Section)" && -n "$(field Description)" ]] ||
    fail "the package lacks a maintainer, section or description: $(dpkg-deb -I "$deb")"
depends="$(field Depends)"
for dependency in fonts-liberation2 xfonts-100dpi libsdl2-ttf-2.0-0 libfontconfig1 libsdl2-2.0-0 libxss1 libdbus-1-3 libc6; do
    grep -Eq "(^|, )$dependency( |,|$)" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done
[[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" == /etc/xdg/autostart/vorn-idle.desktop ]] ||
    fail "the autostart entry is not the package's configuration file"
# Its programs run from where the package puts them, the saver through its link too.
root="$work/root"
dpkg-deb -x "$deb" "$root"
version="$(run "$root/usr/bin/vorn" --version)" || fail "the packaged vorn does not run"
[[ "$version" == "$(run vorn --version)" ]] || fail "the packaged vorn is another: $version"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    text="$(MANWIDTH=80 man -l "$page" 2>/dev/null)"
    grep -q SYNOPSIS <<<"$text" || fail "the packaged $(basename "$page") renders no synopsis"
done
savers="$(run "$root/usr/bin/vorn-module" --savers "$root/usr/lib/win16/system")"
[[ "$savers" == "Vorn	$root/usr/lib/win16/system/vorn" ]] || fail "the savers of the packaged system directory: $savers"
echo "install test: passed"
