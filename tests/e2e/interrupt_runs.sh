#!/usr/bin/env bash
# Folder runs of the converter (plain, --textured, --gltf) and the thumbnailer, one file at a time
# and one per core, stopped by SIGINT or SIGTERM at many points: every output either absent or
# byte-identical to an uninterrupted run's, no temporary file, the stop's exit status and one line
# saying how far the run got.
# Usage: interrupt_runs.sh CONVERTER THUMBNAILER MAKE-SAMPLES
set -euo pipefail
. "$(dirname "$0")/tool_runs_common.sh"

# The samples, each model four times over under other names (with its texture), so that a run
# holds enough files to be stopped between, during and after them.
samples="$work/samples/Content"
models="$work/Content/models"
mkdir -p "$models" "$work/Content/Textures"
for file in "$samples"/models/*.m3; do
    name=$(basename "$file" .m3)
    for copy in 1 2 3 4; do
        cp "$file" "$models/${name}_$copy.m3"
        texture="$samples/Textures/${name}_diffuse.dds"
        [ -f "$texture" ] && cp "$texture" "$work/Content/Textures/${name}_${copy}_diffuse.dds"
    done
done
count=$(ls "$models" | wc -l)

# Every file a run left: a temporary one fails; each other must equal the uninterrupted run's.
check_outputs() {
    local out=$1 reference=$2 what=$3
    [ -d "$out" ] || return 0
    no_temporary_files "$out" "$what"
    while IFS= read -r -d '' file; do
        local name=${file#"$out"/}
        [ -f "$reference/$name" ] || fail "$what: $name was not written by the uninterrupted run"
        cmp -s "$file" "$reference/$name" || fail "$what: $name differs from the uninterrupted run's"
    done < <(find "$out" -type f -print0)
}

interrupted_total=0
for kind_mode in convert:plain convert:--textured convert:--gltf thumb:pictures; do
    kind=${kind_mode%%:*} mode=${kind_mode#*:}
    reference="$work/reference-$kind$mode"
    mkdir -p "$work/run"
    command_for "$kind" "$mode" "$cores" "$reference"
    "${run[@]}" >/dev/null 2>&1 || true
    [ "$(find "$reference" -type f | wc -l)" -gt 0 ] || fail "$kind $mode: the uninterrupted run wrote nothing"
    interrupted=0 finished=0 kept=0
    # Points from the start to past the end of a run; a picture takes longer than a conversion.
    delays=(0.05 0.1 0.15 0.2 0.3 0.45 0.7 1.0 1.5)
    [ "$kind" = thumb ] && delays=(0.2 0.5 1 1.5 2 3 4.5 6 9)
    for jobs in 1 "$cores"; do
        for delay in "${delays[@]}"; do
            for signal in INT TERM; do
                out="$work/run/$kind$mode-j$jobs-$delay-$signal"
                what="$kind $mode -j $jobs, SIG$signal after $delay s"
                command_for "$kind" "$mode" "$jobs" "$out"
                "${run[@]}" >"$out.out" 2>"$out.err" &
                pid=$!
                sleep "$delay"
                kill -s "$signal" "$pid" 2>/dev/null || true
                status=0
                wait "$pid" || status=$?
                case $status in
                0 | 1) finished=$((finished + 1)) ;;
                130 | 143)
                    expected=$([ "$signal" = INT ] && echo 130 || echo 143)
                    [ "$status" = "$expected" ] || fail "$what: exit status $status"
                    # The line, unless the signal came before the program began (then nothing is written).
                    # (or, from a run that did not end by itself in time, the line of its forced end).
                    if ! tail -n 1 "$out.err" | grep -q "stopped by SIG$signal: \([0-9]* of $count \|ended before\)"; then
                        [ -z "$(find "$out" -type f 2>/dev/null)" ] || fail "$what: no line saying how far it got: $(tail -n 2 "$out.err")"
                    fi
                    interrupted=$((interrupted + 1))
                    [ -z "$(find "$out" -type f 2>/dev/null)" ] || kept=$((kept + 1))
                    ;;
                *) fail "$what: exit status $status: $(tail -n 3 "$out.err")" ;;
                esac
                check_outputs "$out" "$reference" "$what"
            done
        done
    done
    [ "$interrupted" -gt 0 ] || fail "$kind $mode: no run was stopped before it ended"
    [ "$kept" -gt 0 ] || fail "$kind $mode: no stopped run had written a file yet"
    printf 'ok   %3d s  %s %s: %d runs stopped (%d with files written), %d ended first; outputs whole, no temporary file\n' \
        $((SECONDS - started)) "$kind" "$mode" "$interrupted" "$kept" "$finished"
    interrupted_total=$((interrupted_total + interrupted))
done
echo "PASS: $interrupted_total stopped runs left only whole outputs"
