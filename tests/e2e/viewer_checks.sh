# Shell helpers of the viewer's end-to-end tests, the Linux program's and the Windows one's under
# wine: the viewer process (started, found, ended, its exit code checked), screenshots of its
# window, drags, and the window's regions and the sample textures' colours. Sourced after
# screen_checks.sh by a script that sets viewer (the program) or viewer_start (the command that
# starts it, e.g. through wine), work, started and viewer_pid, viewer_log and window (empty), and
# may set help_region and middle first; its definitions take the place of screen_checks.sh's of the
# same name, and a script may define its own after it (the wine test's window has wine's frame).

# Ends a viewer still running. SIGKILL, because a viewer inside a message box ignores SIGTERM
# (SDL turns it into a quit message, which waits until the box is closed).
stop_viewer() {
    kill -KILL "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" 2>/dev/null || true
    viewer_pid=""
}

# The EXIT trap of a viewer test is screen_checks.sh's end_test.

# ---- The viewer process --------------------------------------------------------------------

start_viewer() { # working folder, log name, the viewer's arguments (none: the Content folder)
    viewer_log=$2
    if [ -n "${viewer_start+set}" ]; then
        (cd "$1" && exec "${viewer_start[@]}" "${@:3}") >"$work/$2.out" 2>"$work/$2.err" &
    else
        (cd "$1" && exec "$viewer" "${@:3}") >"$work/$2.out" 2>"$work/$2.err" &
    fi
    viewer_pid=$!
}

