#!/usr/bin/env bash
# The viewer's desktop entry as a desktop uses it, from a scratch root made by cmake --install: it
# passes desktop-file-validate, its icon is in the hicolor theme, gio and xdg-mime name it as the
# program for model/x-m3 once the root's data folders are searched, and its Exec line, run as a
# file manager runs it on a model, shows that model with its texture (on Xvfb).
# Usage: desktop_entry.sh BUILD_DIR MAKE_SAMPLES
set -euo pipefail
build=$(cd "$1" && pwd)
make_samples=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/screen_checks.sh"
require_tools desktop-file-validate update-desktop-database update-mime-database gio xdg-mime Xvfb xdotool \
    xwininfo import convert

# As in the viewer's end-to-end tests: the sanitizers' findings end the viewer with a non-zero
# code; leaks of system libraries are suppressed (tests/lsan_suppressions.txt, built in).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-desktop.XXXXXX")
xvfb_pid=""
viewer_pid=""
viewer_log=""
window=""
started=$SECONDS
viewer=""
. "$here/../e2e/viewer_checks.sh"
trap end_test EXIT

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
entry=$root/usr/share/applications/vantorel.desktop
[ -f "$entry" ] || fail "no usr/share/applications/vantorel.desktop in the installed files"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the entry: $report"
[ -z "$report" ] || fail "desktop-file-validate says: $report"
grep -qx 'Exec=vantorel %F' "$entry" || fail "the entry does not run 'vantorel %F'"
icon=$(sed -n 's/^Icon=//p' "$entry")
svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$svg" ] || fail "the entry's icon $icon is not in the hicolor theme's scalable apps"
# Drawn at 48 x 48 as a desktop's icon theme loads it (GdkPixbuf with its SVG loader).
/usr/bin/python3 -c 'import sys, gi; gi.require_version("GdkPixbuf", "2.0"); from gi.repository import GdkPixbuf
GdkPixbuf.Pixbuf.new_from_file_at_size(sys.argv[1], 48, 48).savev(sys.argv[2], "png", [], [])' "$svg" "$work/icon.png" \
    2>"$work/icon.err" || fail "the icon does not load: $(cat "$work/icon.err")"
[ "$(convert "$work/icon.png" -format '%w x %h %[fx:standard_deviation > 0.1]' info:)" = "48 x 48 1" ] ||
    fail "the icon does not draw as a 48 x 48 picture ($work/icon.png)"
pass "desktop-file-validate passes the entry; its icon $icon.svg is in hicolor/scalable/apps and renders"

# The root's data folders as a desktop searches them, in a home of the test's own, with the root's
# programs on the PATH (the entry's TryExec names the program, which must be found).
update-mime-database "$root/usr/share/mime" 2>"$work/mime.err" || fail "update-mime-database: $(cat "$work/mime.err")"
update-desktop-database "$root/usr/share/applications" || fail "update-desktop-database failed"
mkdir -p "$work/home/.local/share" "$work/home/.config"
desktop_env=(env PATH="$root/usr/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
    XDG_DATA_DIRS="$root/usr/share:/usr/share" XDG_CONFIG_DIRS="$work/home/.config")
by_gio=$("${desktop_env[@]}" gio mime model/x-m3 2>&1)
echo "$by_gio" | grep -q 'Default application for .model/x-m3.: vantorel.desktop' ||
    fail "gio mime model/x-m3 does not name vantorel.desktop: $by_gio"
for desktop in GNOME ""; do
    by_xdg=$("${desktop_env[@]}" XDG_CURRENT_DESKTOP="$desktop" xdg-mime query default model/x-m3)
    [ "$by_xdg" = vantorel.desktop ] || fail "xdg-mime query default model/x-m3 (desktop '${desktop:-generic}') says '$by_xdg'"
done
pass "gio mime and xdg-mime name vantorel.desktop as the program for model/x-m3"

# The Exec line as a file manager runs it: %F becomes the files, the program is found on the PATH.
start_xvfb
"$make_samples" "$work/samples" >"$work/make-samples.log" 2>&1 || fail "vantorel-make-samples failed"
model="$work/samples/Content/models/cube.m3"
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry")"
for i in "${!command[@]}"; do
    [ "${command[$i]}" != %F ] || command[i]=$model
done
mkdir "$work/desktop-cwd"
viewer_log=entry
(cd "$work/desktop-cwd" && PATH="$root/usr/bin:$PATH" exec "${command[@]}") >"$work/entry.out" 2>"$work/entry.err" &
viewer_pid=$!
find_main_window
wait_for_first_frame entry
cream=$(pixels entry "$middle" "$cube_cream")
slate=$(pixels entry "$middle" "$cube_slate")
[ "$cream" -gt 3000 ] && [ "$slate" -gt 3000 ] || fail "the entry's Exec line does not show cube.m3 textured ($cream cream, $slate slate pixels in entry.png)"
xdotool key --window "$window" Escape
expect_exit_code 0 "Escape"
pass "the entry's Exec line shows cube.m3 with its texture ($cream cream, $slate slate pixels)"
