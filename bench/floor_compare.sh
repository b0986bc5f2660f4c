#!/usr/bin/env bash
# The whole program against the least work a station list needs, side by
# side in one run: zolt-floor on the received lines of the 2,000-station
# corpus (100,000 lines), `zolt --script` on the same script with its
# 15-line bursts, and `zolt --script` on the same lines all at once (the
# script without the clock steps between the bursts). Each is run ROUNDS
# times (3 unless given), the three alternating, and the best wall time of
# each is reported with the ratios. The run folders are made under FOLDER
# (the current folder unless given), so that the figure is that of its disk.
# usage: bench/floor_compare.sh BUILD [FOLDER [ROUNDS]]
#   BUILD: a build folder holding zolt, bench/zolt-corpus and bench/zolt-floor
#   ZOLT=path/to/zolt in the environment measures that program instead of
#   BUILD's (another build's, kept for comparing); both read the maps of
#   this source tree.
set -euo pipefail
build="$(realpath "${1:?usage: bench/floor_compare.sh BUILD [FOLDER [ROUNDS]]}")"
folder="$(realpath "${2:-.}")"
rounds="${3:-3}"
zolt="$(realpath "${ZOLT:-$build/zolt}")"
data="$(realpath "$(dirname "$0")/../data")"
work="$(mktemp -d "$folder/zolt-floor.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/bench/zolt-corpus" 2000 100000 7 > "$work/bursts.zs"
# Only the waits between the lines go; the settling waits at the start and
# before the last snapshot stay, and so do the first ten seconds of the
# bursts: the script's TNC (`tnc raw`) never prompts, so the start-up's TNC
# conversation waits out its limits for some six seconds of script time, and
# lines that all came within it would end the run still inside the start-up,
# with nothing heard.
awk '/^wait 1$/ && seen { if (++n > 10) next } /^rx / { seen = 1 } { print }' "$work/bursts.zs" > "$work/once.zs"
now() { date +%s%N; }
# What a run heard, from its last state dump: a run that ended before the
# lines were taken (or in the start-up) has no station listed, and its time
# measures nothing, so the comparison stops there.
heard() {  # run folder, name of the run
  local packets latest
  packets="$(sed -n 's/^PacketsHeard=//p' "$1/end.state")"
  latest="$(sed -n 's/^LatestCount=//p' "$1/end.state")"
  if [ -z "$latest" ] || [ "$latest" -eq 0 ]; then
    echo "floor_compare: $2 run heard no station (PacketsHeard=${packets:-none}, LatestCount=${latest:-none})" >&2
    exit 1
  fi
  printf -v "heard_$2" 'PacketsHeard=%s LatestCount=%s' "$packets" "$latest"
}
best_floor= best_bursts= best_once=
keep_best() {  # name start end
  local t=$(( ($3 - $2) / 1000 ))
  local cur="${!1}"
  if [ -z "$cur" ] || [ "$t" -lt "$cur" ]; then printf -v "$1" '%s' "$t"; fi
}
for ((r = 0; r < rounds; r++)); do
  t0=$(now); "$build/bench/zolt-floor" "$work/bursts.zs" > /dev/null; t1=$(now)
  keep_best best_floor "$t0" "$t1"
  rm -rf "$work/run"
  t0=$(now); "$zolt" --script "$work/bursts.zs" --dir "$work/run" --data "$data"; t1=$(now)
  keep_best best_bursts "$t0" "$t1"
  heard "$work/run" bursts
  rm -rf "$work/run"
  t0=$(now); "$zolt" --script "$work/once.zs" --dir "$work/run" --data "$data"; t1=$(now)
  keep_best best_once "$t0" "$t1"
  heard "$work/run" once
done
echo "bursts: $heard_bursts; all at once: $heard_once (the last round's end.state)"
awk -v f="$best_floor" -v b="$best_bursts" -v o="$best_once" -v n="$rounds" 'BEGIN {
  printf "best of %d: floor %.1f ms, zolt in 15-line bursts %.1f ms (%.2f times the floor), all at once %.1f ms (%.2f times the bursts)\n",
    n, f / 1000, b / 1000, b / f, o / 1000, o / b }'
