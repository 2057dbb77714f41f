#!/usr/bin/env bash
# The browser edition's page in headless Chromium against the desktop: the desktop viewer's frames
# (the real program on a display of its own, Xvfb) and the desktop converter's OBJ and GLB are
# made here, then web/tests/page_test.js drives the page served on 127.0.0.1.
# Usage: page_e2e.sh SITE VIEWER CONVERTER MAKE-SAMPLES NODE-MODULES
set -euo pipefail
if [ $# -ne 5 ]; then
    echo "Usage: $0 SITE VIEWER CONVERTER MAKE-SAMPLES NODE-MODULES" >&2
    exit 2
fi
site=$(realpath "$1")
viewer=$(realpath "$2")
converter=$(realpath "$3")
make_samples=$(realpath "$4")
node_modules=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../../tests/e2e

. "$e2e/screen_checks.sh"
. "$e2e/viewer_checks.sh"
require_tools Xvfb xdotool xwininfo import convert python3 node chromium

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-web-page.XXXXXX")
xvfb_pid=""
viewer_pid=""
viewer_log=""
window=""
server_pid=""
started=$SECONDS
# The end-to-end tests' exit trap, which ends the page's server here.
end_test_hook() {
    [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
}
trap end_test EXIT

"$make_samples" "$work/samples" >"$work/make-samples.log" 2>&1 || fail "vantorel-make-samples failed"

# The desktop viewer's frames of the Content folder: cube, then Tab, heavy, then Tab, sphere.
start_xvfb
start_viewer "$work/samples" viewer
find_main_window
wait_for_first_frame desktop-cube
focus_main_window
xdotool key Tab
shot_changed desktop-heavy desktop-cube "Tab on the desktop" settle
xdotool key Tab
shot_changed desktop-sphere desktop-heavy "Tab on the desktop" settle
stop_viewer
stop_xvfb
for name in cube heavy sphere; do
    convert "$work/desktop-$name.png" -alpha off -depth 8 "rgba:$work/desktop-$name.rgba"
done
pass "the desktop viewer's frames"

# The desktop converter's files for the downloads.
"$converter" -o "$work/expected" "$work/samples/Content/models/heavy.m3" >/dev/null 2>&1 || fail "vantorel-convert failed"
"$converter" --gltf -o "$work/expected" "$work/samples/Content/models/heavy.m3" >/dev/null 2>&1 ||
    fail "vantorel-convert --gltf failed"

# The page on a loopback port of its own.
for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do
        python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1', $port)))" 2>/dev/null && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$server_pid" 2>/dev/null && break
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
done
[ -n "$server_pid" ] || fail "no loopback port for the page's server"

# Headless Chromium draws WebGL with SwiftShader; the display used above is gone.
unset DISPLAY
NODE_PATH=$node_modules VANTOREL_CHROMIUM=$(command -v chromium) \
    timeout 600 node "$here/page_test.js" "http://127.0.0.1:$port/" "$work" || fail "the page's checks"
pass "the page in Chromium"
