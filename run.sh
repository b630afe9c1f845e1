#!/usr/bin/env bash
# Builds the console and the server simulator, starts the simulator with its demo data on
# loopback and runs the console logged in to it. Arguments go to the simulator, e.g.
#   ./run.sh --live
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

RUN_DIR=${RUN_DIR:-run}
PORT=${PORT:-8999}
mkdir -p "$RUN_DIR"
LOG="$RUN_DIR/audio-server-sim.log"

./build/bin/audio-server-sim --port "$PORT" --data "$RUN_DIR/server-data" "$@" >"$LOG" 2>&1 &
SIM_PID=$!
trap 'kill $SIM_PID 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  if grep -q "listening on" "$LOG" 2>/dev/null; then break; fi
  if ! kill -0 $SIM_PID 2>/dev/null; then
    echo "The simulator did not start:"; cat "$LOG"; exit 1
  fi
  sleep 0.1
done
echo "Simulator: $(grep 'listening on' "$LOG") (log: $LOG)"

./build/bin/manager-center -serverip 127.0.0.1 -port "$PORT" -user admin -password admin123
