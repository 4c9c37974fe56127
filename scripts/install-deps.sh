#!/usr/bin/env bash
# Installs the Debian packages Quillmark needs, if any is missing, and does
# nothing when all are there.
#
#   install-deps.sh          what building, running and installing the program need
#   install-deps.sh --test   that, and what the tests, the sanitizer and fuzz builds,
#                            the lint, the benchmarks and the package checks need
set -eu

run_set=(g++ cmake ninja-build pkg-config libncurses-dev nlohmann-json3-dev
         libsimdjson-dev libzip-dev libsqlite3-dev libcsv-dev)
test_set=(libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev tmux valgrind dialog jq
          clang libclang-rt-14-dev clang-tidy clang-format
          dpkg-dev debhelper lintian man-db util-linux
          bash-completion sqlite3 python3 zip strace)

case "${1-}" in
  "") packages=("${run_set[@]}"); purpose="building Quillmark" ;;
  --test) packages=("${run_set[@]}" "${test_set[@]}"); purpose="building and testing Quillmark" ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Root installs directly; otherwise sudo, which may ask for a password only
# when there is a terminal to ask on.
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
  sudo=(sudo)
else
  echo "quillmark: ${purpose} needs ${missing[*]}; install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "quillmark: ${purpose} needs these packages, which are not installed: ${missing[*]}" >&2
echo "quillmark: installing them with apt-get" >&2
if ! { "${sudo[@]}" apt-get update && \
       DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"; }; then
  echo "quillmark: could not install ${missing[*]}; install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
