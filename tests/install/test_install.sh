#!/usr/bin/env bash
# Usage: test_install.sh BUILD_DIR DESKTOP_FILE_VALIDATE
set -u
build=$1
validate=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

bin=$prefix/bin/tblmnt
desktop=$prefix/share/applications/tblmnt.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/tblmnt.svg
[ -x "$bin" ] || fail "no executable at bin/tblmnt"
[ -f "$desktop" ] || fail "no desktop entry at share/applications/tblmnt.desktop"
[ -f "$icon" ] || fail "no icon at share/icons/hicolor/scalable/apps/tblmnt.svg"

# Only the program, its entry and its icon: no test, benchmark or library.
extra=$(cd "$prefix" && find . -type f | sort | grep -v -x -e ./bin/tblmnt \
        -e ./share/applications/tblmnt.desktop -e ./share/icons/hicolor/scalable/apps/tblmnt.svg)
[ -z "$extra" ] || fail "unexpected installed files: $extra"

out=$("$validate" "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "TblMnt" ] || fail "Name is not TblMnt"
[ "$(entry Exec)" = "tblmnt" ] || fail "Exec is not tblmnt"
[ "$(entry Icon)" = "tblmnt" ] || fail "Icon does not name the installed icon"
entry 'Comment\[ja\]' | grep -q 'Oracle' || fail "no Japanese comment"
case ";$(entry Categories)" in *";Development;"*) ;; *) fail "Categories lack Development" ;; esac
case ";$(entry Categories)" in *";Database;"*) ;; *) fail "Categories lack Database" ;; esac
grep -q '<svg' "$icon" || fail "the icon is no SVG"

# The installed program answers on the command line without a display.
home=$(mktemp -d); trap 'rm -rf "$prefix" "$home"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME= TBLMNT_BASE= "$bin" "$@"; }
out=$(run --version); rc=$?
[ $rc -eq 0 ] && [ "$out" = "TblMnt V0.7A" ] || fail "--version gave '$out' ($rc)"
out=$(run -platform offscreen --version); rc=$?
[ $rc -eq 0 ] && [ "$out" = "TblMnt V0.7A" ] || fail "Qt's own options are not let through ($rc)"
out=$(run --help); rc=$?
[ $rc -eq 0 ] || fail "--help exit status $rc"
for word in "Usage: tblmnt" --create-database --create-demo --remember-login --version TBLMNT_PASSWORD; do
  grep -q -- "$word" <<<"$out" || fail "--help does not mention $word"
done
err=$(run --no-such-option 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] || fail "an unknown option gave exit status $rc"
grep -q "unknown option '--no-such-option'" <<<"$err" || fail "unknown option message: $err"
err=$(run stray-argument 2>&1 >/dev/null); rc=$?
[ $rc -eq 2 ] || fail "a stray argument gave exit status $rc"
[ -z "$(ls -A "$home")" ] || fail "the command-line options wrote into the home folder"

[ $failures -eq 0 ] && echo "install checks passed"
exit $((failures > 0))
