#!/usr/bin/env bash
# One fuzz target's smoke run: every seed and saved finding, then SECONDS of fuzzing from them, in
# a fresh WORKDIR (its corpus of new inputs and any finding). Fails when the target crashes, leaks,
# breaks an invariant or times out on any input.
# Usage: smoke.sh TARGET SECONDS WORKDIR DICTIONARY|"" SEEDS...   (seed folders that do not exist are skipped)
set -euo pipefail
target=$1 seconds=$2 work=$3 dictionary=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
seeds=()
for folder in "$@"; do
    [ -d "$folder" ] && seeds+=("$folder")
done
[ ${#seeds[@]} -gt 0 ] || { echo "FAIL: no seeds for $(basename "$target") in: $*"; exit 1; }
options=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$work/artifacts/")
[ -n "$dictionary" ] && options+=(-dict="$dictionary")
# The first folder takes the inputs that add coverage; the seeds stay as they are.
set +e
"$target" "${options[@]}" "$work/corpus" "${seeds[@]}" >"$work/fuzz.log" 2>&1
status=$?
set -e
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    tail -n 60 "$work/fuzz.log"
    echo "FAIL: $(basename "$target") stopped with status $status; findings: $(ls "$work/artifacts" | tr '\n' ' ')"
    exit 1
fi
echo "PASS: $(basename "$target"): $(find "${seeds[@]}" -type f | wc -l) seeds, ${runs:-?} runs in $seconds s"
