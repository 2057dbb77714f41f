#!/usr/bin/env bash
# Valgrind memcheck over the converter and the viewer: the converter on the sample models (also in
# its glTF mode) and on every hostile model, the viewer on the sample content under Xvfb for two
# hundred frames with some keys pressed. Fails on any invalid read or write or use of uninitialised
# memory.
# Usage: valgrind_check.sh VIEWER CONVERTER MAKE-SAMPLES MAKE-HOSTILE MIMALLOC-SHIM
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "Usage: $0 VIEWER CONVERTER MAKE-SAMPLES MAKE-HOSTILE MIMALLOC-SHIM" >&2
    exit 2
fi
viewer=$(realpath "$1")
converter=$(realpath "$2")
make_samples=$(realpath "$3")
make_hostile=$(realpath "$4")
shim=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/screen_checks.sh"
require_tools valgrind Xvfb xdotool xwininfo

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-valgrind.XXXXXX")
xvfb_pid=""
viewer_pid=""
# fail gives only its message: memcheck's log is what the failures point to.
viewer_log=""
started=$SECONDS
# A code of its own, so that memcheck's verdict is not mistaken for the converter's exit code 1.
# The programs take their memory from mimalloc, linked in as a library of its own: memcheck puts
# its own malloc in that library's place, as it does in the C library's, to see every heap block,
# and the preloaded shim sends the call it does not take (reallocarray) through realloc. mimalloc
# gives one address many names (free, delete, delete[]), so memcheck cannot tell which was meant:
# mismatched frees are left to AddressSanitizer, which checks them in the asan tree.
memcheck=(env LD_PRELOAD="$shim" valgrind --error-exitcode=97 --errors-for-leak-kinds=none
          --suppressions="$here/../valgrind.supp" --soname-synonyms=somalloc=libmimalloc.so* --show-mismatched-frees=no)

# fail, start_xvfb and stop_xvfb, with the other helpers the end-to-end tests share; the helpers
# this script defines below take the place of those of the same name.

kept_in_work="Logs"
trap end_test EXIT

pass() {
    echo "ok   $* ($((SECONDS - started)) s)"
}

# Fails with memcheck's report when the log holds an error.
check_log() { # log, what ran
    if ! grep -q 'ERROR SUMMARY: 0 errors' "$1"; then
        grep -E -A12 'Invalid (read|write)|uninitialised|Conditional jump|Syscall param' "$1" | head -60 >&2
        fail "$2: memcheck reported errors (log $1)"
    fi
}

# ---- The converter ------------------------------------------------------------------------

"$make_samples" "$work/samples" >/dev/null
mkdir -p "$work/obj"
"${memcheck[@]}" --log-file="$work/convert-samples.log" "$converter" -o "$work/obj" "$work/samples/Content/models/"*.m3 \
    >/dev/null || fail "the converter failed on the sample models (exit code $?)"
check_log "$work/convert-samples.log" "the converter on the sample models"
pass "converter on the sample models: no memcheck errors"

# The glTF mode: the texture decoding and PNG writing, and every byte of the files it writes.
mkdir -p "$work/gltf"
"${memcheck[@]}" --log-file="$work/convert-gltf.log" "$converter" --gltf -o "$work/gltf" "$work/samples/Content/models/"*.m3 \
    >/dev/null || fail "the converter failed on the sample models with --gltf (exit code $?)"
check_log "$work/convert-gltf.log" "the converter's glTF mode on the sample models"
pass "converter --gltf on the sample models: no memcheck errors"

"$make_hostile" "$work/hostile" >/dev/null
mkdir -p "$work/hostile-obj"
count=$(find "$work/hostile/Content/models" -mindepth 1 -maxdepth 1 -type f -printf '.' | wc -c)
[ "$count" -ge 200 ] || fail "only $count hostile models to convert"
# One converter run for them all (names with spaces, newlines and odd bytes go through -print0).
code=0
find "$work/hostile/Content/models" -mindepth 1 -maxdepth 1 -type f -print0 |
    xargs -0 "${memcheck[@]}" --log-file="$work/convert-hostile.%p.log" "$converter" -o "$work/hostile-obj" \
        >/dev/null 2>"$work/convert-hostile.err" || code=$?
# The converter warns of damaged models and exits with 1 (xargs reports 123); memcheck's verdict is 97.
for log in "$work"/convert-hostile.*.log; do
    check_log "$log" "the converter on the hostile models"
done
[ "$code" -eq 0 ] || [ "$code" -eq 123 ] || fail "the converter run over the hostile models ended with exit code $code"
damaged=$(grep -cE 'warning: damaged model|not an M3 model' "$work/convert-hostile.err" || true)
[ "$damaged" -ge 100 ] || fail "the converter found only $damaged of the hostile models damaged"
pass "converter on $count hostile models ($damaged converted with a damage warning): no memcheck errors"

# ---- The viewer ---------------------------------------------------------------------------

viewer_alive() {
    [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null
}

# Mesa's heads-up display writes the frames drawn in each second to a file: that counts frames.
frames_drawn() {
    awk '{ sum += $1 } END { printf "%d\n", sum }' "$work/hud/fps" 2>/dev/null || echo 0
}

start_xvfb
mkdir -p "$work/hud"
(cd "$work/samples" && GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$work/hud" \
    exec "${memcheck[@]}" --log-file="$work/viewer.log" "$viewer") >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
window=""
shown=""
for _ in $(seq 1500); do
    viewer_alive || fail "the viewer ended before its window appeared (see $work/viewer.err)"
    window=$(xwininfo -root -children | awk '$2 == "\"Vantorel\":" { print $1 }')
    # A window found by its title may not be mapped yet, and focusing it would then fail (BadMatch).
    if [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        shown=1
        break
    fi
    sleep 0.2
done
[ -n "$shown" ] || fail "no window titled \"Vantorel\" shown within 300 s"
xdotool windowfocus --sync "$window"
# Every model, the light, the normals and an export, while the frames go on.
for key in 1 2 space Tab 1 Tab 2 space Tab Tab; do
    xdotool key "$key"
    sleep 1
done
# A frame count, not a frame rate: memcheck on a loaded machine may draw a frame a second or
# slower, so the wait is only a guard against a viewer that stopped drawing.
for _ in $(seq 600); do
    [ "$(frames_drawn)" -ge 200 ] && break
    viewer_alive || fail "the viewer ended before Escape"
    sleep 1
done
frames=$(frames_drawn)
[ "$frames" -ge 200 ] || fail "only $frames frames were drawn in 600 s: the viewer stopped drawing"
xdotool key Escape
for _ in $(seq 600); do
    viewer_alive || break
    sleep 0.1
done
viewer_alive && fail "the viewer is still running 60 s after Escape"
code=0
wait "$viewer_pid" || code=$?
viewer_pid=""
check_log "$work/viewer.log" "the viewer"
[ "$code" -eq 0 ] || fail "the viewer ended with exit code $code (see $work/viewer.err)"
[ -s "$work/samples/Content/Export/cube.obj" ] || [ -n "$(ls -A "$work/samples/Content/Export")" ] ||
    fail "the export during the run wrote nothing"
pass "viewer: $frames frames under memcheck with keys pressed, exit code 0, no memcheck errors"
