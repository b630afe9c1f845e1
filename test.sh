#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest.
#   ./test.sh            full run
#   ./test.sh -R Framer  only the tests whose names match (any ctest arguments pass through)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="default.debug=false"
cd build
ctest --output-on-failure -j2 --timeout 300 "$@"
