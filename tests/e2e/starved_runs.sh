#!/usr/bin/env bash
# The converter (every mode) and the thumbnailer, one file at a time and one per core, under limits
# of memory, processes and threads, open files and file size: each run either works (fewer
# threads) or says what it could not have for which file and exits 1; never a crash, a signal or an
# abort, no temporary file, and every output it wrote byte-identical to an unlimited run's.
# Usage: starved_runs.sh CONVERTER THUMBNAILER MAKE-SAMPLES
set -euo pipefail
. "$(dirname "$0")/tool_runs_common.sh"

chmod 755 "$work" "$work/samples" # the process limit is tried as another user when this runs as root

# A process limit does not hold for root: those runs are made as nobody, whose processes are few.
as_limited_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_limited_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# The limits, as prlimit options: memory (address space) tight enough that the heavy model's
# arrays or a thread's stack cannot all be had, one process or thread for the user, a handful of
# open files, and files of at most 1 MB.
# The thumbnailer's GL driver (Mesa's llvmpipe and LLVM) itself aborts, crashes or hangs below
# about a gigabyte of address space, so its memory limit is one it can start and draw in.
converter_limits=("--as=150000000" "--as=400000000" "--nproc=1" "--nproc=3" "--nofile=5" "--nofile=8" "--fsize=1000000")
thumbnailer_limits=("--as=1200000000" "--nproc=1" "--nproc=3" "--nofile=5" "--nofile=8" "--fsize=1000000")

worked=0 refused=0
for kind_mode in convert:plain convert:--textured convert:--gltf thumb:pictures; do
    kind=${kind_mode%%:*} mode=${kind_mode#*:}
    reference="$work/reference-$kind$mode"
    command_for "$kind" "$mode" "$cores" "$reference"
    "${run[@]}" >/dev/null 2>&1 || fail "$kind $mode: the unlimited run failed"
    mkdir -p "$work/run"
    for jobs in 1 "$cores"; do
        limits=("${converter_limits[@]}")
        [ "$kind" = thumb ] && limits=("${thumbnailer_limits[@]}")
        for limit in "${limits[@]}"; do
            out="$work/run/$kind$mode-j$jobs$limit"
            what="$kind $mode -j $jobs under prlimit $limit"
            mkdir -p "$out"
            chmod 777 "$out"
            runner=(prlimit "$limit")
            [[ $limit == --nproc=* ]] && runner=("${as_limited_user[@]}" prlimit "$limit")
            status=0
            command_for "$kind" "$mode" "$jobs" "$out"
            timeout -k 5 300 "${runner[@]}" "${run[@]}" >"$out.out" 2>"$out.err" || status=$?
            [ "$status" -ne 124 ] || fail "$what: still running after 300 s"
            case $status in
            0) worked=$((worked + 1)) ;;
            1)
                # What could not be had, for which file: a line naming the program and a path of the run.
                grep -q "^vantorel-[a-z]*: $work/" "$out.err" || fail "$what: exit status 1 without a line naming the file: $(head -n 3 "$out.err")"
                refused=$((refused + 1))
                ;;
            *) fail "$what: exit status $status: $(tail -n 3 "$out.err")" ;;
            esac
            grep -q "terminate called\|Aborted\|out of memory in 'new'" "$out.err" && fail "$what: $(head -n 3 "$out.err")"
            no_temporary_files "$out" "$what"
            while IFS= read -r -d '' file; do
                name=${file#"$out"/}
                cmp -s "$file" "$reference/$name" || fail "$what: $name is not the unlimited run's"
            done < <(find "$out" -type f -print0)
            printf 'ok   %3d s  %s: status %d%s\n' $((SECONDS - started)) "$what" "$status" \
                "$([ "$status" -eq 1 ] && echo ", $(grep -c "^vantorel-" "$out.err") lines said what could not be had")"
        done
    done
done
echo "PASS: $worked runs worked under a limit, $refused said what they could not have"
