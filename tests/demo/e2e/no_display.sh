#!/usr/bin/env bash
# Without a display the demo stops with a clear message and exit code 1, and does not crash.
# usage: no_display.sh "<emulator and its arguments, or nothing>" <cubedemo>
set -uo pipefail
read -ra emulator <<<"$1"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "${emulator[@]}" "$2" 2>&1 >/dev/null)
status=$?
echo "$err"
[ "$status" = 1 ] || { echo "exit code $status, not 1" >&2; exit 1; }
grep -q '^Runtime error: Graphics3D: the graphics window could not be opened$' <<<"$err" ||
  { echo "no clear message" >&2; exit 1; }
if grep -qE 'Sanitizer|runtime error:' <<<"$err"; then
  echo "sanitizer report" >&2
  exit 1
fi
