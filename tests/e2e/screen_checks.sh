# Shell helpers of the end-to-end tests: messages, a private Xvfb, checks of screenshots
# (differences, colours, brightness, lines of white text, waiting for a picture to change or to
# come back), and a content folder named as on Windows. Sourced by a test script, which sets work (its folder), started (its start time in
# SECONDS), viewer_log (the name of the viewer's log in work, or empty) and xvfb_pid (empty), and
# defines shot NAME (a screenshot as work/NAME.png) and viewer_alive.

# Stops the test unless every named tool is on the PATH (the scripts install them all).
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "FAIL: $tool is missing (see scripts/packages.sh)" >&2
            exit 1
        fi
    done
}

# Stops the test with a message, the tail of the viewer's standard error (work/viewer_log.err) if
# it has one, and, when the script sets screenshot_at_failure, the display as work/at-failure.png.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${screenshot_at_failure:-}" ] && [ -n "$xvfb_pid" ]; then
        import -window root "$work/at-failure.png" 2>/dev/null || true
    fi
    if [ -n "$viewer_log" ] && [ -s "$work/$viewer_log.err" ]; then
        echo "--- last lines of the viewer's standard error ($work/$viewer_log.err):" >&2
        tail -n 30 "$work/$viewer_log.err" >&2
    fi
    exit 1
}

pass() {
    printf 'ok   %3d s  %s\n' $((SECONDS - started)) "$*"
}

