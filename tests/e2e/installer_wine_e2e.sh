#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix made fresh for the test: a silent install puts
# the programs, the sample content and the Start menu entries in place and writes the keys of the
# app list and of the .m3 file type; a model opened through the shell (wine's start, which finds the
# type's open command) shows in the viewer (judged by a screenshot on Xvfb); a silent uninstall leaves no file, entry or
# key of ours. Then, with .m3 already another program's, a silent install leaves that program the
# default (ours only under Open with), and the uninstall leaves its association as it was.
# The thumbnail handler the installer registers is asked for pictures as Explorer asks
# (shell_thumbnail_client): a sample's equals vantorel-thumb.exe --thumbnail 256 of the same bytes,
# every hostile file gets a refusal or a bitmap within 256 x 256, and the temporary folder is left
# as it was.
# Usage: installer_wine_e2e.sh SETUP.exe VERSION PUBLISHER WINE-RUN PREFIX THUMBNAIL-CLIENT MAKE-HOSTILE
set -euo pipefail

if [ $# -ne 7 ]; then
    echo "Usage: $0 SETUP.exe VERSION PUBLISHER WINE-RUN PREFIX THUMBNAIL-CLIENT MAKE-HOSTILE" >&2
    exit 2
fi
client=$(realpath "$6")
make_hostile=$(realpath "$7")
setup=$(realpath "$1")
version=$2
publisher=$3
wine_run=$(realpath "$4")
prefix=$(realpath -m "$5")

. "$(dirname "$0")/screen_checks.sh"
require_tools Xvfb xdotool xwininfo import convert du strings timeout cmp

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
    "$wine_run" --prefix "$prefix" reg query "$1" "${selector[@]}" 2>/dev/null | tr -d '\r' |
        awk -v name="${2:-(Default)}" -F '    ' '$2 == name { print $3 "\t" $4; exit }'
}
reg_value() { reg_line "$1" "$2" | cut -f2; }
reg_type() { reg_line "$1" "$2" | cut -f1; }
reg_key_exists() { # key
    "$wine_run" --prefix "$prefix" reg query "$1" >/dev/null 2>&1
}

expect_value() { # key, value name, expected value
    local got
    got=$(reg_value "$1" "$2")
    [ "$got" = "$3" ] || fail "$1 \"${2:-(default)}\" is \"$got\", not \"$3\""
}

winepath_of() { # a Linux path as the prefix's programs name it; a failure is said, not swallowed
    local name
    name=$("$wine_run" --prefix "$prefix" winepath -w "$1" 2>"$work/winepath.err" | tr -d '\r') && [ -n "$name" ] ||
        fail "winepath cannot name $1: $(tail -n 2 "$work/winepath.err")"
    printf '%s\n' "$name"
}

classes='HKLM\Software\Classes'
handler='{5B8F0E0A-3C2D-4E71-9A6B-7D2E4C1F8A93}'
thumbnail_shellex='{e357fccd-a995-4576-b01f-234630154e96}'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantorel'
progid=Vantorel.M3Model
install_dir="$prefix/drive_c/Program Files/Vantorel"
windows_dir='C:\Program Files\Vantorel'
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vantorel"
installed_files="vantorel.exe vantorel-convert.exe vantorel-thumb.exe vantorel-thumbnail-handler.dll vantorel.ico README.txt LICENSE.txt LICENSE-zlib.txt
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
    reg_key_exists "$classes\\CLSID\\$handler" && fail "$1: the thumbnail handler's class is still registered"
    reg_key_exists "$classes\\.m3\\ShellEx\\$thumbnail_shellex" && fail "$1: .m3 still has the thumbnail handler"
    return 0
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
pass "opening cube.m3 through the shell starts the viewer on it: the textured cube ($cream cream, $slate slate pixels)"

# ---- The thumbnail handler -------------------------------------------------------------------

