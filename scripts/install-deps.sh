#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quillmark need, if any is missing.
# Run by every Makefile target; does nothing when everything is already there.
set -eu

packages=(cmake g++ ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev libmpfr-dev nlohmann-json3-dev tmux jq clang libclang-rt-14-dev valgrind dialog)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "quillmark: missing packages, install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "quillmark: installing ${missing[*]}" >&2
if ! { "${sudo[@]}" apt-get update -qq && \
       DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null; }; then
  echo "quillmark: could not install the missing packages: ${missing[*]}" >&2
  exit 1
fi
