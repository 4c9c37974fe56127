#!/usr/bin/env bash
# The Debian package as a user gets it: built by the Debian tools into OUT,
# unpacked into a scratch root there, its program run and its man page read.
#
#   deb_package_test.sh OUT
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 OUT" >&2; exit 2; }
out=$1
for tool in dpkg-buildpackage dh man readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$out"
"$(dirname "$0")/../../scripts/build-deb.sh" "$out" >"$out/build.log" 2>&1 ||
  { cat "$out/build.log"; fail "the package did not build"; }

root=$out/root
rm -rf "$root"
dpkg -x "$out"/quillmark_*_*.deb "$root"
program=$root/usr/bin/quillmark
page=$root/usr/share/man/man1/quillmark.1.gz

[ -x "$program" ] || fail "no program at usr/bin/quillmark"
readelf -S --wide "$program" | grep -q '\.symtab' && fail "the program is not stripped"
readelf -d "$program" | grep -q 'NEEDED.*libstdc++' || fail "the program does not use the shared C++ runtime"
# The full-screen program loads only what it uses; the commands' libraries
# are their own part's.
commands=$root/usr/libexec/quillmark/quillmark-commands
[ -x "$commands" ] || fail "no command part at usr/libexec/quillmark/quillmark-commands"
readelf -S --wide "$commands" | grep -q '\.symtab' && fail "the command part is not stripped"
readelf -d "$program" | grep -qE 'NEEDED.*(libzip|libsqlite3|libcsv)' &&
  fail "the full-screen program loads the commands' libraries"

version=$("$program" --version) || fail "quillmark --version failed"
[ "$version" = "quillmark 2.0" ] || fail "quillmark --version said: $version"

[ -f "$page" ] || fail "no man page at usr/share/man/man1/quillmark.1.gz"
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$out/man.err") || fail "man -l failed"
[ -s "$out/man.err" ] && { cat "$out/man.err"; fail "the man page renders with warnings"; }
grep -qx 'NAME' <<<"$rendered" && grep -q '^ *quillmark - ' <<<"$rendered" ||
  { echo "$rendered"; fail "the man page has no NAME section naming quillmark"; }

for doc in copyright changelog.gz changelog.Debian.gz QM2.DOC.gz; do
  [ -f "$root/usr/share/doc/quillmark/$doc" ] || fail "no usr/share/doc/quillmark/$doc"
done
for example in README example.qmk anvil.qmk bolt.qmk crane.qmk; do
  [ -f "$root/usr/share/doc/quillmark/examples/$example" ] ||
    fail "no usr/share/doc/quillmark/examples/$example"
done
"$program" report "$root/usr/share/doc/quillmark/examples/example.qmk" >/dev/null ||
  fail "the packaged program cannot report the worked example"

completion=$root/usr/share/bash-completion/completions/quillmark
[ -f "$completion" ] || fail "no bash completion at usr/share/bash-completion/completions/quillmark"
# shellcheck disable=SC2016 # expanded by the inner bash
offered=$(bash --norc --noprofile -c 'source "$1"; COMP_WORDS=("$2" compare -F price_to_e)
  COMP_CWORD=3; _quillmark; echo "${COMPREPLY[*]}"' bash "$completion" "$program")
[ "$offered" = price_to_earnings ] || fail "the completion offered '$offered' for -F price_to_e"
echo "the package installs a stripped program that tells its version, its man page, its documents," \
  "the example company files and the bash completion"
