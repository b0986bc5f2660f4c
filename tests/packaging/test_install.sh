#!/usr/bin/env bash
# Installs ZOLT from a build folder into a temporary folder, checks what is
# installed (programs, data, desktop entry, icons, manual pages), moves the
# install elsewhere and runs the moved zolt headless from another folder: it
# must still find its shipped maps.
# usage: test_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zolt-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/dest" cmake --install "$build" --prefix /usr >/dev/null
root="$tmp/dest/usr"

for f in bin/zolt bin/zolt-tnc bin/zolt-mkmap; do
  [ -x "$root/$f" ] || fail "$f is not installed"
done
for f in MAPLIST.map SFBAY512.map SFBAY128.map SFBAY32.map SFBAY8.map demo.scn; do
  [ -f "$root/share/zolt/$f" ] || fail "share/zolt/$f is not installed"
done
# The sample files the help pages name, made by the build.
samples="MARTHON.BK MARTHON.HST FBALL.BK FBALL.HST CHESS.BK CHESS.HST README.QIK README.map"
for f in $samples; do
  [ -s "$root/share/zolt/$f" ] || fail "share/zolt/$f is not installed"
done
others=$(ls "$root/share/zolt" | grep -v -E '\.(map|scn)$' | grep -v -x -F -f <(tr ' ' '\n' <<<"$samples") || true)
[ -z "$others" ] || fail "share/zolt holds more than maps, the demo and the samples: $others"

# The desktop entry: valid, in the HamRadio category, naming the icon.
entry="$root/share/applications/zolt.desktop"
[ -f "$entry" ] || fail "no desktop entry"
said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $said"
[ -z "$said" ] || fail "desktop-file-validate warns: $said"
grep -q '^Categories=.*HamRadio;' "$entry" || fail "the entry is not in HamRadio"
grep -q '^Icon=zolt$' "$entry" || fail "the entry does not name the icon"
# Started from the menu, ZOLT works in a folder of its own.
grep -q '^Exec=zolt --own-folder$' "$entry" || fail "the entry does not start zolt in its own folder: $(grep '^Exec=' "$entry")"

# The icon in the usual sizes: PNGs of their own size, and the scalable one.
for size in 16 22 24 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/zolt.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 )); h=$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/zolt.svg" || fail "no scalable icon"

# The manual pages render without a warning.
for page in zolt zolt-tnc zolt-mkmap; do
  man1="$root/share/man/man1/$page.1"
  [ -f "$man1" ] || fail "no manual page $page(1)"
  said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$man1" 2>&1 >/dev/null) || fail "man $page: $said"
  [ -z "$said" ] || fail "man warns on $page(1): $said"
  said=$(groff -ww -z -man "$man1" 2>&1) || fail "groff $page: $said"
  [ -z "$said" ] || fail "groff warns on $page(1): $said"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man1" 2>/dev/null | grep -q -- '--version' || fail "$page(1) has no --version"
done

# Moved to another prefix, run from another folder.
mkdir -p "$tmp/moved" "$tmp/elsewhere" "$tmp/run"
mv "$root" "$tmp/moved/zolt"
bin="$tmp/moved/zolt/bin"
cat >"$tmp/run.zs" <<'SCRIPT'
file \CFIG108.ZOL
N0CALL    151430 +151430/3745.00N/12225.00W/Home
COM1:
TNC
9600
 0
 37.75
 122.4
 20


RELAY

 0
end
start
wait 5
snap map
key Ctrl-L
wait 1
snap list
key "MARTHON.BK" Enter
wait 1
state loaded
SCRIPT
(cd "$tmp/elsewhere" && "$bin/zolt" --script "$tmp/run.zs" --dir "$tmp/run") || fail "the moved zolt failed"
grep -q 'SanFrancisco' "$tmp/run/map.txt" || fail "the moved zolt drew no shipped map: $(cat "$tmp/run/map.txt")"
! grep -q 'NotFound' "$tmp/run/map.txt" || fail "the moved zolt did not find a file: $(cat "$tmp/run/map.txt")"
grep -q 'MARTHON.BK' "$tmp/run/list.txt" || fail "Ctrl-L does not list the samples: $(cat "$tmp/run/list.txt")"
grep -q -x 'LatestCount=14' "$tmp/run/loaded.state" || fail "MARTHON.BK did not load: $(grep Count "$tmp/run/loaded.state")"

# Version and help of the installed programs.
for program in zolt zolt-tnc zolt-mkmap; do
  [ "$("$bin/$program" --version)" = "$program $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ] ||
    fail "$program --version says $("$bin/$program" --version)"
done
check_help() {
  local program=$1; shift
  local help; help=$("$bin/$program" --help) || fail "$program --help failed"
  for option in "$@" --help --version; do
    grep -q -- "$option" <<<"$help" || fail "$program --help does not tell of $option"
  done
}
check_help zolt --com1 --com2 --gps --demo --display --mute --restore --own-folder --script --dir --data
# The usage lines (up to the first empty line) name every option of a start.
usage=$("$bin/zolt" --help | sed '/^$/q')
for option in --com1 --com2 --gps --demo --display --mute --restore --own-folder --script --dir --data; do
  grep -q -- "\[$option\b\|$option " <<<"$usage" || fail "zolt's usage lines leave out $option: $usage"
done
check_help zolt-tnc --pty --listen --bind --scenario --verbose
check_help zolt-mkmap --centre --center --sizes --name --range --gps-offset --out --resolution --gmt --zone-tab \
  --places --zip-areas
echo "installed, moved and run: ok"
