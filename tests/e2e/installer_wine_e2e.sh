#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix made fresh for the test: a silent install puts
# the programs, the sample content and the Start menu entries in place and writes the keys of the
# app list and of the .m3 file type; a model opened through the shell (wine's start, which finds the
# type's open command) shows in the viewer (judged by a screenshot on Xvfb); a silent uninstall leaves no file, entry or
# key of ours. Then, with .m3 already another program's, a silent install leaves that program the
# default (ours only under Open with), and the uninstall leaves its association as it was.
# Usage: installer_wine_e2e.sh SETUP.exe VERSION PUBLISHER WINE-RUN PREFIX
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "Usage: $0 SETUP.exe VERSION PUBLISHER WINE-RUN PREFIX" >&2
    exit 2
fi
setup=$(realpath "$1")
version=$2
publisher=$3
wine_run=$(realpath "$4")
prefix=$(realpath -m "$5")

. "$(dirname "$0")/screen_checks.sh"
require_tools Xvfb xdotool xwininfo import convert du strings timeout

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-installer.XXXXXX")
started=$SECONDS
xvfb_pid=""
viewer_pid=""
viewer_log=""
cleanup() {
    local status=$?
    if [ -n "$viewer_pid" ]; then
        kill "$viewer_pid" 2>/dev/null || true
        wait "$viewer_pid" 2>/dev/null || true
    fi
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    stop_xvfb
    if [ "$status" -eq 0 ]; then
        rm -rf "$work" "$prefix"
    else
        echo "Logs and screenshots are kept in $work, the wine prefix in $prefix" >&2
    fi
}
trap cleanup EXIT

wine_in_prefix() { # program and arguments, run in the test's prefix; waits until the prefix is idle
    local status=0
    "$wine_run" --prefix "$prefix" "$@" || status=$?
    WINEPREFIX=$prefix wineserver -w
    return "$status"
}

# A value from the prefix's registry ("" for the default value), or nothing when the key or value
# is not there; reg_type gives its type.
reg_line() { # key, value name
    local selector=(/v "$2")
    [ -z "$2" ] && selector=(/ve)
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg query "$1" "${selector[@]}" 2>/dev/null | tr -d '\r' |
        awk -v name="${2:-(Default)}" -F '    ' '$2 == name { print $3 "\t" $4; exit }'
}
reg_value() { reg_line "$1" "$2" | cut -f2; }
reg_type() { reg_line "$1" "$2" | cut -f1; }
reg_key_exists() { # key
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg query "$1" >/dev/null 2>&1
}

expect_value() { # key, value name, expected value
    local got
    got=$(reg_value "$1" "$2")
    [ "$got" = "$3" ] || fail "$1 \"${2:-(default)}\" is \"$got\", not \"$3\""
}

classes='HKLM\Software\Classes'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantorel'
progid=Vantorel.M3Model
install_dir="$prefix/drive_c/Program Files/Vantorel"
windows_dir='C:\Program Files\Vantorel'
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantorel"
installed_files="vantorel.exe vantorel-convert.exe vantorel-thumb.exe vantorel.ico README.txt LICENSE.txt LICENSE-zlib.txt
LICENSE-libpng.txt LICENSE-libsquish.txt uninstall.exe"
samples="cube heavy sphere torus36"

install_silently() {
    wine_in_prefix "$setup" /S >"$work/setup.out" 2>&1 || fail "the silent install ended with status $? ($(tail -n 3 "$work/setup.out"))"
}
uninstall_silently() {
    [ -f "$install_dir/uninstall.exe" ] || fail "no uninstall.exe in $install_dir"
    wine_in_prefix "$windows_dir\\uninstall.exe" /S >"$work/uninstall.out" 2>&1 ||
        fail "the silent uninstall ended with status $?"
}

# Nothing of ours is left: the folder, the Start menu entries, the keys of the app list and the type.
expect_no_trace() { # what was done
    [ ! -e "$install_dir" ] || fail "$1: $install_dir is still there: $(find "$install_dir" | head -n 5)"
    [ ! -e "$start_menu" ] || fail "$1: the Start menu folder is still there"
    reg_key_exists "$uninstall_key" && fail "$1: $uninstall_key is still there"
    reg_key_exists "$classes\\$progid" && fail "$1: the ProgID $progid is still there"
    [ -z "$(reg_type "$classes\\.m3\\OpenWithProgids" "$progid")" ] || fail "$1: .m3 still lists $progid under OpenWithProgids"
    [ "$(reg_value "$classes\\.m3" "")" != "$progid" ] || fail "$1: .m3 still names $progid"
}

# ---- A fresh prefix: install ------------------------------------------------------------------

rm -rf "$prefix"
install_silently
for file in $installed_files; do
    [ -f "$install_dir/$file" ] || fail "the install has no $file"
done
for model in $samples; do
    [ -f "$install_dir/Content/models/$model.m3" ] && [ -f "$install_dir/Content/Textures/${model}_diffuse.dds" ] ||
        fail "the install's Content folder lacks $model.m3 or its texture"
done
[ -d "$install_dir/Content/Export" ] || fail "the install has no Content/Export folder"
for entry in "Vantorel.lnk" "Vantorel README.lnk"; do
    [ -f "$start_menu/$entry" ] || fail "the Start menu has no Vantorel/$entry"
done
# A shell link holds its target's path (8-bit text) and its working folder (UTF-16 text): the
# viewer, started in the install's folder, where its Content folder is.
strings "$start_menu/Vantorel.lnk" | grep -qxF "$windows_dir\vantorel.exe" ||
    fail "the Start menu entry Vantorel does not start $windows_dir\vantorel.exe"
