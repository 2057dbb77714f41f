#!/usr/bin/env bash
# Two at once: two converters (every mode) and two thumbnailers writing the same output folder at
# the same time end with every output whole and equal to a lone run's, no crash and no temporary
# file; a model replaced or cut short again and again while converters read it gives whole files
# (or a report) every time.
# Usage: concurrent_runs.sh CONVERTER THUMBNAILER MAKE-SAMPLES
set -euo pipefail
. "$(dirname "$0")/tool_runs_common.sh"

for kind_mode in convert:plain convert:--textured convert:--gltf thumb:pictures; do
    kind=${kind_mode%%:*} mode=${kind_mode#*:}
    reference="$work/reference-$kind$mode"
    command_for "$kind" "$mode" "$cores" "$reference"
    "${run[@]}" >/dev/null 2>&1 || fail "$kind $mode: a lone run failed"
    for round in 1 2 3; do
        out="$work/shared-$kind$mode-$round"
        command_for "$kind" "$mode" "$cores" "$out"
        "${run[@]}" >"$out.1.log" 2>&1 &
        first=$!
        "${run[@]}" >"$out.2.log" 2>&1 &
        second=$!
        status1=0 status2=0
        wait "$first" || status1=$?
        wait "$second" || status2=$?
        [ "$status1" -eq 0 ] && [ "$status2" -eq 0 ] ||
            fail "$kind $mode, two at once: exit statuses $status1 and $status2: $(cat "$out.1.log" "$out.2.log" | grep -v ' vertices\|x[0-9]*, from\|^$' | head -n 3)"
        no_temporary_files "$out" "$kind $mode, two at once"
        diff -r "$reference" "$out" >/dev/null || fail "$kind $mode, two at once: the outputs differ from a lone run's"
    done
    printf 'ok   %3d s  %s %s: two runs into one folder, three times: outputs as a lone run'"'"'s, no temporary file\n' \
        $((SECONDS - started)) "$kind" "$mode"
done

# A model replaced (renamed over) and cut short (truncated in place) again and again while
# converters read it: each run ends with 0 or 1, and every output is whole.
heavy="$models/heavy.m3"
cp "$heavy" "$work/heavy.whole"
on_exit+=('kill "$churner" 2>/dev/null')
(
    while :; do
        cp "$work/heavy.whole" "$models/.heavy.new" && mv -f "$models/.heavy.new" "$heavy"
        truncate -s 1000000 "$heavy"
        truncate -s 37 "$heavy"
        cat "$work/heavy.whole" >"$heavy" # rewritten in place, growing while it is read
    done
) &
churner=$!
for mode in plain --gltf; do
    for round in 1 2 3 4 5 6; do
        out="$work/churn-$mode-$round"
        command_for convert "$mode" "$cores" "$out"
        status=0
        "${run[@]}" >"$out.log" 2>&1 || status=$?
        [ "$status" -le 1 ] || fail "convert $mode, model changing while read: exit status $status: $(tail -n 3 "$out.log")"
        no_temporary_files "$out" "convert $mode, model changing while read"
        for file in "$out"/*; do
            case $file in
            *.obj) # every line ends in CR LF, one v, vt and vn line per vertex
                [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || [ ! -s "$file" ] || fail "$file: its last line is cut"
                v=$(grep -c '^v ' "$file" || true) vt=$(grep -c '^vt ' "$file" || true) vn=$(grep -c '^vn ' "$file" || true)
                [ "$v" = "$vt" ] && [ "$v" = "$vn" ] || fail "$file: $v v, $vt vt and $vn vn lines"
                ;;
            *.glb) # the header's length is the file's
                size=$(stat -c %s "$file")
                length=$(od -An -t u4 -j 8 -N 4 "$file" | tr -d ' ')
                [ "$size" = "$length" ] || fail "$file: $size bytes, its header says $length"
                ;;
            esac
        done
    done
done
kill "$churner" 2>/dev/null || true
wait "$churner" 2>/dev/null || true
on_exit=()
printf 'ok   %3d s  a model replaced and cut short while read: 12 runs, every output whole, no temporary file\n' $((SECONDS - started))
echo "PASS"
