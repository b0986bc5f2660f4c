#!/usr/bin/env bash
# Makes the Debian package from a build folder with cpack, in a temporary
# folder, and checks its contents and its dependencies (worked out from the
# programs' libraries). It is unpacked, never installed.
# usage: test_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zolt-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$tmp/cpack.log")"
debs=("$tmp"/out/zolt_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no zolt_*.deb: $(ls "$tmp/out")"
deb=${debs[0]}
echo "$(basename "$deb")"
dpkg-deb -f "$deb" Package Version Architecture Section Depends Suggests

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libsdl2-2.0-0 libx11-6 libpng16-16 zlib1g console-setup-linux; do
  grep -q -x -F -- "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
# The window's and gpsd's libraries are opened when first used, so only the
# package's own list names them.
grep -q -x -E -- 'libgps[0-9]+' <<<"$names" || fail "Depends lacks libgps: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = zolt ] || fail "the package is not named zolt"
[ "$(dpkg-deb -f "$deb" Section)" = hamradio ] || fail "the package is not in hamradio"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/zolt ./usr/bin/zolt-tnc ./usr/bin/zolt-mkmap ./usr/share/zolt/MAPLIST.map ./usr/share/zolt/demo.scn \
  ./usr/share/applications/zolt.desktop ./usr/share/icons/hicolor/48x48/apps/zolt.png \
  ./usr/share/icons/hicolor/scalable/apps/zolt.svg ./usr/share/man/man1/zolt.1 ./usr/share/man/man1/zolt-tnc.1 \
  ./usr/share/man/man1/zolt-mkmap.1 ./usr/share/doc/zolt/copyright ./usr/share/zolt/MARTHON.BK ./usr/share/zolt/MARTHON.HST \
  ./usr/share/zolt/FBALL.BK ./usr/share/zolt/CHESS.BK ./usr/share/zolt/README.QIK ./usr/share/zolt/README.map; do
  grep -q -x -F -- "$f" <<<"$contents" || fail "the package lacks $f"
done
dpkg-deb -c "$deb" | awk '{print $6}'

dpkg-deb -x "$deb" "$tmp/x"
# The copyright file: Debian's machine-readable format, every Files
# paragraph with its Copyright and License, and the notices of the map
# sources.
copyright="$tmp/x/usr/share/doc/zolt/copyright"
[ "$(head -n1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format: $(head -n1 "$copyright")"
awk -v RS= '/^Files:/ && (!/\nCopyright:/ || !/\nLicense:/) { print; bad = 1 } END { exit bad }' "$copyright" ||
  fail "a Files paragraph of the copyright file lacks its Copyright or License"
grep -q '^Files: usr/share/zolt/\*\.map$' "$copyright" || fail "the copyright file has no paragraph for the maps"
for notice in GSHHG DCW-GMT GeoNames 'Creative Commons Attribution 4.0' 'License: LGPL-3+' 'License: CC-BY-4.0' \
  'GNU Lesser General Public License' 'Jeremy Stanley'; do
  grep -q -F -- "$notice" "$copyright" || fail "the copyright file lacks $notice"
done
"$tmp/x/usr/bin/zolt" --version | grep -q '^zolt ' || fail "the packaged zolt does not run"
echo "package: ok"
