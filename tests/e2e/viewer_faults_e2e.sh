#!/usr/bin/env bash
# The viewer where it cannot do its work: with no display it must end at once with a message and
# exit status 1; with an export folder that is read-only or full (a mount each, so this part needs
# root, as CI has) Space must leave the earlier OBJ whole and no temporary file, and the viewer go on.
# Usage: viewer_faults_e2e.sh VIEWER MAKE-SAMPLES
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "Usage: $0 VIEWER MAKE-SAMPLES" >&2
    exit 2
fi
viewer=$(realpath "$1")
make_samples=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/screen_checks.sh"
require_tools Xvfb xdotool xwininfo timeout mount umount

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-faults.XXXXXX")
root="$work/root"
export_folder="$root/Content/Export"
xvfb_pid=""
viewer_pid=""
viewer_log=""
mounted=""
started=$SECONDS

cleanup() {
    local status=$?
    if [ -n "$viewer_pid" ]; then
        kill -KILL "$viewer_pid" 2>/dev/null || true
        wait "$viewer_pid" 2>/dev/null || true
    fi
    [ -z "$mounted" ] || umount "$export_folder" 2>/dev/null || true
    stop_xvfb
    if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then
        rm -rf "$work"
    else
        echo "The content folder and logs are kept in $work" >&2
    fi
}
trap cleanup EXIT

viewer_alive() {
    [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null
}

"$make_samples" "$root" >"$work/make-samples.log" 2>&1 || fail "vantorel-make-samples failed"
# Two small models start quickly; the sphere's OBJ (about 400 KB) is far larger than the full disk.
rm "$root/Content/models/heavy.m3" "$root/Content/models/torus36.m3"

# ---- No display ------------------------------------------------------------------------------

mkdir "$work/runtime" # an XDG_RUNTIME_DIR with no Wayland socket
code=0
(cd "$root" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    timeout 120 "$viewer") >"$work/no-display.out" 2>"$work/no-display.err" || code=$?
[ "$code" -ne 124 ] || fail "with no display the viewer was still running after 120 s"
[ "$code" -eq 1 ] || { cat "$work/no-display.err" >&2; fail "with no display the viewer ended with $code, not 1"; }
grep -q '^vantorel: cannot open the main window (is a display available?)$' "$work/no-display.err" ||
    { cat "$work/no-display.err" >&2; fail "with no display the viewer did not say why it ended"; }
pass "no display: the message on standard error and exit status 1"

# ---- Export folders that take nothing --------------------------------------------------------

# One run: Space on the first model, Tab, Space on the second, Escape; each key after the frame of
# the one before it (two Spaces within one frame would give one export).
run_viewer_exporting_both() { # log name
    viewer_log=$1
    (cd "$root" && exec "$viewer") >"$work/$1.out" 2>"$work/$1.err" &
    viewer_pid=$!
    local window=""
    for _ in $(seq 60); do
        window=$(timeout 1 xdotool search --sync --name '^Vantorel$' 2>/dev/null) && break
        viewer_alive || fail "$1: the viewer ended before its window appeared"
    done
    [ -n "$window" ] || fail "$1: no window titled \"Vantorel\" within 60 s"
    xdotool windowfocus --sync "$window"
    xdotool key --delay 700 space Tab space
    sleep 1
    xdotool key Escape
    for _ in $(seq 300); do
        viewer_alive || break
        sleep 0.1
    done
    viewer_alive && fail "$1: the viewer is still running 30 s after Escape"
    local code=0
    wait "$viewer_pid" || code=$?
    viewer_pid=""
    [ "$code" -eq 0 ] || fail "$1: the viewer ended with exit code $code, not 0"
    if grep -qE 'Sanitizer|runtime error:' "$work/$1.err"; then
        fail "$1: the sanitizers reported a finding"
    fi
}

start_xvfb

# The same keys into a folder that takes the files: both are written (so the keys do reach it).
run_viewer_exporting_both writable
for model in cube sphere; do
    [ -s "$export_folder/$model.obj" ] || fail "writable folder: $model.obj was not written"
done
[ "$(stat -c %s "$export_folder/sphere.obj")" -gt 100000 ] || fail "the sphere's OBJ is smaller than the test assumes"
pass "a writable export folder gets cube.obj and sphere.obj"

# Earlier exports, which a failed export must leave as they are.
printf 'earlier cube export\r\n' >"$export_folder/cube.obj"
printf 'earlier sphere export\r\n' >"$export_folder/sphere.obj"
earlier_listing() {
    (cd "$export_folder" && find . -printf '%p|%y|%s|%m\n' | LC_ALL=C sort)
}
check_left_whole() { # case
    [ "$(cat "$export_folder/cube.obj")" = "$(printf 'earlier cube export\r')" ] || fail "$1: cube.obj was changed"
    [ "$(cat "$export_folder/sphere.obj")" = "$(printf 'earlier sphere export\r')" ] || fail "$1: sphere.obj was changed"
    local leftovers
    leftovers=$(find "$export_folder" -name '.vantorel-*')
    [ -z "$leftovers" ] || fail "$1: temporary files were left: $leftovers"
}

# Mounting needs root; without it the rest is skipped (ctest shows it as skipped).
if ! mount --bind "$export_folder" "$export_folder" 2>"$work/mount.err"; then
    echo "SKIP: cannot mount over the export folder ($(cat "$work/mount.err")); the read-only and full cases need root"
    exit 77
fi
mounted=1
mount -o remount,bind,ro "$export_folder" || fail "cannot make the bind mount read-only"
before=$(earlier_listing)
run_viewer_exporting_both read-only
check_left_whole "read-only folder"
[ "$(earlier_listing)" = "$before" ] || fail "read-only folder: its listing changed"
umount "$export_folder"
mounted=""
pass "a read-only export folder: the earlier OBJs stay whole, no temporary file, the viewer goes on"

# A 64 KiB tmpfs holding the earlier exports and a filler that leaves less room than either OBJ.
cp "$export_folder/cube.obj" "$export_folder/sphere.obj" "$work/"
mount -t tmpfs -o size=64k tmpfs "$export_folder" || fail "cannot mount a 64 KiB tmpfs on the export folder"
mounted=1
cp "$work/cube.obj" "$work/sphere.obj" "$export_folder/"
head -c 60000 /dev/zero >"$export_folder/filler" || true
before=$(earlier_listing)
run_viewer_exporting_both full
check_left_whole "full folder"
[ "$(earlier_listing)" = "$before" ] || fail "full folder: its listing changed"
umount "$export_folder"
mounted=""
pass "a full export folder: the earlier OBJs stay whole, no temporary file, the viewer goes on"
