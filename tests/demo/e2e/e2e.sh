#!/usr/bin/env bash
# Runs the demo's end-to-end test on an X server of its own.
# usage: e2e.sh <demo_e2e> <cubedemo> <shot dir>
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$1" "$2" "$3"
