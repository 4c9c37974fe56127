#!/usr/bin/env bash
# Builds Quillmark's binary Debian package with the Debian tools:
#
#   build-deb.sh OUT
#
# dpkg-buildpackage writes inside the tree it builds (debian/, obj-*/) and
# beside it (the .deb, .buildinfo, .changes), so it builds a copy of the files
# the package is made from, in OUT/quillmark/, and everything it writes stays
# in OUT. The .deb is left in OUT.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 OUT" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

rm -rf "$out/quillmark" "$out"/quillmark_* "$out"/quillmark-dbgsym_*
mkdir "$out/quillmark"
(cd "$root" && cp -R CMakeLists.txt cmake completion debian docs examples src LICENSE NEWS README.md "$out/quillmark/")
cd "$out/quillmark"
dpkg-buildpackage -b -us -uc --jobs-try=auto