strings -e l "$start_menu/Vantorel.lnk" | grep -qxF "$windows_dir" || fail "the Start menu entry Vantorel does not start in $windows_dir"
grep -aq 'README\.txt' "$start_menu/Vantorel README.lnk" || fail "the Start menu entry Vantorel README does not open README.txt"
pass "silent install into a fresh prefix: the programs, licences, icon, sample content and both Start menu entries"

expect_value "$uninstall_key" DisplayName Vantorel
expect_value "$uninstall_key" DisplayVersion "$version"
expect_value "$uninstall_key" Publisher "$publisher"
expect_value "$uninstall_key" UninstallString "\"$windows_dir\\uninstall.exe\""
expect_value "$uninstall_key" QuietUninstallString "\"$windows_dir\\uninstall.exe\" /S"
expect_value "$uninstall_key" InstallLocation "$windows_dir"
[ "$(reg_type "$uninstall_key" EstimatedSize)" = REG_DWORD ] || fail "EstimatedSize is not a DWORD"
size=$(($(reg_value "$uninstall_key" EstimatedSize)))
on_disk=$(du -sk "$install_dir" | cut -f1)
[ "$size" -gt $((on_disk * 9 / 10)) ] && [ "$size" -lt $((on_disk * 11 / 10)) ] ||
    fail "EstimatedSize says $size KB, the folder holds $on_disk KB"
pass "the app list's entry: name, version $version, publisher \"$publisher\", size $size KB, uninstall commands"

expect_value "$classes\\.m3" "" "$progid"
[ "$(reg_type "$classes\\.m3\\OpenWithProgids" "$progid")" = REG_NONE ] || fail ".m3 does not list $progid under OpenWithProgids"
expect_value "$classes\\$progid" "" "M3 3D model"
expect_value "$classes\\$progid\\DefaultIcon" "" "$windows_dir\\vantorel.ico,0"
command=$(reg_value "$classes\\$progid\\shell\\open\\command" "")
[ "$command" = "\"$windows_dir\\vantorel.exe\" \"%1\"" ] || fail "the open command is $command"
# Seen as the shell sees it, through HKEY_CLASSES_ROOT.
[ "$(reg_value 'HKEY_CLASSES_ROOT\.m3' "")" = "$progid" ] || fail "HKEY_CLASSES_ROOT\\.m3 does not name $progid"
pass "the .m3 type: $progid (\"M3 3D model\", our icon) its default and under OpenWithProgids, open command $command"

# The association used as Explorer uses it: "start" hands the file to the shell, which finds the
# command through the type's ProgID. The model lies in a folder of its own, with its texture in the
# Textures folder beside, and the shell starts in a folder without content: only the path given
# can show the textured cube.
mkdir -p "$work/art/models" "$work/art/Textures" "$work/elsewhere"
cp "$install_dir/Content/models/cube.m3" "$work/art/models/"
cp "$install_dir/Content/Textures/cube_diffuse.dds" "$work/art/Textures/"
# The processes of the queries above end first: wine's desktop process, made without a display
# for them, would take the viewer's window.
WINEPREFIX=$prefix wineserver -w
start_xvfb
(cd "$work/elsewhere" && exec "$wine_run" --prefix "$prefix" start /unix "$work/art/models/cube.m3") \
    >"$work/start.out" 2>"$work/start.err" || fail "start on cube.m3 ended with status $? ($(cat "$work/start.err"))"
window=""
for _ in $(seq 600); do
    window=$(window_titled Vantorel)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "no Vantorel window appeared within 120 s of opening cube.m3 through the shell (windows: $(xwininfo -root -children | grep -c '^ *0x'), $(xwininfo -root -children | grep -o '"[^"]*":' | sort | uniq -c | tr '\n' ' '))"
cream=0 slate=0
for _ in $(seq 150); do
    import -window root "$work/opened.png"
    cream=$(pixels opened 1024x768+0+0 'near(232, 226, 208, 8)')
    slate=$(pixels opened 1024x768+0+0 'near(70, 92, 136, 8)')
    [ "$cream" -gt 3000 ] && [ "$slate" -gt 3000 ] && break
    sleep 0.2
done
[ "$cream" -gt 3000 ] && [ "$slate" -gt 3000 ] ||
    fail "the viewer opened through the association does not show the textured cube ($cream cream, $slate slate pixels in opened.png)"
xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
WINEPREFIX=$prefix timeout 30 wineserver -w || fail "the viewer did not end within 30 s of Escape"
stop_xvfb
pass "opening cube.m3 through the shell starts the viewer on it: the textured cube ($cream cream, $slate slate pixels)"

uninstall_silently
expect_no_trace "the silent uninstall"
pass "the silent uninstall leaves no file, Start menu entry or key of ours"

# ---- Another program's .m3 ----------------------------------------------------------------------

other_command='"C:\windows\notepad.exe" "%1"'
WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$classes\\.m3" /ve /d Other.M3File /f >/dev/null
WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$classes\\Other.M3File\\shell\\open\\command" /ve /d "$other_command" /f >/dev/null
WINEPREFIX=$prefix wineserver -w
install_silently
expect_value "$classes\\.m3" "" Other.M3File
[ "$(reg_type "$classes\\.m3\\OpenWithProgids" "$progid")" = REG_NONE ] || fail ".m3 does not list $progid under OpenWithProgids"
reg_key_exists "$classes\\$progid\\shell\\open\\command" || fail "no ProgID $progid beside the other program's"
pass "with .m3 another program's, a silent install keeps it the default and lists $progid under Open with"
uninstall_silently
expect_no_trace "the silent uninstall beside another program"
expect_value "$classes\\.m3" "" Other.M3File
expect_value "$classes\\Other.M3File\\shell\\open\\command" "" "$other_command"
pass "the uninstall leaves the other program's association as it was"

echo "All checks passed in $((SECONDS - started)) s"
