#!/usr/bin/env bash
# End-to-end test of the Windows programs under wine on Xvfb: the viewer of the Windows zip, run
# in the zip's own folder as a double-click runs it, driven with xdotool and judged by screenshots
# of its client area; and the OBJ files that its Space key and vantorel-convert.exe write for every
# sample model, compared with the bytes the Linux converter writes. The checks follow
# viewer_e2e.sh, with its screenshot helpers in screen_checks.sh; what differs is wine's: the frame
# wine draws itself (unmanaged windows), so the client area is found from the window, and the
# close box is the one in that frame. Last, the viewer given paths on its command line (quoted,
# with spaces) and files dropped on its window through wine's XDND (DROP-FILES, a Linux program).
# Usage: viewer_wine_e2e.sh ZIP LINUX-CONVERTER WINE-RUN WINE-PREFIX DROP-FILES
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "Usage: $0 ZIP LINUX-CONVERTER WINE-RUN WINE-PREFIX DROP-FILES" >&2
    exit 2
fi
zip=$(realpath "$1")
linux_converter=$(realpath "$2")
wine_run=$(realpath "$3")
prefix=$4
drop_files=$(realpath "$5")

. "$(dirname "$0")/screen_checks.sh"
require_tools Xvfb xdotool xwininfo import convert compare cmp unzip timeout od

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-wine-e2e.XXXXXX")
xvfb_pid=""
viewer_pid=""
viewer_log=""
started=$SECONDS

# The viewer of the zip through wine; the regions of its client area (about 794 x 575: the 800 x 600
# window less wine's frame) where they differ from the Linux window's.
viewer_start=("$wine_run" --prefix "$prefix" vantorel.exe)
help_region=300x170+0+405
middle=190x190+302+342 # inside the first model, the cube
# The process, its exit, the colours and regions; the window, screenshots and drags in client-area
# coordinates below take the place of its own.
. "$(dirname "$0")/viewer_checks.sh"
end_test_hook() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
}
trap end_test EXIT

# Presses a key in a message box once it is shown: a box found by its title may not be mapped
# yet, and focusing it then fails (BadMatch).
press_in_box() { # window, key
    local _
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' && break
        sleep 0.1
    done
    for _ in $(seq 5); do
        xdotool windowfocus --sync "$1" key "$2" 2>/dev/null && return 0
        sleep 0.2
    done
    fail "could not press $2 in the box $1"
}

