#!/usr/bin/env bash
# End-to-end test of the viewer as a person uses it: the real program on a display of its own
# (Xvfb), driven with xdotool, judged by screenshots (ImageMagick) and by the files it writes.
# Usage: viewer_e2e.sh VIEWER CONVERTER MAKE-SAMPLES SEND-CLOSE-REQUEST
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "Usage: $0 VIEWER CONVERTER MAKE-SAMPLES SEND-CLOSE-REQUEST" >&2
    exit 2
fi
viewer=$(realpath "$1")
converter=$(realpath "$2")
make_samples=$(realpath "$3")
send_close=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/screen_checks.sh"
. "$here/viewer_checks.sh"
require_tools Xvfb xdotool xwininfo import convert compare cmp timeout

# Under the sanitizer build every finding ends the program with a non-zero code, which the exit
# checks below see; leaks of system libraries are suppressed (tests/lsan_suppressions.txt, built in).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-e2e.XXXXXX")
xvfb_pid=""
viewer_pid=""
viewer_log=""
# fail keeps a screenshot of the display as at-failure.png.
screenshot_at_failure=1
started=$SECONDS

# fail, start_xvfb, stop_xvfb and window_titled, with the other helpers the end-to-end tests
# share; viewer_checks.sh's helpers (the viewer process, its window, screenshots, regions and
# colours) take the place of those of the same name.

trap end_test EXIT

pass() {
    printf 'ok   %3d s  %s\n' $((SECONDS - started)) "$*"
}

# ---- Content -------------------------------------------------------------------------------

start_xvfb
echo "Xvfb on $DISPLAY, work folder $work"

"$make_samples" "$work/samples" >"$work/make-samples.log" 2>&1 || fail "vantorel-make-samples failed (see $work/make-samples.log)"
for model in cube sphere torus36 heavy; do
    [ -f "$work/samples/Content/models/$model.m3" ] || fail "the sample folder has no $model.m3"
done
# The second folder lacks the sphere's texture; the heavy model is left out to start quickly.
cp -r "$work/samples" "$work/missing"
rm "$work/missing/Content/Textures/sphere_diffuse.dds" "$work/missing/Content/models/heavy.m3" \
    "$work/missing/Content/Textures/heavy_diffuse.dds"

# ---- Sample folder: the first frame ----------------------------------------------------------

start_viewer "$work/samples" viewer
find_main_window
pass "the main window is titled Vantorel, 800 x 600 at 0,0"

for _ in $(seq 200); do
    shot start
    [ "$(text_lines start "$name_region")" -ge 1 ] && break
    sleep 0.1
done
settle start
[ "$(text_lines start "$name_region")" -eq 1 ] || fail "no single line of white text (the model's name) at the top left (start.png)"
[ "$(text_lines start "$help_region")" -eq 4 ] ||
    fail "$(text_lines start "$help_region") lines of white text at the bottom left instead of the 4 help lines (start.png)"
pass "the first frame shows the name at the top left and four help lines at the bottom left"

cream=$(pixels start "$middle" "$cube_cream")
slate=$(pixels start "$middle" "$cube_slate")
[ "$cream" -gt 3000 ] && [ "$slate" -gt 3000 ] ||
    fail "the cube's texture colours are missing in the middle ($cream cream, $slate slate pixels in start.png)"
pass "the first model (cube.m3) shows its texture unlit ($cream cream, $slate slate pixels)"

[ "$(pixels start "$whole" "$pure_blue")" -eq 0 ] || fail "blue pixels before the normals were turned on (start.png)"

focus_main_window

# ---- Dragging: 1 pixel is 1 degree -----------------------------------------------------------

drag 200 300 230 320
shot_changed dragged start "a drag of (30, 20) pixels"
drag 230 320 200 300
shot_same start-again start "dragging back by (-30, -20) pixels"
pass "a drag turns the model and dragging back restores the view"