# Xvfb on the first free display number from a random start; the lock file proves it is ours.
# -noreset: by default the server resets each time its last client leaves (the readiness check
# below, a message box's connection), and a program connecting during the reset is refused; SDL
# then takes a video driver that shows nothing.
start_xvfb() {
    local first=$((100 + RANDOM % 400)) n i
    for n in $(seq "$first" $((first + 19))); do
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            continue
        fi
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for i in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if DISPLAY=":$n" xwininfo -root >/dev/null 2>&1 &&
                [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    fail "Xvfb did not start on any display from :$first to :$((first + 19)) (see $work/xvfb.log)"
}

# Ends the Xvfb that start_xvfb started, if there is one; for a cleanup trap.
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# The EXIT trap of a test: ends the viewer it started, if one still runs (SIGKILL: a viewer inside a
# message box ignores SIGTERM), whatever the script's end_test_hook ends (wine's server), and the
# display; the work folder is removed when the test passed and kept, with what kept_in_work names
# (screenshots and logs by default), when it failed.
end_test() {
    local status=$?
    if [ -n "${viewer_pid:-}" ]; then
        kill -KILL "$viewer_pid" 2>/dev/null || true
        wait "$viewer_pid" 2>/dev/null || true
        viewer_pid=""
    fi
    if declare -F end_test_hook >/dev/null; then
        end_test_hook
    fi
    stop_xvfb
    if [ "$status" -eq 0 ]; then
        chmod -R u+w "$work" 2>/dev/null || true
        rm -rf "$work"
    else
        echo "${kept_in_work:-Screenshots and logs} are kept in $work" >&2
    fi
}

# The top-level windows with exactly this title (WM_NAME), one a line, read from the window tree;
# empty when there is none.
window_titled() {
    # A window closing during the query makes xwininfo report a bad window: that is no failure.
    { xwininfo -root -children 2>/dev/null || true; } | awk -v title="\"$1\":" '$2 == title { print $1 }'
}

difference() { # shot, shot, [region]
    local value
    value=$(compare -metric AE ${3:+-extract "$3"} "$work/$1.png" "$work/$2.png" null: 2>&1) || true
    [[ "$value" =~ ^[0-9.e+]+$ ]] || fail "compare could not compare $1 and $2: $value"
    awk -v v="$value" 'BEGIN { printf "%d\n", v }'
}

pixels() { # shot, region, condition on r, g, b; near(R, G, B, T) is within T in every channel
    convert "$work/$1.png" -crop "$2" +repage -format %c histogram:info:- | awk '
        function distance(a, b) { return a > b ? a - b : b - a }
        function near(R, G, B, T) { return distance(r, R) <= T && distance(g, G) <= T && distance(b, B) <= T }
        match($0, /\([0-9]+,[0-9]+,[0-9]+/) {
            split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
            r = c[1]; g = c[2]; b = c[3]
            if ('"$3"') total += $1
        }
        END { print total + 0 }'
}

brightness() { # shot, region
    convert "$work/$1.png" -crop "$2" +repage -colorspace gray -format '%[fx:int(mean * 255 + 0.5)]' info:
}

text_lines() { # shot, region: runs of rows holding pure white, 3 rows or more apart
    convert "$work/$1.png" -crop "$2" +repage txt:- | awk '
        /#FFFFFF/ { split($1, at, /[,:]/); rows[at[2] + 0] = 1 }
        END {
            lines = 0; last = -10
            for (y = 0; y < 2000; ++y)
                if (y in rows) { if (y - last >= 3) ++lines; last = y }
            print lines
        }'
}

settle() { # shot: until two shots in a row are the same
    local i
    for i in $(seq 40); do
        sleep 0.1
        shot "$1.next"
        if [ "$(difference "$1" "$1.next")" -eq 0 ]; then
            rm -f "$work/$1.next.png"
            return 0
        fi
        mv "$work/$1.next.png" "$work/$1.png"
    done
    fail "$1: the picture did not hold still for 4 s"
}

shot_changed() { # shot, ref, what, [animated]
    local i
    for i in $(seq 100); do
        shot "$1"
        [ "$(difference "$1" "$2")" -gt 0 ] && break
        sleep 0.1
    done
    [ "$(difference "$1" "$2")" -gt 0 ] || fail "$3: the picture did not change within 10 s (compare $1.png with $2.png)"
    [ -n "${4:-}" ] || settle "$1"
}

shot_same() { # shot, ref, what, [tolerance]
    local i tolerance=${4:-0}
    for i in $(seq 100); do
        shot "$1"
        [ "$(difference "$1" "$2")" -le "$tolerance" ] && return 0
        sleep 0.1
    done
    fail "$3: the picture did not come back to $2.png within 10 s ($(difference "$1" "$2") pixels differ in $1.png)"
}

# A content folder as copied from Windows, every name in another case than the viewer's: the cube
# and the torus of the Content folder given, with their textures, and an old export of the cube.
make_other_case_content() { # Content folder, folder to hold content/
    local to=$2/content
    mkdir -p "$to/MODELS" "$to/textures" "$to/eXPORT"
    cp "$1/models/cube.m3" "$to/MODELS/CUBE.M3"
    cp "$1/models/torus36.m3" "$to/MODELS/Torus36.m3"
    cp "$1/Textures/cube_diffuse.dds" "$to/textures/Cube_DIFFUSE.DDS"
    cp "$1/Textures/torus36_diffuse.dds" "$to/textures/TORUS36_diffuse.dds"
    printf 'an old export\r\n' >"$to/eXPORT/cube.OBJ"
}

# The viewer on that folder (holding the viewer too where the script's start_viewer needs it):
# the textured cube first, no message box, then Space on both models. Uses the script's
# start_viewer, find_main_window, focus_main_window, expect_exit_zero and its regions and colours.
check_other_case_folder() { # folder, the converter's OBJ of the cube, of the torus
    local exports=$1/content/eXPORT cream slate
    start_viewer "$1" othercase
    find_main_window
    # Up to 40 s for the first frame with text (an empty list never draws any).
    local until=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$until" ]; do
        [ -z "$(window_titled ERROR)" ] || fail "a message box came up for the folder in other case (its texture not found)"
        shot othercase
        [ "$(text_lines othercase "$name_region")" -ge 1 ] && break
        sleep 0.1
    done
    settle othercase
    [ "$(text_lines othercase "$help_region")" -eq 4 ] || fail "no help lines for the folder in other case (othercase.png)"
    cream=$(pixels othercase "$middle" "$cube_cream")
    slate=$(pixels othercase "$middle" "$cube_slate")
    [ "$cream" -gt 3000 ] && [ "$slate" -gt 3000 ] ||
        fail "the cube's texture is missing in the folder in other case ($cream cream, $slate slate pixels in othercase.png)"
    pass "content/MODELS/CUBE.M3 loads with content/textures/Cube_DIFFUSE.DDS ($cream cream, $slate slate pixels)"

    focus_main_window
    xdotool key space
    wait_for_bytes "$exports/cube.OBJ" "$2" "Space on CUBE.M3"
    xdotool key Tab
    shot_changed othercase-torus othercase "Tab (to Torus36.m3)"
    xdotool key space
    wait_for_bytes "$exports/Torus36.obj" "$3" "Space on Torus36.m3"
    sleep 0.3
    [ "$(folder_names "$exports")" = "Torus36.obj cube.OBJ" ] ||
        fail "the export folder holds $(folder_names "$exports"), not Torus36.obj and cube.OBJ"
    pass "Space replaces content/eXPORT/cube.OBJ and writes Torus36.obj beside it, with the converter's bytes"
    xdotool key Escape
    expect_exit_zero "Escape"
}

# The names in a folder, sorted by their bytes, on one line.
folder_names() { # folder
    (cd "$1" && LC_ALL=C ls -A | tr '\n' ' ' | sed 's/ $//')
}

# Waits until file holds the bytes of expected.
wait_for_bytes() { # file, expected, what
    local i
    for i in $(seq 150); do
        cmp -s "$1" "$2" && return 0
        sleep 0.1
    done
    fail "$3: $1 does not hold the bytes of $2 within 15 s"
}