expect_value "$classes\\.m3\\ShellEx\\$thumbnail_shellex" "" "$handler"
expect_value "$classes\\CLSID\\$handler\\InprocServer32" "" "$windows_dir\\vantorel-thumbnail-handler.dll"
expect_value "$classes\\CLSID\\$handler\\InprocServer32" ThreadingModel Apartment
pass "the thumbnail handler $handler is registered for .m3, in process, apartment-threaded"

temp_listing() { find "$prefix/drive_c/users" -path '*/Temp/*' | LC_ALL=C sort; }
temp_listing >"$work/temp-before.txt"
# The handler sees a stream, not the file's folder: its picture is the model's alone, as
# vantorel-thumb draws the same bytes without a texture beside them.
mkdir -p "$work/alone/models" "$work/shell"
cp "$work/art/models/cube.m3" "$work/alone/models/"
cp "$install_dir/Content/models/torus36.m3" "$work/alone/models/"
wine_in_prefix "$client" 256 "$(winepath_of "$work/shell")" "$(winepath_of "$work/alone/models/cube.m3")" \
    "$(winepath_of "$work/alone/models/torus36.m3")" >"$work/shell.out" 2>"$work/shell.err" ||
    fail "the thumbnail client failed: $(cat "$work/shell.err")"
index=0
for model in cube torus36; do
    grep -q ": 256 256 argb\$" <(sed -n "$((index + 1))p" "$work/shell.out" | tr -d '\r') ||
        fail "$model.m3: the handler gave $(sed -n "$((index + 1))p" "$work/shell.out"), not a 256 x 256 bitmap with alpha"
    wine_in_prefix "$install_dir/vantorel-thumb.exe" --thumbnail 256 "$(winepath_of "$work/alone/models/$model.m3")" \
        "$(winepath_of "$work/$model-direct.png")" >/dev/null 2>&1 || fail "vantorel-thumb.exe --thumbnail 256 $model.m3 failed"
    convert "$work/$model-direct.png" -depth 8 "bgra:$work/$model-direct.bgra"
    cmp -s "$work/shell/$index.bgra" "$work/$model-direct.bgra" ||
        fail "$model.m3: the handler's bitmap differs from vantorel-thumb --thumbnail 256 ($(cmp -l "$work/shell/$index.bgra" "$work/$model-direct.bgra" | wc -l) bytes)"
    index=$((index + 1))
done
pass "the handler, asked as Explorer asks, gives the pixels of vantorel-thumb --thumbnail 256 (cube, torus36)"

"$make_hostile" "$work/hostile" >/dev/null || fail "vantorel-make-hostile failed"
# Every regular file of the hostile models that a Windows folder can hold (no links, pipes or
# folders, no names wine cannot hand over as they are), all in one process as in Explorer's.
# The folder is named once: one wine start per file cost a minute here.
hostile_folder=$(winepath_of "$work/hostile/Content/models")
hostile_models=()
while IFS= read -r -d '' file; do
    hostile_models+=("$hostile_folder\\${file##*/}")
done < <(LC_ALL=C find "$work/hostile/Content/models" -mindepth 1 -maxdepth 1 -type f -name '*.m3' \
    ! -name '*[\\*?"<>|:]*' ! -name '*[! -~]*' -print0 | LC_ALL=C sort -z)
# Four clients at a time, each over every fourth model (Explorer asks for several at once too).
pids=()
for part in 0 1 2 3; do
    chunk=()
    for i in "${!hostile_models[@]}"; do
        [ $((i % 4)) -eq "$part" ] && chunk+=("${hostile_models[$i]}")
    done
    mkdir -p "$work/shell-hostile-$part"
    "$wine_run" --prefix "$prefix" "$client" 256 "$(winepath_of "$work/shell-hostile-$part")" "${chunk[@]}" \
        >"$work/hostile-$part.out" 2>"$work/hostile-$part.err" &
    pids+=($!)