drag 40 300 220 300
shot_changed half-turn start "a drag of 180 pixels"
half=$(difference half-turn start)
# Another 180 pixels make a whole turn: the same view, but for rounding at a few edge pixels.
drag 220 300 400 300
shot_same full-turn start "a drag of 360 pixels in all (a whole turn)" 40
drag 400 300 40 300
shot_same start-again start "dragging back by 360 pixels"
pass "a drag of 360 pixels is a whole turn (after 180 pixels $half pixels differ, after 360 $(difference full-turn start))"

# ---- Wheel: away from the user brings the camera closer --------------------------------------

xdotool mousemove 400 300 click 4
shot_changed closer start "one wheel notch away from the user"
xdotool click 5
shot_same start-again start "one wheel notch back"
xdotool click 5 click 5
shot_changed farther start "two wheel notches towards the user" settle
near_area=$(pixels closer "$middle" "$lit")
start_area=$(pixels start "$middle" "$lit")
far_area=$(pixels farther "$middle" "$lit")
[ "$near_area" -gt "$start_area" ] && [ "$start_area" -gt "$far_area" ] ||
    fail "the model does not grow as the camera comes closer ($far_area, $start_area, $near_area model pixels after two notches towards the user, at the start, after one notch away)"
xdotool click 4 click 4
shot_same start-again start "two wheel notches back"
pass "the wheel moves the camera ($far_area, $start_area, $near_area model pixels far, start, near)"

# ---- Normals and light ---------------------------------------------------------------------

xdotool key 2
shot_changed normals start "key 2 (normals on)"
blue=$(pixels normals "$whole" "$pure_blue")
[ "$blue" -gt 0 ] || fail "no blue (0, 0, 255) pixels after key 2 (normals.png)"
xdotool key 2
shot_same start-again start "key 2 again (normals off)"
pass "key 2 shows the normals as blue lines ($blue blue pixels) and hides them again"

xdotool key 1
shot_changed lit start "key 1 (light on)"
lit_level=$(brightness lit "$middle")
unlit_level=$(brightness start "$middle")
[ "$lit_level" -lt "$unlit_level" ] ||
    fail "the lit model is not darker than the unlit one at full brightness ($lit_level against $unlit_level)"
xdotool key 1
shot_same start-again start "key 1 again (light off)"
pass "key 1 lights the model (brightness $lit_level against $unlit_level unlit) and turns the light off again"

# ---- Tab through the list, export ------------------------------------------------------------

xdotool key Tab
shot_changed heavy start "Tab (second model)"
[ "$(difference heavy start "$name_region")" -gt 0 ] || fail "the name at the top left did not change after Tab (heavy.png)"
[ "$(pixels heavy "$middle" "$cube_cream")" -lt 100 ] || fail "the cube's texture is still in the middle after Tab (heavy.png)"
xdotool key Tab
shot_changed sphere heavy "Tab (third model)"
xdotool key Tab
shot_changed torus sphere "Tab (fourth model)"
[ "$(difference torus sphere "$name_region")" -gt 0 ] || fail "the name did not change from the third to the fourth model"
pass "Tab shows another model with its name each time"

[ -z "$(ls -A "$work/samples/Content/Export")" ] || fail "the export folder is not empty before Space"
xdotool key space
exported="$work/samples/Content/Export/torus36.obj"
for _ in $(seq 150); do
    [ -f "$exported" ] && break
    sleep 0.1
done
[ -f "$exported" ] || fail "Space did not write Content/Export/torus36.obj within 15 s"
sleep 0.3
[ "$(ls -A "$work/samples/Content/Export")" = torus36.obj ] ||
    fail "the export folder holds more than torus36.obj: $(ls -A "$work/samples/Content/Export" | tr '\n' ' ')"
mkdir "$work/converted"
"$converter" -o "$work/converted" "$work/samples/Content/models/torus36.m3" >"$work/convert.log" 2>&1 ||
    fail "vantorel-convert failed on torus36.m3 (see $work/convert.log)"
