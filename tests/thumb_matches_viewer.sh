#!/usr/bin/env bash
# The thumbnailer against the real viewer: the viewer's first frame of the quadrant wall under a
# private Xvfb, screenshot before any input, compared pixel by pixel with vantorel-thumb --label.
# Usage: thumb_matches_viewer.sh VANTOREL VANTOREL-THUMB THUMB_VIEWER_CHECK
set -euo pipefail
viewer=$1
thumb=$2
check=$3

work=$(mktemp -d /tmp/vantorel-thumb-viewer-XXXXXX)
xvfb_pid=""
viewer_pid=""
# stop_xvfb, shared with the end-to-end tests.
. "$(dirname "$0")/e2e/screen_checks.sh"
cleanup() {
    # Only the two processes this script started, by their ids.
    if [ -n "$viewer_pid" ]; then
        kill "$viewer_pid" 2>/dev/null || true
        wait "$viewer_pid" 2>/dev/null || true
    fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

"$check" content "$work"

# Xvfb picks a free display number itself and writes it to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The viewer reads Content/ from its working directory. Its leak report at exit is not this test's
# concern (the sanitizer build would print Mesa's and X's own allocations).
(cd "$work" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$viewer") >"$work/viewer.log" 2>&1 &
viewer_pid=$!

# Every frame before any input shows the same pixels (the light is off, so its orbit shows
# nothing), so the first screenshot that shows the wall is the first frame's picture.
window=""
for _ in $(seq 200); do
    if [ -z "$window" ]; then
        window=$(xdotool search --name '^Vantorel$' 2>/dev/null | head -n 1 || true)
    fi
    if [ -n "$window" ] && import -window "$window" "$work/viewer.png" 2>/dev/null && "$check" drawn "$work/viewer.png"; then
        break
    fi
    kill -0 "$viewer_pid" 2>/dev/null || { echo "the viewer exited:"; cat "$work/viewer.log"; exit 1; }
    sleep 0.1
done
"$check" drawn "$work/viewer.png" || { echo "the viewer's window never showed the wall"; cat "$work/viewer.log"; exit 1; }

"$thumb" --label -o "$work/thumbs" "$work/Content/models/wall.m3"
"$check" compare "$work/viewer.png" "$work/thumbs/wall.png"
