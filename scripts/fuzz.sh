#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while (seconds, default 10).
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-10}
OUT=${FUZZ_OUT:-build/fuzz}
mkdir -p "$OUT"
CXX=${FUZZ_CXX:-clang++}
FLAGS=(-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isession)

"$CXX" "${FLAGS[@]}" -o "$OUT/fuzz_framer" tests/fuzz/fuzz_framer.cpp \
  session/MessageFramer.cpp session/OrvServerRequest.cpp session/OrvMsgCheck.cpp

# Qt is not instrumented; the parser code around it is.
read -r -a QT_FLAGS <<<"$(pkg-config --cflags --libs Qt5Core)"
"$CXX" "${FLAGS[@]}" -fPIC -Imedia -o "$OUT/fuzz_media_reply" tests/fuzz/fuzz_media_reply.cpp \
  media/OrvMediaReply.cpp "${QT_FLAGS[@]}"
"$CXX" "${FLAGS[@]}" -fPIC -Imedia -o "$OUT/fuzz_media_note" tests/fuzz/fuzz_media_note.cpp \
  media/OrvFileNote.cpp "${QT_FLAGS[@]}"

for target in framer media_reply media_note; do
  work="$OUT/corpus-$target"
  log="$OUT/fuzz_$target.log"
  mkdir -p "$work"
  if ! "$OUT/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=4096 \
      "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -v '^framer:' "$log" | tail -n 40
    echo "fuzz_$target: FAILED (log: $log)"
    exit 1
  fi
  echo "fuzz_$target: $(grep -E '^Done' "$log" | tail -n 1)"
done