done
for part in 0 1 2 3; do
    wait "${pids[$part]}" || fail "the thumbnail client ended with status $? over hostile models: $(tail -n 3 "$work/hostile-$part.err")"
done
WINEPREFIX=$prefix wineserver -w
cat "$work"/hostile-[0-3].out >"$work/hostile.out"
answers=$(grep -c . "$work/hostile.out")
[ "$answers" -eq "${#hostile_models[@]}" ] || fail "$answers answers for ${#hostile_models[@]} hostile models"
pictures=$(grep -c ': [0-9]* [0-9]* argb' "$work/hostile.out" || true)
oversized=$(tr -d '\r' <"$work/hostile.out" | awk '$(NF) == "argb" && ($(NF - 2) > 256 || $(NF - 1) > 256)' | wc -l)
[ "$oversized" -eq 0 ] || fail "$oversized bitmaps larger than 256 x 256"
temp_listing >"$work/temp-after.txt"
diff "$work/temp-before.txt" "$work/temp-after.txt" >"$work/temp.diff" || fail "the handler left files in the temporary folder: $(head -n 5 "$work/temp.diff")"
pass "${#hostile_models[@]} hostile models through the handler: $pictures bitmaps, the others refused, no crash; the temporary folder as it was"

stop_xvfb # the thumbnailer draws through wine's OpenGL, on the display

uninstall_silently
expect_no_trace "the silent uninstall"
pass "the silent uninstall leaves no file, Start menu entry or key of ours"

# ---- Another program's .m3 ----------------------------------------------------------------------

other_command='"C:\windows\notepad.exe" "%1"'
"$wine_run" --prefix "$prefix" reg add "$classes\\.m3" /ve /d Other.M3File /f >/dev/null
"$wine_run" --prefix "$prefix" reg add "$classes\\Other.M3File\\shell\\open\\command" /ve /d "$other_command" /f >/dev/null
WINEPREFIX=$prefix wineserver -w
install_silently
expect_value "$classes\\.m3" "" Other.M3File
[ "$(reg_type "$classes\\.m3\\OpenWithProgids" "$progid")" = REG_NONE ] || fail ".m3 does not list $progid under OpenWithProgids"
reg_key_exists "$classes\\$progid\\shell\\open\\command" || fail "no ProgID $progid beside the other program's"
pass "with .m3 another program's, a silent install keeps it the default and lists $progid under Open with"
# The handler's own registration, as regsvr32 runs it: DllUnregisterServer takes its keys out,
# DllRegisterServer writes them as the installer does.
dll="$windows_dir\\vantorel-thumbnail-handler.dll"
wine_in_prefix regsvr32 /s /u "$dll" >/dev/null 2>&1 || fail "regsvr32 /u of the handler failed"
reg_key_exists "$classes\\CLSID\\$handler" && fail "DllUnregisterServer left the handler's class"
reg_key_exists "$classes\\.m3\\ShellEx\\$thumbnail_shellex" && fail "DllUnregisterServer left .m3's thumbnail handler"
wine_in_prefix regsvr32 /s "$dll" >/dev/null 2>&1 || fail "regsvr32 of the handler failed"
expect_value "$classes\\.m3\\ShellEx\\$thumbnail_shellex" "" "$handler"
expect_value "$classes\\CLSID\\$handler\\InprocServer32" "" "$dll"
expect_value "$classes\\CLSID\\$handler\\InprocServer32" ThreadingModel Apartment
pass "regsvr32 /u takes the handler's keys out, regsvr32 writes them back (DllUnregisterServer, DllRegisterServer)"
uninstall_silently
expect_no_trace "the silent uninstall beside another program"
expect_value "$classes\\.m3" "" Other.M3File
expect_value "$classes\\Other.M3File\\shell\\open\\command" "" "$other_command"
pass "the uninstall leaves the other program's association as it was"

echo "All checks passed in $((SECONDS - started)) s"
