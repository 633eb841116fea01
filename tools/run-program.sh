#!/usr/bin/env bash
# Starts the program in a writable copy of the demo program folder.
# Usage: run-program.sh BUILD_DIR RUN_DIR [program arguments...]
set -euo pipefail
build=$1
run=$2
shift 2
program="$build/bin/qm2000"
if [ ! -d "$build/program" ]; then
  echo "The demo program folder has not been built yet ($build/program); nothing to start."
  exit 0
fi
if [ ! -d "$run" ]; then
  mkdir -p "$(dirname "$run")"
  cp -r "$build/program" "$run"
  echo "Copied the demo program folder to $run."
fi
if [ ! -x "$program" ]; then
  echo "The program itself is not built yet; the program folder is ready in $run."
  exit 0
fi
cd "$run"
extra=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program with --headless."
  extra+=(--headless)
fi
exec "$(cd - >/dev/null && cd "$(dirname "$program")" && pwd)/qm2000" "${extra[@]}" "$@"
