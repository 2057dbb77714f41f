#!/usr/bin/env bash
# Hostile end-to-end test: the real viewer started in a content folder of damaged models and
# textures and hostile names, on a display of its own (Xvfb), driven with xdotool. It must end
# with exit code 0 and no sanitizer report, write nothing outside Content/Export, and every OBJ
# it writes must refer only to vertices it has.
# Usage: hostile_e2e.sh VIEWER MAKE-HOSTILE
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "Usage: $0 VIEWER MAKE-HOSTILE" >&2
    exit 2
fi
viewer=$(realpath "$1")
make_hostile=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/screen_checks.sh"
require_tools Xvfb xdotool xwininfo timeout awk find

# In the sanitizer build a finding ends the viewer with a non-zero code; leaks that third-party
# libraries keep for the process are suppressed (tests/lsan_suppressions.txt, built in).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-hostile.XXXXXX")
root="$work/root"
xvfb_pid=""
viewer_pid=""
# fail shows the end of the viewer's standard error, viewer.err.
viewer_log="viewer"
started=$SECONDS

# fail, start_xvfb, stop_xvfb and window_titled, with the other helpers the end-to-end tests
# share; the helpers this script defines below take the place of those of the same name.

kept_in_work="The content folder and logs"
trap end_test EXIT

pass() {
    echo "ok   $* ($((SECONDS - started)) s)"
}

viewer_alive() {
    [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null
}

# Everything in the tree but the export folder's contents: type, size, time, mode, link target.
listing_outside_export() {
    (cd "$root" && find . -path ./Content/Export -prune -o -printf '%p|%y|%s|%T@|%m|%l\n' | LC_ALL=C sort)
}

# ---- Content -------------------------------------------------------------------------------

"$make_hostile" "$root" >"$work/make_hostile.out" || fail "vantorel-make-hostile failed"
models=$(find "$root/Content/models" -mindepth 1 -maxdepth 1 -iname '*.m3' ! -name '*\\*' -printf '.' | wc -c)
[ "$models" -ge 200 ] || fail "the hostile folder has only $models model entries"
listing_outside_export >"$work/before.txt"
readonly_before=$(cat "$root/Content/Export/readonly.obj")
pass "hostile content: $(cat "$work/make_hostile.out"), $models entries the search delivers"

# ---- Start-up: every message box dismissed ------------------------------------------------

start_xvfb
(cd "$root" && exec "$viewer") >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!

# Each load failure shows one modal box; Return closes it and loading goes on. Loading is over
# once the main window is up and no box has appeared for 3 s. Bounded in boxes and in time.
dismissed=0
quiet=0
deadline=$((SECONDS + 600))
while [ "$quiet" -lt 30 ]; do
    viewer_alive || fail "the viewer ended while loading, after $dismissed message boxes"
    [ "$SECONDS" -lt "$deadline" ] || fail "loading did not finish within 600 s ($dismissed boxes dismissed)"
    [ "$dismissed" -lt 3000 ] || fail "more than 3000 message boxes"
    boxes=$(window_titled ERROR)
    if [ -n "$boxes" ]; then
        for box in $boxes; do
            xdotool key --window "$box" Return 2>/dev/null || true
            dismissed=$((dismissed + 1))
        done
        quiet=0
    else
        [ -n "$(window_titled Vantorel)" ] && quiet=$((quiet + 1))
        sleep 0.1
    fi
done
shown=$(grep -c '^ERROR: ' "$work/viewer.err" || true)
[ "$shown" -ge 100 ] || fail "only $shown message boxes were shown for the damaged files"
pass "start-up: $shown message boxes shown, each dismissed with Return"

# ---- Every model shown and exported ---------------------------------------------------------

window=$(window_titled Vantorel)
[ "$(echo "$window" | wc -l)" -eq 1 ] || fail "not one window titled \"Vantorel\": $window"
xdotool windowfocus --sync "$window"
for _ in $(seq "$models"); do
    xdotool key --delay 20 space Tab
    viewer_alive || fail "the viewer ended while stepping through the models"
done
[ -z "$(window_titled ERROR)" ] || fail "a message box appeared after loading"
xdotool key Escape
for _ in $(seq 600); do
    viewer_alive || break
    sleep 0.1
done
viewer_alive && fail "the viewer is still running 60 s after Escape"
code=0
wait "$viewer_pid" || code=$?
viewer_pid=""
[ "$code" -eq 0 ] || fail "the viewer ended with exit code $code, not 0"
if grep -qE 'Sanitizer|runtime error:' "$work/viewer.err"; then
    fail "the sanitizers reported a finding"
fi
pass "Tab and Space over $models models, then Escape: exit code 0, no sanitizer report"

# ---- What was written -----------------------------------------------------------------------

listing_outside_export >"$work/after.txt"
if ! diff "$work/before.txt" "$work/after.txt" >"$work/listing.diff"; then
    cat "$work/listing.diff" >&2
    fail "something outside Content/Export was created, changed or removed"
fi
[ "$(cat "$root/Content/Export/readonly.obj")" = "$readonly_before" ] || fail "the read-only OBJ was changed"
[ -d "$root/Content/Export/folder.obj" ] || fail "the folder named like an OBJ was replaced"
leftovers=$(find "$root/Content/Export" -name '.vantorel-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files were left in Content/Export"

# Every face number of every OBJ written is at least 1 and at most the file's number of v lines,
# and the file has as many vt and vn lines as v lines.
written=0
while IFS= read -r -d '' obj; do
    written=$((written + 1))
    awk '
        { sub(/\r$/, "") }
        $1 == "v" { v++ } $1 == "vt" { vt++ } $1 == "vn" { vn++ }
        $1 == "f" { faces[++nf] = $0 }
        END {
            if (vt != v || vn != v) { printf "%d v, %d vt, %d vn lines\n", v, vt, vn; exit 1 }
            for (i = 1; i <= nf; i++) {
                n = split(faces[i], field, /[ \/]/)
                if (n != 10) { print "malformed face: " faces[i]; exit 1 }
                for (k = 2; k <= n; k++)
                    if (field[k] !~ /^[0-9]+$/ || field[k] < 1 || field[k] > v) {
                        printf "face %s names vertex %s of %d\n", faces[i], field[k], v; exit 1
                    }
            }
        }' "$obj" >"$work/awk.out" || fail "$obj: $(cat "$work/awk.out")"
done < <(find "$root/Content/Export" -type f -name '*.obj' ! -name readonly.obj -newer "$work/before.txt" -print0)
[ "$written" -ge $((models / 2)) ] || fail "only $written OBJ files were written for $models Space presses"
pass "nothing written outside Content/Export; $written OBJ files refer only to their own vertices"