viewer_alive() {
    [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null
}

# Waits for the viewer to end and checks that it ended with exit code 0.
expect_exit_zero() { # what ended it
    local code=0
    for _ in $(seq 150); do
        viewer_alive || break
        sleep 0.1
    done
    viewer_alive && fail "$1: the viewer is still running 15 s later"
    wait "$viewer_pid" || code=$?
    viewer_pid=""
    [ "$code" -eq 0 ] || fail "$1: the viewer ended with exit code $code, not 0"
    if grep -qE 'Sanitizer|runtime error:' "$work/$viewer_log.err"; then
        fail "$1: the sanitizers reported a finding"
    fi
    pass "$1 ends the viewer with exit code 0"
}

# Waits for the viewer's main window and checks its title, position and size.
find_main_window() {
    local found=""
    for _ in $(seq 20); do
        found=$(timeout 1 xdotool search --sync --name '(^| )Vantorel$' 2>/dev/null) && break
        viewer_alive || fail "the viewer ended before its window appeared"
    done
    [ -n "$found" ] || fail "no window titled \"Vantorel\" appeared within 20 s"
    [ "$(echo "$found" | wc -l)" -eq 1 ] || fail "more than one window is titled \"Vantorel\": $found"
    window=$found
    local info x y width height state
    info=$(xwininfo -id "$window")
    x=$(echo "$info" | awk '/Absolute upper-left X:/ { print $4 }')
    y=$(echo "$info" | awk '/Absolute upper-left Y:/ { print $4 }')
    width=$(echo "$info" | awk '/^ *Width:/ { print $2 }')
    height=$(echo "$info" | awk '/^ *Height:/ { print $2 }')
    state=$(echo "$info" | awk '/Map State:/ { print $3 }')
    [ "$width x $height at $x,$y" = "800 x 600 at 0,0" ] ||
        fail "the main window is $width x $height at $x,$y, not 800 x 600 at 0,0"
    [ "$state" = IsViewable ] || fail "the main window is not shown (map state $state)"
}

focus_main_window() {
    xdotool windowfocus --sync "$window"
}

wait_for_file() { # path, what
    local _
    for _ in $(seq 150); do
        [ -f "$1" ] && return 0
        sleep 0.1
    done
    fail "$2 did not write $1 within 15 s"
}

# ---- Screenshots -----------------------------------------------------------------------------
# The window sits at (0, 0) with no frame, so screen and window coordinates are the same.

shot() { # name, [whole screen]: the window's 800 x 600 pixels, or the whole 1024 x 768 screen
    viewer_alive || fail "the viewer has ended unexpectedly"
    if [ -n "${2:-}" ]; then
        import -window root "$work/$1.png"
    else
        import -window root -crop 800x600+0+0 +repage "$work/$1.png"
    fi
}

# Takes shots until one differs from ref. Every shot holds one whole frame, so after one input
# event the first changed shot is the final picture; after several, "settle" waits for the last.
shot_changed() { # shot, ref, what, [settle]
    for _ in $(seq 100); do
        shot "$1"
        [ "$(difference "$1" "$2")" -gt 0 ] && break
        sleep 0.1
    done
    [ "$(difference "$1" "$2")" -gt 0 ] || fail "$3: the picture did not change within 10 s (compare $1.png with $2.png)"
    [ "${4:-}" != settle ] || settle "$1"
}

# The server takes the faked events in order, so no waits are needed between them (a synced
# move to where the pointer already is would wait for a motion that never comes).
# A press within the double-click time of the last one and within 2 pixels of it would be a double
# click, which starts no drag; every drag below starts far from where the one before it started.
drag() { # from x, from y, to x, to y: a left-button drag inside the window
    xdotool mousemove "$1" "$2" mousedown 1 mousemove "$3" "$4" mouseup 1
}

# Regions of the 800 x 600 window (a script may give its own help_region and middle first).
readonly whole=800x600+0+0
readonly name_region=400x80+0+0
readonly help_region=${help_region:-300x170+0+430} # left of where the first model stands
readonly middle=${middle:-240x240+280+330}         # where the models stand (below the middle: the eye looks down on them)

# The sample textures' colours, as make-samples draws them (DXT1 moves them by a few levels).
readonly cube_cream='near(232, 226, 208, 8)'
readonly cube_slate='near(70, 92, 136, 8)'
readonly pure_white='r == 255 && g == 255 && b == 255'
readonly pure_blue='r == 0 && g == 0 && b == 255'
readonly lit='r + g + b > 60'

# Waits for the viewer to end and checks its exit code.
expect_exit_code() { # code, what ended it
    local code=0
    for _ in $(seq 150); do
        viewer_alive || break
        sleep 0.1
    done
    viewer_alive && fail "$2: the viewer is still running 15 s later"
    wait "$viewer_pid" || code=$?
    viewer_pid=""
    [ "$code" -eq "$1" ] || fail "$2: the viewer ended with exit code $code, not $1"
    if grep -qE 'Sanitizer|runtime error:' "$work/$viewer_log.err"; then
        fail "$2: the sanitizers reported a finding"
    fi
    pass "$2 ends the viewer with exit code $1"
}

# Waits for the one box titled ERROR, checks that standard error holds its text, and closes it
# with Return.
answer_box() { # the line standard error must hold, what it is for
    local box="" i
    for i in $(seq 200); do
        box=$(window_titled ERROR)
        [ -n "$box" ] && break
        viewer_alive || fail "$2: the viewer ended before showing the message box"
        sleep 0.1
    done
    [ -n "$box" ] || fail "$2: no window titled ERROR appeared within 20 s"
    [ "$(echo "$box" | wc -l)" -eq 1 ] || fail "$2: more than one box at once"
    grep -qF -- "$1" "$work/$viewer_log.err" || fail "$2: standard error does not hold: $1"
    xdotool windowfocus --sync "$box" key Return
    for i in $(seq 100); do
        [ -z "$(window_titled ERROR)" ] && break
        sleep 0.1
    done
    [ -z "$(window_titled ERROR)" ] || fail "$2: Return did not close the message box"
}

# Waits for the first frame with the model's name, then until the picture holds still.
wait_for_first_frame() { # shot
    for _ in $(seq 300); do
        shot "$1"
        [ "$(text_lines "$1" "$name_region")" -ge 1 ] && break
        sleep 0.1
    done
    settle "$1"
    [ "$(text_lines "$1" "$name_region")" -eq 1 ] || fail "no model name at the top left ($1.png)"
}
