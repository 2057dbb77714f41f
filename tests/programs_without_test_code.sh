#!/usr/bin/env bash
# The programs a user runs to view, convert and draw models carry neither the capturing
# message-box backend (tests only) nor the M3 and DDS writers (generators, tests, benchmarks).
# Usage: programs_without_test_code.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
    symbols=$(nm -C "$program")
    [ -n "$symbols" ] || { echo "FAIL: $program has no symbols to look at"; exit 1; }
    for symbol in 'plat::capturedMessageBoxes' 'M3File::build' 'DdsFile::build'; do
        if grep -qF "$symbol" <<<"$symbols"; then
            echo "FAIL: $(basename "$program") links $symbol"
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "PASS: $# programs link no test code"
exit "$status"
