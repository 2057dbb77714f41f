#!/usr/bin/env bash
# Runs a test program on an Xvfb display of its own (the SDL backend's tests that need a display).
# Usage: on_xvfb.sh PROGRAM [ARGUMENT...]; the exit status is the program's.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-xvfb.XXXXXX")
xvfb_pid=""
viewer_log=""
# start_xvfb, stop_xvfb and fail, shared with the end-to-end tests.
. "$(dirname "$0")/e2e/screen_checks.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb
status=0
"$@" || status=$?
exit "$status"
