#!/usr/bin/env bash
# The converter over the hostile content folder in every mode, one file at a time and one per core
# (in the asan tree under the sanitizers): no sanitizer report, the exit status for warnings, the
# same messages in the same (input) order and the same files with -j N as with -j 1, and nothing
# written outside the output folder.
# Usage: convert_hostile.sh CONVERTER MAKE-HOSTILE
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "Usage: $0 CONVERTER MAKE-HOSTILE" >&2
    exit 2
fi
converter=$(realpath "$1")
make_hostile=$(realpath "$2")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-convert-hostile.XXXXXX")
root="$work/root"
started=$SECONDS
cleanup() {
    local status=$?
    if [ "$status" -eq 0 ]; then
        chmod -R u+w "$work" 2>/dev/null || true
        rm -rf "$work"
    else
        echo "The content folder and outputs are kept in $work" >&2
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() {
    printf 'ok   %3d s  %s\n' $((SECONDS - started)) "$*"
}

# Everything under the work folder but the output folders and the logs: type, size, time, mode,
# link target (no time for folders: a run's folder changes when its output folder is made).
listing_outside_outputs() {
    (cd "$work" && find . \( -path ./logs -o -path './runs/*/out' \) -prune -o -type d -printf '%p|d|%m\n' -o \
        -printf '%p|%y|%s|%T@|%m|%l\n' | LC_ALL=C sort)
}

"$make_hostile" "$root" >"$work/make_hostile.out" || fail "vantorel-make-hostile failed"
cores=$(nproc)
[ "$cores" -ge 2 ] || cores=2 # so that files are still converted side by side
# Each run in a folder of its own with the same relative output folder, so that -j 1 and -j N
# print the same paths.
mkdir "$work/logs"
for mode in plain --textured --gltf; do
    mkdir -p "$work/runs/$mode-j1" "$work/runs/$mode-j$cores"
done
listing_outside_outputs >"$work/logs/before.txt"

for mode in plain --textured --gltf; do
    options=()
    [ "$mode" = plain ] || options=("$mode")
    for jobs in 1 "$cores"; do
        code=0
        (cd "$work/runs/$mode-j$jobs" && exec "$converter" "${options[@]}" -j "$jobs" -o out "$root/Content/models") \
            >"$work/logs/$mode-j$jobs.stdout" 2>"$work/logs/$mode-j$jobs.stderr" || code=$?
        if grep -qE 'Sanitizer|runtime error:' "$work/logs/$mode-j$jobs.stderr"; then
            grep -E -A20 'Sanitizer|runtime error:' "$work/logs/$mode-j$jobs.stderr" | head -40 >&2
            fail "$mode -j $jobs: the sanitizers reported a finding"
        fi
        # Damaged and unreadable models are warnings and errors, never a crash or a usage error.
        [ "$code" -eq 1 ] || fail "$mode -j $jobs: exit status $code, not 1 (see $work/logs/$mode-j$jobs.stderr)"
    done
    for stream in stdout stderr; do
        cmp -s "$work/logs/$mode-j1.$stream" "$work/logs/$mode-j$cores.$stream" ||
            fail "$mode: -j $cores printed other $stream than -j 1 (diff $work/logs/$mode-j1.$stream $work/logs/$mode-j$cores.$stream)"
    done
    diff -r "$work/runs/$mode-j1/out" "$work/runs/$mode-j$cores/out" >/dev/null ||
        fail "$mode: -j $cores wrote other files than -j 1"
    [ -s "$work/logs/$mode-j1.stdout" ] && [ -s "$work/logs/$mode-j1.stderr" ] ||
        fail "$mode: expected both converted files and warnings"
    pass "$mode: -j 1 and -j $cores exit 1 with the same $(wc -l <"$work/logs/$mode-j1.stdout") results and $(wc -l <"$work/logs/$mode-j1.stderr") messages in the same order, the same files, no sanitizer report"
done

listing_outside_outputs >"$work/logs/after.txt"
if ! diff "$work/logs/before.txt" "$work/logs/after.txt" >"$work/logs/listing.diff"; then
    cat "$work/logs/listing.diff" >&2
    fail "something outside the output folders was created, changed or removed"
fi
pass "nothing written outside the output folders"