cmp "$exported" "$work/converted/torus36.obj" ||
    fail "the viewer's export differs from what vantorel-convert writes for torus36.m3"
pass "Space writes Content/Export/torus36.obj with the converter's bytes ($(wc -c <"$exported") bytes)"

xdotool key Tab
shot_same wrapped start "Tab after the last model (back to the first)"
pass "Tab after the last model shows the first one again"

# ---- Escape acts when released ---------------------------------------------------------------

xdotool keydown Escape
sleep 0.5
viewer_alive || fail "the viewer ended when Escape was pressed, before it was released"
xdotool keyup Escape
expect_exit_zero "releasing Escape"
if grep -q loadDDSTextureFile "$work/viewer.err"; then
    fail "a texture message was written although every texture is there"
fi

# ---- Content made on Windows: every name in other case ---------------------------------------

make_other_case_content "$work/samples/Content" "$work/othercase"
mkdir "$work/othercase-converted"
"$converter" -o "$work/othercase-converted" "$work/othercase/content/MODELS/CUBE.M3" \
    "$work/othercase/content/MODELS/Torus36.m3" >"$work/convert-othercase.log" 2>&1 ||
    fail "vantorel-convert failed on the folder in other case (see $work/convert-othercase.log)"
check_other_case_folder "$work/othercase" "$work/othercase-converted/CUBE.obj" "$work/othercase-converted/Torus36.obj"

# ---- A missing texture: the message box, then the viewer -------------------------------------

start_viewer "$work/missing" missing
box=""
for _ in $(seq 200); do
    box=$(window_titled ERROR)
    [ -n "$box" ] && break
    viewer_alive || fail "the viewer ended before showing the message box"
    sleep 0.1
done
[ -n "$box" ] || fail "no window titled ERROR appeared within 20 s for the missing texture (the viewer's" \
    "processes: $(ps -o pid=,stat=,wchan:20=,args= --pid "$viewer_pid" --ppid "$viewer_pid" | tr '\n' ';'))"
shot box screen
# Start-up waits for the box: the main window has had no frame yet.
find_main_window
[ "$(pixels box "$name_region" "$pure_white")" -eq 0 ] && [ "$(pixels box "$help_region" "$pure_white")" -eq 0 ] ||
    fail "the viewer drew a frame while the message box was up (box.png)"
message='loadDDSTextureFile couldn'"'"'t find, or failed to load "Content\Textures\sphere_diffuse.dds"'
grep -qF "$message" "$work/missing.err" || fail "standard error does not hold the box's text: $message"
pass "the missing texture brings up the box titled ERROR before the first frame, its text on standard error"

xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do
    [ -z "$(window_titled ERROR)" ] && break
    sleep 0.1
done
[ -z "$(window_titled ERROR)" ] || fail "Return did not close the message box"
for _ in $(seq 200); do
    shot after-box
    [ "$(text_lines after-box "$name_region")" -ge 1 ] && break
    sleep 0.1
done
settle after-box
[ "$(text_lines after-box "$help_region")" -eq 4 ] || fail "no help lines after the message box was closed (after-box.png)"
[ "$(pixels after-box "$middle" "$cube_cream")" -gt 3000 ] || fail "the cube is not shown after the message box (after-box.png)"
[ "$(grep -cF "$message" "$work/missing.err")" -eq 1 ] || fail "the message was given more than once"
[ -z "$(window_titled ERROR)" ] || fail "a second message box came up"
pass "after Return the viewer shows its first model"

focus_main_window
xdotool key Tab
shot_changed untextured after-box "Tab to the sphere without texture"
white=$(pixels untextured "$middle" "$pure_white")
[ "$white" -gt 10000 ] || fail "the sphere without texture is not drawn plain white ($white white pixels in untextured.png)"
pass "the model without texture stays in the list and is drawn untextured"

"$send_close" "$window" || fail "the close request could not be sent"
expect_exit_zero "the close box (WM_DELETE_WINDOW)"

echo "All checks passed in $((SECONDS - started)) s"
