#!/usr/bin/env bash
# The packages ./run-zolt and ./run-tests install include what the Debian
# package step runs (cpack -G DEB with its library dependencies worked out:
# dpkg-shlibdeps and the file program), so that on a plain Debian 12 both
# the test suite's package test and the README's package step work.
# usage: test_packages.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package that holds a program of this machine.
owner() {
  local path
  path=$(command -v "$1") || fail "$1 is not installed here"
  path=$(readlink -f "$path")
  dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1 ||
    dpkg -S "${path#/usr}" 2>/dev/null | head -n1 | cut -d: -f1
}

for cmd in run-zolt run-tests; do
  list=$(ZOLT_PACKAGES_ONLY=1 "$src/$cmd")
  [ -n "$list" ] || fail "$cmd names no packages"
  for prog in file dpkg-shlibdeps; do
    pkg=$(owner "$prog")
    [ -n "$pkg" ] || fail "no package holds $prog"
    grep -q -x -F -- "$pkg" <<<"$list" || fail "$cmd does not install $pkg (for $prog): $(tr '\n' ' ' <<<"$list")"
  done
  echo "$cmd: file and dpkg-shlibdeps installed"
done
echo "packages: ok"
