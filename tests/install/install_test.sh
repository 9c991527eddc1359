#!/usr/bin/env bash
# install_test.sh BUILD_DIR: cmake --install into a fresh prefix puts the programs, the host's
# files, the manual pages and the framework's description there; the installed programs run
# from the PATH and find what they need in the prefix; the manual pages render without a
# warning.
set -euo pipefail

build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/vorn-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vorn bin/vorn-module share/win16/CONTROL.HLP share/man/man1/vorn.1 share/man/man1/vorn-module.1 \
    share/xscreensaver/config/vorn.xml; do
    [[ -e "$prefix/$f" ]] || fail "$f is not installed"
done

# The installed module tool reads the installed saver, both found on the PATH.
identity="$(PATH="$prefix/bin:/usr/bin:/bin" vorn-module "$(PATH="$prefix/bin" command -v vorn)")"
grep -q "SCRNSAVE: Vorn" <<<"$identity" || fail "vorn-module does not read the installed vorn: $identity"
# The installed saver is listed among the savers of its folder, as the desktop settings find it.
savers="$(PATH="$prefix/bin:/usr/bin:/bin" vorn-module --savers "$prefix/bin")"
[[ "$savers" == "Vorn	$prefix/bin/vorn" ]] || fail "the savers of the installed folder: $savers"

for page in vorn vorn-module; do
    warnings="$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/$page.1" 2>&1)"
    [[ -z "$warnings" ]] || fail "$page.1 does not render cleanly: $warnings"
    text="$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>/dev/null)"
    grep -q "SYNOPSIS" <<<"$text" || fail "$page.1 renders no synopsis"
done
echo "install test: passed"
