#!/usr/bin/env bash
# Takes docs/screenshots/login-waiting.png, login-refused.png, reconnect-offer.png and
# reconnect-failed.png on a virtual X server (needs xvfb-run and a CJK font such as
# fonts-noto-cjk).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target login-shots
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD_DIR/bin/login-shots" docs/screenshots
