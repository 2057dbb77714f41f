#!/usr/bin/env bash
# End-to-end test of the viewer given what to show: model files, a models folder, a folder holding
# Content and several paths on its command line, from another working folder than the models';
# paths that give nothing (the box, the exit status); and files dropped on its window as a file
# manager drops them. On Xvfb, driven with xdotool, judged by screenshots and the files it writes.
# Usage: viewer_paths_e2e.sh VIEWER CONVERTER MAKE-SAMPLES DROP-FILES
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "Usage: $0 VIEWER CONVERTER MAKE-SAMPLES DROP-FILES" >&2
    exit 2
fi
viewer=$(realpath "$1")
converter=$(realpath "$2")
make_samples=$(realpath "$3")
drop_files=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/screen_checks.sh"
. "$here/viewer_checks.sh"
require_tools Xvfb xdotool xwininfo import convert compare cmp timeout

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-paths-e2e.XXXXXX")
xvfb_pid=""
viewer_pid=""
viewer_log=""
screenshot_at_failure=1
started=$SECONDS

trap end_test EXIT

# Whether the cube is shown with its texture in a shot.
cube_textured() { # shot
    [ "$(pixels "$1" "$middle" "$cube_cream")" -gt 3000 ] && [ "$(pixels "$1" "$middle" "$cube_slate")" -gt 3000 ]
}

# ---- Content: the samples, and a models folder with its textures but no Export folder ----------

start_xvfb
echo "Xvfb on $DISPLAY, work folder $work"
"$make_samples" "$work/samples" >"$work/make-samples.log" 2>&1 || fail "vantorel-make-samples failed (see $work/make-samples.log)"
rm "$work/samples/Content/models/heavy.m3" # to start quickly
mkdir -p "$work/art/models" "$work/art/Textures" "$work/elsewhere"
for model in cube torus36; do
    cp "$work/samples/Content/models/$model.m3" "$work/art/models/"
    cp "$work/samples/Content/Textures/${model}_diffuse.dds" "$work/art/Textures/"
done
printf 'not a model\n' >"$work/elsewhere/notes.txt"
mkdir "$work/converted"
"$converter" -o "$work/converted" "$work/art/models/cube.m3" "$work/samples/Content/models/sphere.m3" \
    >"$work/convert.log" 2>&1 || fail "vantorel-convert failed (see $work/convert.log)"

# The main window's title (as the window manager reads it) is the expected one, within 5 s.
expect_title() { # title, what
    local shown=""
    for _ in $(seq 25); do
        shown=$(xdotool getwindowname "$window" 2>/dev/null) || shown=""
        [ "$shown" = "$1" ] && return 0
        sleep 0.2
    done
    fail "$2: the title is \"$shown\", not \"$1\""
}

# ---- One model file from another working folder ----------------------------------------------

start_viewer "$work/elsewhere" one ../art/models/cube.m3
find_main_window
wait_for_first_frame one
cube_textured one || fail "the given cube.m3 is not shown with its texture (one.png)"
expect_title "cube.m3 (1/1) — Vantorel" "one model given"
pass "a model file given from another working folder is shown with its texture, named in the title"
focus_main_window
xdotool key Tab
sleep 0.5
shot_same one-tab one "Tab with one model given"
pass "Tab stays within the given list (one model)"
[ ! -e "$work/art/Export" ] || fail "the Export folder is there before Space"
xdotool key space
wait_for_bytes "$work/art/Export/cube.obj" "$work/converted/cube.obj" "Space on the given cube.m3"
[ ! -e "$work/elsewhere/Content" ] && [ ! -e "$work/samples/Content/Export/cube.obj" ] ||
    fail "the viewer wrote into a Content folder"
pass "Space makes ../Export beside the models folder and writes cube.obj with the converter's bytes"
xdotool key Escape
expect_exit_code 0 "Escape"

# ---- A models folder, then several paths in the order given ----------------------------------

