#!/usr/bin/env bash
# The Windows programs under wine over the hostile content, as far as a Windows folder can hold it
# (no links, pipes or names Windows forbids): vantorel.exe shows the same message boxes in the same
# order as the Linux viewer on the same folder, each dismissed with Return, then takes Tab and Space
# on every model and ends with exit code 0, writing nothing outside Content\Export; and
# vantorel-convert.exe prints the Linux converter's results and messages in the same order.
# Usage: hostile_wine_e2e.sh ZIP LINUX-VIEWER LINUX-CONVERTER MAKE-HOSTILE WINE-RUN WINE-PREFIX
set -euo pipefail

if [ $# -ne 6 ]; then
    echo "Usage: $0 ZIP LINUX-VIEWER LINUX-CONVERTER MAKE-HOSTILE WINE-RUN WINE-PREFIX" >&2
    exit 2
fi
zip=$(realpath "$1")
linux_viewer=$(realpath "$2")
linux_converter=$(realpath "$3")
make_hostile=$(realpath "$4")
wine_run=$(realpath "$5")
prefix=$(realpath -m "$6")

. "$(dirname "$0")/screen_checks.sh"
require_tools Xvfb xdotool xwininfo unzip timeout find
export LC_ALL=C # names are bytes

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-hostile-wine.XXXXXX")
xvfb_pid=""
viewer_pid=""
viewer_log=""
started=$SECONDS

cleanup() {
    local status=$?
    if [ -n "$viewer_pid" ]; then
        kill -KILL "$viewer_pid" 2>/dev/null || true
        wait "$viewer_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$status" -eq 0 ]; then
        chmod -R u+w "$work" 2>/dev/null || true
        rm -rf "$work"
    else
        echo "The content folders and logs are kept in $work" >&2
    fi
}
trap cleanup EXIT

