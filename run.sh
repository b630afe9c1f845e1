#!/usr/bin/env bash
# Builds the console and the server simulator, starts the simulator with its demo data on
# loopback and opens the console logged in to it. Arguments go to the simulator, e.g.
#   ./run.sh --live
# Environment: PORT (DBP/1.0 port, default 8999), RUN_DIR (working folder, default run/).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

./scripts/install-deps.sh
./scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
No display is available, so the console window cannot open.
Run it under a virtual X server instead:
  Xvfb :99 -screen 0 1600x1000x24 &
  DISPLAY=:99 ./run.sh $*
and take a screenshot with:
  DISPLAY=:99 import -window root shot.png
MSG
  exit 1
fi

RUN_DIR=${RUN_DIR:-run}
PORT=${PORT:-8999}
mkdir -p "$RUN_DIR/translate"
RUN_DIR=$(cd "$RUN_DIR" && pwd)
LOG="$RUN_DIR/audio-server-sim.log"

# The console reads config.ini and ./translate/zh.qm from its working folder.
cp -f build/bin/translate/zh.qm "$RUN_DIR/translate/zh.qm" 2>/dev/null || true
if [ ! -f "$RUN_DIR/config.ini" ]; then
  printf '[Setting]\nServerIp=127.0.0.1\nServerPort=%s\nUser=admin\n\n' "$PORT" > "$RUN_DIR/config.ini"
else
  sed -i "s/^ServerPort=.*/ServerPort=$PORT/" "$RUN_DIR/config.ini"
fi

"$ROOT/build/bin/audio-server-sim" --port "$PORT" --data "$RUN_DIR/server-data" "$@" >"$LOG" 2>&1 &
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

cd "$RUN_DIR"
# Every received block goes to the Qt debug log; keep the terminal readable unless asked for.
export QT_LOGGING_RULES=${QT_LOGGING_RULES:-default.debug=false}
"$ROOT/build/bin/manager-center" -serverip 127.0.0.1 -user admin -password admin123
