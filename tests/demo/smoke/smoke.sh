#!/usr/bin/env bash
# The demo program, briefly, on an X server of its own: its window opens showing "Cubes: 100",
# '=' makes it "Cubes: 200", and Esc ends the program with exit code 0. Waiting for the cubes
# to come to rest is left to slower tests: under an emulator it would take minutes.
# usage: smoke.sh "<emulator and its arguments, or nothing>" <cubedemo> <screen_text> <shot dir>
set -euo pipefail
if [ -z "${SCENE3D_SMOKE_SERVER:-}" ]; then
  export SCENE3D_SMOKE_SERVER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
read -ra emulator <<<"$1"
demo=$2
screen_text=$3
shots=$4
mkdir -p "$shots"

"${emulator[@]}" "$demo" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
  echo "demo smoke test: $*" >&2
  exit 1
}

# Text on the screen within seconds; the last screen is kept when it does not show.
shows() {  # <seconds> <text> <shot name>
  "${emulator[@]}" "$screen_text" "$1" "$2" "$shots/$3.ppm" >/dev/null
}

window=$(timeout 300 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
  fail "no window opened"
shows 300 "Cubes: 100" demo_smoke_start || fail "\"Cubes: 100\" did not show"

# A key hit the program missed is sent again, never one it took.
added=0
for _ in 1 2 3; do
  xdotool windowfocus "$window" key equal
  if shows 60 "Cubes: 200" demo_smoke_added; then
    added=1
    break
  fi
  shows 1 "Cubes: 100" demo_smoke_unchanged || fail "'=' gave neither 100 nor 200 cubes"
done
[ "$added" = 1 ] || fail "'=' did not add 100 cubes"

xdotool windowfocus "$window" key Escape
for _ in $(seq 120); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the program"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with exit code $status"
echo "demo smoke test: window, \"Cubes: 100\", '=' to 200, Esc with exit code 0"