# The main window (outer size 800 x 600 at 0,0) and its client area: the window's one child,
# which wine makes for the GL drawable inside the frame it draws.
find_main_window() {
    local found="" info geometry
    # Asked again and again: a search ends with an X error when a window it looks at goes away
    # meanwhile, as wine's own passing windows do while the program starts.
    for _ in $(seq 60); do
        found=$(timeout 1 xdotool search --sync --name '(^| )Vantorel$' 2>/dev/null) && break
        found=""
        sleep 0.2
    done
    [ -n "$found" ] || fail "no window titled \"Vantorel\" appeared within 60 s"
    [ "$(echo "$found" | wc -l)" -eq 1 ] || fail "more than one window is titled \"Vantorel\": $found"
    window=$found
    info=$(xwininfo -id "$window")
    geometry="$(echo "$info" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print w "x" h "+" x "+" y }')"
    [ "$geometry" = "800x600+0+0" ] || fail "the main window is $geometry, not 800x600+0+0"
    local i client=""
    for i in $(seq 100); do
        client=$(xwininfo -id "$window" -children | awk '/^ +0x[0-9a-f]+ / && NF >= 3 { print $(NF - 1); exit }')
        [ -n "$client" ] && break
        sleep 0.1
    done
    [[ "$client" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no client area inside the main window"
    cw=${BASH_REMATCH[1]} ch=${BASH_REMATCH[2]} cx=${BASH_REMATCH[3]} cy=${BASH_REMATCH[4]}
    [ "$cw" -lt 800 ] && [ "$ch" -lt 600 ] && [ "$cw" -gt 700 ] && [ "$ch" -gt 500 ] ||
        fail "the client area is $client: not the 800 x 600 window less a frame and caption"
}

# ---- Screenshots, in client-area coordinates -----------------------------------------------------

shot() { # name
    viewer_alive || fail "the viewer has ended unexpectedly"
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$1.png"
}

wait_for_text() { # shot: until the model's name is drawn, then until the picture holds still
    local i
    for i in $(seq 300); do
        shot "$1"
        [ "$(text_lines "$1" "$name_region")" -ge 1 ] && break
        sleep 0.1
    done
    settle "$1"
}

# Pointer moves in client coordinates. The first move has no --sync: xdotool would wait some 15 s
# for motion when the pointer already stands there (where the last drag ended); the X server
# keeps the order of the move and the press all the same.
drag() { # from x, from y, to x, to y
    xdotool mousemove $((cx + $1)) $((cy + $2)) mousedown 1 \
        mousemove --sync $((cx + $3)) $((cy + $4)) mouseup 1
}

# ---- The package ---------------------------------------------------------------------------

unzip -q "$zip" -d "$work/zip" || fail "the zip cannot be unpacked: $zip"
package=$work/zip/Vantorel
for file in vantorel.exe vantorel-convert.exe README.txt LICENSE.txt LICENSE-zlib.txt LICENSE-libpng.txt LICENSE-libsquish.txt; do
    [ -f "$package/$file" ] || fail "the zip has no Vantorel/$file"
done
for model in cube sphere torus36 heavy; do
    [ -f "$package/Content/models/$model.m3" ] && [ -f "$package/Content/Textures/${model}_diffuse.dds" ] ||
        fail "the zip's Content folder lacks $model.m3 or its texture"
done
[ -d "$package/Content/Export" ] && [ -z "$(ls -A "$package/Content/Export")" ] ||
    fail "the zip has no empty Content/Export folder"
# The PE header's subsystem field: 2 is a GUI program (no console window), 3 a console program.
subsystem_of() {
    local pe
    pe=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -t u2 -j $((pe + 92)) -N 2 "$1" | tr -d ' '
}
[ "$(subsystem_of "$package/vantorel.exe")" -eq 2 ] || fail "vantorel.exe is not a GUI program (it would open a console)"
[ "$(subsystem_of "$package/vantorel-convert.exe")" -eq 3 ] || fail "vantorel-convert.exe is not a console program"
for file in README.txt LICENSE.txt LICENSE-zlib.txt LICENSE-libpng.txt LICENSE-libsquish.txt; do
    [ "$(grep -c $'\r$' "$package/$file")" -eq "$(wc -l <"$package/$file")" ] || fail "$file does not end every line with CR LF"
done
pass "the zip holds both programs (the viewer a GUI program), README.txt and the licences in CR LF and the sample content"

# What the Linux converter writes, for comparison.
mkdir "$work/linux"
"$linux_converter" -o "$work/linux" "$package"/Content/models/*.m3 >"$work/linux.log" 2>&1 ||
    fail "the Linux converter failed (see $work/linux.log)"

start_xvfb
echo "Xvfb on $DISPLAY, work folder $work"

# ---- The viewer in the zip's folder ----------------------------------------------------------

start_viewer "$package" viewer
find_main_window
pass "the main window is titled Vantorel, 800 x 600 at 0,0, with a client area of $cw x $ch at $cx,$cy"
wait_for_text start
[ -z "$(window_titled ERROR)" ] || fail "a message box came up although every texture is there"
[ "$(text_lines start "$name_region")" -eq 1 ] || fail "no single line of white text (the model's name) at the top left (start.png)"
[ "$(text_lines start "$help_region")" -eq 4 ] ||
    fail "$(text_lines start "$help_region") lines of white text at the bottom left instead of the 4 help lines (start.png)"
cream=$(pixels start "$middle" "$cube_cream")
slate=$(pixels start "$middle" "$cube_slate")
[ "$cream" -gt 3000 ] && [ "$slate" -gt 3000 ] ||
    fail "the cube's texture colours are missing in the middle ($cream cream, $slate slate pixels in start.png)"
pass "the first frame: the name, four help lines and the textured cube ($cream cream, $slate slate pixels)"

focus_main_window

drag 200 300 230 320
shot_changed dragged start "a drag of (30, 20) pixels"
drag 230 320 200 300
shot_same start-again start "dragging back by (-30, -20) pixels"
pass "a drag turns the model and dragging back restores the view"

drag 40 300 220 300
shot_changed half-turn start "a drag of 180 pixels"
# Another 180 pixels make a whole turn: the same view, but for rounding at a few edge pixels.
drag 220 300 400 300
shot_same full-turn start "a drag of 360 pixels in all (a whole turn)" 40
drag 400 300 40 300
shot_same start-again start "dragging back by 360 pixels"
pass "a drag of 360 pixels is a whole turn: one pixel is one degree"

xdotool mousemove --sync $((cx + 400)) $((cy + 300)) click 4
shot_changed closer start "one wheel notch away from the user"
xdotool click 5
shot_same start-again start "one wheel notch back"
xdotool click 5
shot_changed farther start "one wheel notch towards the user"
xdotool click 4
shot_same start-again start "one wheel notch back"
near_area=$(pixels closer "${cw}x${ch}+0+0" "$lit")
start_area=$(pixels start "${cw}x${ch}+0+0" "$lit")
far_area=$(pixels farther "${cw}x${ch}+0+0" "$lit")
[ "$near_area" -gt "$start_area" ] && [ "$start_area" -gt "$far_area" ] ||
    fail "the model does not grow as the camera comes closer ($far_area, $start_area, $near_area pixels at zoom +1, 0, -1)"
pass "the wheel moves the camera ($far_area, $start_area, $near_area lit pixels far, start, near)"

xdotool key 2
shot_changed normals start "key 2 (normals on)"
blue=$(pixels normals "${cw}x${ch}+0+0" "$pure_blue")
[ "$blue" -gt 0 ] || fail "no blue (0, 0, 255) pixels after key 2 (normals.png)"
xdotool key 2
shot_same start-again start "key 2 again (normals off)"
pass "key 2 shows the normals as blue lines ($blue blue pixels) and hides them again"

xdotool key 1
shot_changed lit start "key 1 (light on)" animated
lit_level=$(brightness lit "$middle")
unlit_level=$(brightness start "$middle")
[ "$lit_level" -lt "$unlit_level" ] || fail "the lit model is not darker than the unlit one ($lit_level against $unlit_level)"
xdotool key 1
shot_same start-again start "key 1 again (light off)"
pass "key 1 lights the model (brightness $lit_level against $unlit_level unlit) and turns the light off again"

# Space on every model in folder order, Tab between them; each export has the converter's bytes.
export_folder=$package/Content/Export
previous=start
for model in cube heavy sphere torus36; do
    if [ "$model" != cube ]; then
        xdotool key Tab
        shot_changed "$model" "$previous" "Tab (to $model.m3)"
        [ "$(difference "$model" "$previous" "$name_region")" -gt 0 ] || fail "the name did not change after Tab ($model.png)"
        previous=$model
    fi
    xdotool key space
    wait_for_file "$export_folder/$model.obj" "Space on $model.m3"
done
sleep 0.3
[ "$(ls -A "$export_folder" | tr '\n' ' ')" = "cube.obj heavy.obj sphere.obj torus36.obj " ] ||
    fail "the export folder holds other files: $(ls -A "$export_folder" | tr '\n' ' ')"
for model in cube heavy sphere torus36; do
    cmp "$export_folder/$model.obj" "$work/linux/$model.obj" ||
        fail "the viewer's export of $model.m3 differs from what the Linux converter writes"
done
pass "Space writes Content\\Export\\NAME.obj for all four models, each with the Linux converter's bytes"

xdotool key Tab
shot_same wrapped start "Tab after the last model (back to the first)"
pass "Tab after the last model shows the first one again"

xdotool keydown Escape
sleep 0.5
viewer_alive || fail "the viewer ended when Escape was pressed, before it was released"
xdotool keyup Escape
expect_exit_zero "releasing Escape"

# ---- The converter, as typed at a command prompt in the zip's folder -----------------------

# -o makes the folder and its missing parent.
(cd "$package" && "$wine_run" --prefix "$prefix" vantorel-convert.exe -o 'converted\all' 'Content\models\cube.m3' \
    'Content\models\heavy.m3' 'Content\models\sphere.m3' 'Content\models\torus36.m3') \
    >"$work/convert.out" 2>"$work/convert.err" || fail "vantorel-convert.exe failed (see $work/convert.err)"
for model in cube heavy sphere torus36; do
    cmp "$package/converted/all/$model.obj" "$work/linux/$model.obj" ||
        fail "vantorel-convert.exe's $model.obj differs from what the Linux converter writes"
done
pass "vantorel-convert.exe makes converted\\all and writes every sample model's OBJ there with the Linux converter's bytes"

# ---- Content made on Windows: every name in other case, as the Linux viewer is given it --------

make_other_case_content "$package/Content" "$work/othercase"
cp "$package/vantorel.exe" "$work/othercase/"
check_other_case_folder "$work/othercase" "$work/linux/cube.obj" "$work/linux/torus36.obj"

# ---- A missing texture: the message box, Return, then the close box ----------------------------

mkdir "$work/missing"
cp "$package/vantorel.exe" "$work/missing/"
cp -r "$package/Content" "$work/missing/"
rm "$work/missing/Content/Textures/sphere_diffuse.dds" "$work/missing/Content/models/heavy.m3"
start_viewer "$work/missing" missing
box=""
for i in $(seq 300); do
    box=$(window_titled ERROR)
    [ -n "$box" ] && break
    viewer_alive || fail "the viewer ended before showing the message box"
    sleep 0.1
done
[ -n "$box" ] || fail "no window titled ERROR appeared within 30 s for the missing texture"
find_main_window
shot box
# The box stands in the middle of the screen; the text of a frame would be in these two regions.
[ "$(pixels box "$name_region" "$pure_white")" -eq 0 ] && [ "$(pixels box "$help_region" "$pure_white")" -eq 0 ] ||
    fail "the viewer drew a frame while the message box was up (box.png)"
message='loadDDSTextureFile couldn'"'"'t find, or failed to load "Content\Textures\sphere_diffuse.dds"'
grep -qF "$message" "$work/missing.err" || fail "standard error does not hold the box's text: $message"
pass "the missing texture brings up the box titled ERROR before the first frame"

press_in_box "$box" Return
for i in $(seq 100); do
    [ -z "$(window_titled ERROR)" ] && break
    sleep 0.1
done
[ -z "$(window_titled ERROR)" ] || fail "Return did not close the message box"
wait_for_text after-box
[ "$(text_lines after-box "$help_region")" -eq 4 ] || fail "no help lines after the message box was closed (after-box.png)"
[ "$(pixels after-box "$middle" "$cube_cream")" -gt 3000 ] || fail "the cube is not shown after the message box (after-box.png)"
[ "$(grep -cF "$message" "$work/missing.err")" -eq 1 ] || fail "the message was given more than once"
pass "Return closes the box and the viewer shows its first model"

focus_main_window
xdotool key Tab
shot_changed untextured after-box "Tab to the sphere without texture"
white=$(pixels untextured "$middle" "$pure_white")
[ "$white" -gt 10000 ] || fail "the sphere without texture is not drawn plain white ($white white pixels in untextured.png)"
pass "the model without texture stays in the list and is drawn untextured"

# The close box of the frame wine draws: the last button of the caption, right of the client area.
xdotool mousemove --sync $((cx + cw - 10)) $((cy / 2)) click 1
expect_exit_zero "the close box"

# ---- Paths on the command line, and a drop ------------------------------------------------------

# A models folder whose name holds a space, no Export folder beside it; the viewer is run from
# another folder, with the paths as a command prompt passes them (quoted where they hold spaces).
mkdir -p "$work/art with space/models" "$work/art with space/Textures" "$work/elsewhere"
cp "$package/Content/models/cube.m3" "$package/Content/models/torus36.m3" "$work/art with space/models/"
cp "$package/Content/Textures/cube_diffuse.dds" "$package/Content/Textures/torus36_diffuse.dds" "$work/art with space/Textures/"
cp "$package/vantorel.exe" "$work/elsewhere/"
start_viewer "$work/elsewhere" given '..\art with space\models\cube.m3'
find_main_window
wait_for_text given
[ "$(pixels given "$middle" "$cube_cream")" -gt 3000 ] || fail "the given cube.m3 is not shown with its texture (given.png)"
focus_main_window
xdotool key Tab
sleep 0.5
shot_same given-tab given "Tab with one model given"
xdotool key space
wait_for_file "$work/art with space/Export/cube.obj" "Space on the given cube.m3"
cmp "$work/art with space/Export/cube.obj" "$work/linux/cube.obj" || fail "the given cube's export differs from the Linux converter's"
pass "vantorel.exe given a quoted path with spaces shows it textured, Tab stays on it, Space makes ..\\Export and writes the converter's bytes"

# A drop through wine's XDND: the models folder replaces the list; the first dropped model is shown.
"$drop_files" "$window" "$work/art with space/models/torus36.m3" "$work/art with space/models" ||
    fail "the files could not be dropped on the window"
shot_changed dropped given "the drop of torus36.m3 and the models folder"
[ "$(difference dropped given "$name_region")" -gt 0 ] || fail "the name did not change with the drop: torus36.m3 is not shown (dropped.png)"
xdotool key Tab
shot_same dropped-cube given "Tab to the second dropped model (the folder's cube.m3)"
pass "files dropped on the window replace the list (WM_DROPFILES from wine's XDND)"
xdotool key Escape
expect_exit_zero "Escape"

start_viewer "$work/elsewhere" nothing nothing.m3
box=""
for i in $(seq 300); do
    box=$(window_titled ERROR)
    [ -n "$box" ] && break
    viewer_alive || fail "the viewer ended before showing the box for a missing path"
    sleep 0.1
done
[ -n "$box" ] || fail "no box titled ERROR came up for a missing path"
grep -qF "nothing.m3: does not exist" "$work/nothing.err" || fail "standard error does not name the missing path"
press_in_box "$box" Return
code=0
for i in $(seq 150); do
    viewer_alive || break
    sleep 0.1
done
wait "$viewer_pid" || code=$?
viewer_pid=""
[ "$code" -eq 1 ] || fail "the viewer given only a missing path ended with exit code $code, not 1"
[ -z "$(window_titled Vantorel)" ] || fail "a main window was opened for a missing path"
pass "a missing path is said in a box; vantorel.exe then ends with exit code 1 without a window"

# ---- A context without S3TC (as Windows' own OpenGL 1.1): the textures go up decoded ------------

# Mesa leaves the extension out when told so. The viewer starts all the same, and its first frame
# is the first frame with S3TC (start.png) within a step of the two decoders' rounding.
export MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc
start_viewer "$package" no-s3tc
unset MESA_EXTENSION_OVERRIDE
find_main_window
wait_for_text no-s3tc
[ -z "$(window_titled ERROR)" ] || fail "a message box came up on a context without S3TC"
off=$(compare -metric AE "$work/start.png" "$work/no-s3tc.png" null: 2>&1 || true)
beyond=$(compare -fuzz 0.4% -metric AE "$work/start.png" "$work/no-s3tc.png" null: 2>&1 || true)
[ "${beyond%%.*}" = 0 ] || fail "without S3TC, $beyond pixels of the first frame differ by more than a step (no-s3tc.png)"
focus_main_window
xdotool key Escape
expect_exit_zero "Escape on a context without S3TC"
pass "without S3TC the first frame is the one with S3TC: ${off%%.*} pixels a step off, none more"

echo "All checks passed in $((SECONDS - started)) s"