start_viewer "$work/elsewhere" folder "$work/art/models/"
find_main_window
wait_for_first_frame folder
cube_textured folder || fail "the models folder does not start with cube.m3 textured (folder.png)"
focus_main_window
xdotool key Tab
shot_changed folder-torus folder "Tab to torus36.m3"
[ "$(difference folder-torus folder "$name_region")" -gt 0 ] || fail "the name did not change with Tab (folder-torus.png)"
expect_title "torus36.m3 (2/2) — Vantorel" "Tab to the folder's second model"
xdotool key Tab
shot_same folder-wrapped folder "Tab after the last model of the folder"
pass "a models folder gives its models in folder order, Tab wraps within them"
xdotool key shift+Tab
shot_same folder-back folder-torus "Shift+Tab from the first model to the last"
xdotool key Home
shot_same folder-home folder "Home to the first model"
xdotool key End
shot_same folder-end folder-torus "End to the last model"
xdotool key Left
shot_same folder-left folder "Left to the previous model"
expect_title "cube.m3 (1/2) — Vantorel" "back at the first model"
pass "Shift+Tab, Home, End and Left step through the given models, and the title follows"
xdotool key Escape
expect_exit_code 0 "Escape"

start_viewer "$work/elsewhere" several ../art/models/torus36.m3 "$work/art/models/cube.m3"
find_main_window
wait_for_first_frame several
[ "$(difference several one "$name_region")" -gt 0 ] || fail "the first path given (torus36.m3) is not the one shown first (several.png)"
focus_main_window
xdotool key Tab
shot_same several-cube one "Tab to the second path given (cube.m3, as shown alone before)"
pass "several paths are shown in the order given"
xdotool key Escape
expect_exit_code 0 "Escape"

# ---- A folder holding Content, as the viewer started there --------------------------------------

start_viewer "$work/elsewhere" content "$work/samples"
find_main_window
wait_for_first_frame content
cube_textured content || fail "the folder holding Content does not start with its cube textured (content.png)"
focus_main_window
xdotool key Tab
shot_changed content-sphere content "Tab to sphere.m3"
xdotool key space
wait_for_bytes "$work/samples/Content/Export/sphere.obj" "$work/converted/sphere.obj" "Space on sphere.m3 of the Content folder"
pass "a folder holding Content opens its models and textures and exports into its Export folder"
xdotool key Escape
expect_exit_code 0 "Escape"

# ---- Paths that give nothing ---------------------------------------------------------------------

start_viewer "$work/elsewhere" missing nothing.m3
answer_box "nothing.m3: does not exist" "a missing path"
expect_exit_code 1 "a missing path, after its box,"
[ -z "$(window_titled Vantorel)" ] || fail "a main window was opened for a missing path"
pass "a missing path is said in one box and on standard error, and no window opens"

start_viewer "$work/elsewhere" notmodel notes.txt ../art/models/cube.m3
answer_box "notes.txt: is not a model file" "a file that is not a model"
find_main_window
wait_for_first_frame notmodel
cube_textured notmodel || fail "the cube given after a non-model file is not shown (notmodel.png)"
[ -z "$(window_titled ERROR)" ] || fail "a second box came up"
pass "a file that is not a model is said in one box; the viewer opens with the model given after it"

# ---- A drop replaces the list ----------------------------------------------------------------------

focus_main_window
drag 200 300 230 320 # a view of its own, which the drop keeps
shot_changed turned notmodel "a drag before the drop"
"$drop_files" "$window" "$work/samples/Content/models/sphere.m3" "$work/art/models/" ||
    fail "the files could not be dropped on the window"
shot_changed dropped turned "the drop of sphere.m3 and the models folder"
[ "$(difference dropped turned "$name_region")" -gt 0 ] || fail "the name did not change: the first dropped model (sphere.m3) is not shown (dropped.png)"
xdotool key Tab
shot_same dropped-cube turned "Tab to the second dropped model (the folder's cube.m3, in the view turned before the drop)"
xdotool key Tab Tab
shot_same dropped-wrapped dropped "two more Tabs (torus36.m3, then the first dropped model again)"
pass "a drop replaces the list: the first dropped model is shown, the folder's models follow, the view stays"
xdotool key Escape
expect_exit_code 0 "Escape"

echo "All checks passed in $((SECONDS - started)) s"