viewer_alive() {
    [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null
}

# ---- Content a Windows folder can hold -----------------------------------------------------

"$make_hostile" "$work/made" >"$work/make_hostile.out" || fail "vantorel-make-hostile failed"
# Windows has no links or pipes in folders and forbids control characters, \ / : * ? " < > | in
# names and a space or a dot at their end; bytes from 0x80 wine reads as UTF-8, which the ANSI
# code page then shows otherwise. Such entries are left out.
find "$work/made" -mindepth 1 \( ! -type f ! -type d \) -delete
while IFS= read -r -d '' path; do
    name=${path##*/}
    if [[ "$name" == *[!\ -~]* || "$name" == *[\\:\*\?\"\<\>\|]* || "$name" == *' ' || "$name" == *. ]]; then
        rm -rf "$path"
    fi
done < <(find "$work/made" -mindepth 1 -depth -print0)
rm -f "$work/made/outside.txt"
models=$(find "$work/made/Content/models" -mindepth 1 -maxdepth 1 -iname '*.m3' -printf '.' | wc -c)
[ "$models" -ge 150 ] || fail "only $models model entries are left for Windows"

unzip -q "$zip" -d "$work/zip" || fail "the zip cannot be unpacked: $zip"
for side in linux windows; do
    mkdir "$work/$side"
    cp -a "$work/made/Content" "$work/$side/"
done
cp "$work/zip/Vantorel/vantorel.exe" "$work/zip/Vantorel/vantorel-convert.exe" "$work/windows/"
listing() { # folder: everything but the export folder's contents
    (cd "$1" && find Content -path Content/Export -prune -o -printf '%p|%y|%s|%T@|%m\n' | LC_ALL=C sort)
}
listing "$work/windows" >"$work/before.txt"
pass "hostile content for Windows: $models model entries"

start_xvfb

# ---- Start-up: the boxes of each viewer, dismissed one after another ------------------------

# Return on every box titled ERROR until the main window has stood alone for 3 s.
dismiss_boxes() { # which viewer
    local dismissed=0 quiet=0 deadline=$((SECONDS + 600)) boxes box
    while [ "$quiet" -lt 30 ]; do
        viewer_alive || fail "$1: the viewer ended while loading, after $dismissed message boxes"
        [ "$SECONDS" -lt "$deadline" ] || fail "$1: loading did not finish within 600 s ($dismissed boxes dismissed)"
        boxes=$(window_titled ERROR)
        if [ -n "$boxes" ]; then
            for box in $boxes; do
                xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
                dismissed=$((dismissed + 1))
            done
            quiet=0
        else
            [ -n "$(window_titled Vantorel)" ] && quiet=$((quiet + 1))
            sleep 0.1
        fi
    done
}

end_viewer() { # which viewer
    local window
    window=$(window_titled Vantorel)
    [ "$(echo "$window" | wc -l)" -eq 1 ] || fail "$1: not one window titled \"Vantorel\": $window"
    xdotool windowfocus --sync "$window" key Escape
    for _ in $(seq 600); do
        viewer_alive || break
        sleep 0.1
    done
    viewer_alive && fail "$1: the viewer is still running 60 s after Escape"
    local code=0
    wait "$viewer_pid" || code=$?
    viewer_pid=""
    [ "$code" -eq 0 ] || fail "$1: the viewer ended with exit code $code, not 0"
}

# The box texts in order; the Windows viewer's standard error ends its lines with CR LF.
box_texts() { # log
    tr -d '\r' <"$1" | grep '^ERROR: ' || true
}

viewer_log=linux
(cd "$work/linux" && exec "$linux_viewer") >"$work/linux.out" 2>"$work/linux.err" &
viewer_pid=$!
dismiss_boxes "Linux"
end_viewer "Linux"
box_texts "$work/linux.err" >"$work/linux.boxes"
[ "$(wc -l <"$work/linux.boxes")" -ge 100 ] || fail "the Linux viewer showed only $(wc -l <"$work/linux.boxes") boxes"

viewer_log=windows
(cd "$work/windows" && exec "$wine_run" --prefix "$prefix" vantorel.exe) >"$work/windows.out" 2>"$work/windows.err" &
viewer_pid=$!
dismiss_boxes "vantorel.exe"
box_texts "$work/windows.err" >"$work/windows.boxes"
diff "$work/linux.boxes" "$work/windows.boxes" >"$work/boxes.diff" ||
    { head -20 "$work/boxes.diff" >&2; fail "vantorel.exe's boxes differ from the Linux viewer's (see $work/boxes.diff)"; }
pass "vantorel.exe: the same $(wc -l <"$work/windows.boxes") message boxes as the Linux viewer, in the same order"

# ---- Every model shown and exported, then Escape ---------------------------------------------

window=$(window_titled Vantorel)
[ "$(echo "$window" | wc -l)" -eq 1 ] || fail "not one window titled \"Vantorel\": $window"
xdotool windowfocus --sync "$window"
for _ in $(seq "$models"); do
    xdotool key --delay 20 space Tab
    viewer_alive || fail "vantorel.exe ended while stepping through the models"
done
[ -z "$(window_titled ERROR)" ] || fail "a message box appeared after loading"
end_viewer "vantorel.exe"
listing "$work/windows" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/listing.diff" ||
    { cat "$work/listing.diff" >&2; fail "vantorel.exe changed something outside Content\\Export"; }
[ "$(cat "$work/windows/Content/Export/readonly.obj")" = keep ] || fail "vantorel.exe changed the read-only OBJ"
[ -d "$work/windows/Content/Export/folder.obj" ] || fail "vantorel.exe replaced the folder named like an OBJ"
[ -z "$(find "$work/windows/Content/Export" -name '.vantorel-*')" ] || fail "vantorel.exe left temporary files"
pass "Tab and Space over $models models, then Escape: exit code 0, nothing written outside Content\\Export"

# ---- The converter, one file at a time and several ------------------------------------------

# Both given the folder the same way; the Windows paths printed with / for \ and LF for CR LF.
code=0
(cd "$work/linux" && exec "$linux_converter" -j 1 -o out Content/models) >"$work/convert-linux.stdout" \
    2>"$work/convert-linux.stderr" || code=$?
[ "$code" -eq 1 ] || fail "the Linux converter ended with $code, not 1, over the hostile models"
for jobs in 1 4; do
    code=0
    (cd "$work/windows" && exec "$wine_run" --prefix "$prefix" vantorel-convert.exe -j "$jobs" -o out 'Content\models') \
        >"$work/convert-windows-j$jobs.stdout.raw" 2>"$work/convert-windows-j$jobs.stderr.raw" || code=$?
    [ "$code" -eq 1 ] || fail "vantorel-convert.exe -j $jobs ended with $code, not 1 (see $work/convert-windows-j$jobs.stderr.raw)"
    for stream in stdout stderr; do
        tr -d '\r' <"$work/convert-windows-j$jobs.$stream.raw" | tr '\\' / >"$work/convert-windows-j$jobs.$stream"
        diff "$work/convert-linux.$stream" "$work/convert-windows-j$jobs.$stream" >"$work/convert.diff" ||
            { head -20 "$work/convert.diff" >&2; fail "vantorel-convert.exe -j $jobs printed another $stream than the Linux converter"; }
    done
done
diff -r "$work/linux/out" "$work/windows/out" >/dev/null || fail "vantorel-convert.exe wrote other files than the Linux converter"
pass "vantorel-convert.exe -j 1 and -j 4: the Linux converter's $(wc -l <"$work/convert-linux.stdout") results and $(wc -l <"$work/convert-linux.stderr") messages in the same order, and its files"
