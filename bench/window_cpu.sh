#!/usr/bin/env bash
# zolt's own processor time over 30 seconds in a 1280 x 960 window on a
# virtual X display (Xvfb), fed by `zolt-tnc --pty` playing the busy-channel
# corpus (2,000 stations) at a given number of lines a second, or idle at
# the first start's first question (its text cursor blinking).
#
# usage: bench/window_cpu.sh BUILD_DIR [RATE|idle]...   (default: idle 15 500)
#   BUILD_DIR holds zolt, zolt-tnc and bench/zolt-corpus.
#   REPEAT=N runs each case N times (default 1); SECONDS_MEASURED=30.
set -euo pipefail
build="$(realpath "${1:?usage: bench/window_cpu.sh BUILD_DIR [RATE|idle]...}")"
shift
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(idle 15 500)
repeat="${REPEAT:-1}"
measured="${SECONDS_MEASURED:-30}"
zolt="$build/zolt"
tnc="$build/zolt-tnc"
corpus="$build/bench/zolt-corpus"
for program in "$zolt" "$tnc" "$corpus"; do
  [ -x "$program" ] || { echo "window_cpu.sh: $program is missing" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "window_cpu.sh: needs Xvfb" >&2; exit 2; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A desktop of 1920 x 1080: the window opens at twice 640 x 480.
display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

# The corpus's received lines, once.
"$corpus" 2000 40000 7 | sed -n 's/^rx //p' > "$work/lines"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One case: prints zolt's share of one core over the measured seconds.
run_case() {
  local what="$1" run="$work/run-$what-$2"
  mkdir -p "$run/config/zolt" "$run/dir"
  local zpid tpid=""
  if [ "$what" = idle ]; then
    # No configuration: the first start's first question waits.
    (cd "$run/dir" && XDG_CONFIG_HOME="$run/config" exec "$zolt" --com1 sim --mute >/dev/null 2>&1) &
    zpid=$!
  else
    printf 'N0CALL    301200 +301200/3745.00N/12225.00W/Corpus\r\nCOM1:\r\nTNC\r\n9600\r\n 0 \r\n 37.75 \r\n 122.4 \r\n 20 \r\n\r\n\r\nRELAY\r\n\r\n 0 \r\n' \
      > "$run/config/zolt/CFIG108.ZOL"
    # The lines start 3 s after the simulator and run past the measurement.
    local count=$(((measured + 15) * what))
    head -n "$count" "$work/lines" |
      awk -v rate="$what" '{ printf "at %.4f %s\n", 3 + (NR - 1) / rate, $0 }' > "$run/channel.scn"
    "$tnc" --pty --scenario "$run/channel.scn" > "$run/pty" 2>/dev/null &
    tpid=$!
    pids+=("$tpid")
    for _ in $(seq 50); do [ -s "$run/pty" ] && break; sleep 0.1; done
    local pty
    pty="$(head -n 1 "$run/pty")"
    (cd "$run/dir" && XDG_CONFIG_HOME="$run/config" exec "$zolt" --com1 "$pty" --mute >/dev/null 2>&1) &
    zpid=$!
  fi
  pids+=("$zpid")
  # Past the start-up (the title, the TNC's initialisation) and into the flow.
  sleep 8
  local t0 t1
  t0=$(cpu_ticks "$zpid")
  sleep "$measured"
  t1=$(cpu_ticks "$zpid")
  kill "$zpid" 2>/dev/null || true
  [ -n "$tpid" ] && kill "$tpid" 2>/dev/null || true
  wait "$zpid" 2>/dev/null || true
  [ -n "$tpid" ] && { wait "$tpid" 2>/dev/null || true; }
  awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$measured" 'BEGIN { printf "%.2f", t * 100 / hz / s }'
}

for what in "${cases[@]}"; do
  figures=()
  for r in $(seq "$repeat"); do figures+=("$(run_case "$what" "$r")"); done
  label="$what lines/s"
  [ "$what" = idle ] && label="idle at the first question"
  echo "$label: ${figures[*]} % of one core over ${measured} s"
done
