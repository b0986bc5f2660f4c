#!/usr/bin/env bash
# Idle processor use of a running `zolt --com1 sim` over 30 seconds, in a
# window on a virtual X display (Xvfb), with a configuration so that it
# runs its main loop rather than waiting at the first question.
# usage: bench/idle_cpu.sh [path/to/zolt]
set -euo pipefail
zolt="$(realpath "${1:-build/zolt}")"
work="$(mktemp -d)"
trap 'kill "${zpid:-}" "${xpid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/zolt" "$work/run"
printf 'N0CALL    151430 +151430/3745.00N/12225.00W/Home\r\nCOM1:\r\nTNC\r\n9600\r\n 0 \r\n 37.75 \r\n 122.4 \r\n 64 \r\n\r\n\r\nRELAY\r\n\r\n 0 \r\n' \
  > "$XDG_CONFIG_HOME/zolt/CFIG108.ZOL"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xpid=$!
sleep 1
(cd "$work/run" && DISPLAY="$display" exec "$zolt" --com1 sim --mute >/dev/null 2>&1) &
zpid=$!
sleep 5
t0=$(awk '{print $14 + $15}' "/proc/$zpid/stat")
sleep 30
t1=$(awk '{print $14 + $15}' "/proc/$zpid/stat")
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" 'BEGIN { printf "idle: %.2f%% of one core over 30 s\n", t * 100 / hz / 30 }'
