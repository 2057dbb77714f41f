#!/usr/bin/env bash
# LeakSanitizer in the sanitizer tree: a block our code leaks ends the program with a report that
# names it, while a leak made inside a system library (fontconfig) is suppressed by the built-in
# list and the program ends with 0.
# Usage: leaks_reported.sh LEAK-HELPER
set -uo pipefail
helper=$1
export ASAN_OPTIONS=detect_leaks=1
status=0

output=$("$helper" own 2>&1)
code=$?
if [ "$code" -ne 0 ] && grep -q "Direct leak of 4000 byte(s)" <<<"$output" && grep -q "leakOwnBlock" <<<"$output"; then
    echo "PASS: our own leak is reported (exit $code)"
else
    echo "$output"
    echo "FAIL: our own leak of 4000 bytes was not reported (exit $code)"
    status=1
fi

output=$("$helper" library 2>&1)
code=$?
if [ "$code" -eq 0 ] && ! grep -qi "leak" <<<"$output"; then
    echo "PASS: a leak inside fontconfig is suppressed"
else
    echo "$output"
    echo "FAIL: a leak inside fontconfig was reported (exit $code)"
    status=1
fi
exit "$status"
