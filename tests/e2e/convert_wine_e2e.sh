#!/usr/bin/env bash
# vantorel-convert.exe under wine against the Linux converter, in every mode (plain, --textured,
# --gltf): the same files byte for byte (OBJ, MTL, PNG, GLB), the same lines on standard output and
# standard error and the same exit status, over the sample content, the committed fuzz seeds
# (models, textures, and the glTF seeds split into a model and its texture) and the hostile content.
# Paths in the messages are compared with the Windows program's backslashes read as slashes, and
# its lines without their CR.
# Usage: convert_wine_e2e.sh WINDOWS-CONVERTER LINUX-CONVERTER MAKE-SAMPLES MAKE-HOSTILE FUZZ-DIR WINE-RUN WINE-PREFIX
set -euo pipefail

if [ $# -ne 7 ]; then
    echo "Usage: $0 WINDOWS-CONVERTER LINUX-CONVERTER MAKE-SAMPLES MAKE-HOSTILE FUZZ-DIR WINE-RUN WINE-PREFIX" >&2
    exit 2
fi
windows_converter=$(realpath "$1")
linux_converter=$(realpath "$2")
make_samples=$(realpath "$3")
make_hostile=$(realpath "$4")
fuzz=$(realpath "$5")
wine_run=$(realpath "$6")
prefix=$(realpath -m "$7")

. "$(dirname "$0")/screen_checks.sh"
require_tools cmp diff timeout python3 find

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-convert-wine.XXXXXX")
viewer_log=""
xvfb_pid=""
started=$SECONDS
kept_in_work="The content and both converters' output"
trap end_test EXIT

# Runs both converters in FOLDER with the same arguments, into FOLDER/linux-NAME and
# FOLDER/windows-NAME (given as OUT in the arguments); each within 300 s.
run_both() { # folder, name, arguments with OUT for the output folder...
    local folder=$1 name=$2
    shift 2
    local linux_args=() windows_args=() argument
    for argument in "$@"; do
        linux_args+=("${argument//OUT/linux-$name}")
        windows_args+=("${argument//OUT/windows-$name}")
    done
    linux_status=0
    (cd "$folder" && timeout 300 "$linux_converter" "${linux_args[@]}") \
        >"$work/$name.linux.out" 2>"$work/$name.linux.err" || linux_status=$?
    windows_status=0
    (cd "$folder" && timeout 300 "$wine_run" --prefix "$prefix" "$windows_converter" "${windows_args[@]}") \
        >"$work/$name.windows.out" 2>"$work/$name.windows.err" || windows_status=$?
    [ "$windows_status" -ne 124 ] || fail "$name: vantorel-convert.exe did not end within 300 s"
    # wine reports a crash as the status of the exception (0xC0000005 and the like, cut to 8 bits).
    [ "$windows_status" -le 2 ] || fail "$name: vantorel-convert.exe ended with status $windows_status ($(tail -n 3 "$work/$name.windows.err"))"
    [ "$linux_status" -le 2 ] || fail "$name: the Linux converter ended with status $linux_status"
}

# The two runs' messages are the same, but for each output folder's name, the Windows program's
# separators (backslashes) and its line ends (CR LF, as every Windows console program writes). The
# system's own reason is each system's: a name longer than a file system takes is "File name too
# long" on Linux, where Windows (wine) finds no such file.
same_messages() { # name
    local name=$1 stream
    for stream in out err; do
        sed "s/linux-$name/OUT/g; s/: File name too long (/: No such file or directory (/; s/: File name too long$/: No such file or directory/" \
            "$work/$name.linux.$stream" >"$work/$name.linux.$stream.cmp"
        tr '\\' / <"$work/$name.windows.$stream" | sed "s/windows-$name/OUT/g; s/\r\$//" >"$work/$name.windows.$stream.cmp"
        diff "$work/$name.linux.$stream.cmp" "$work/$name.windows.$stream.cmp" >"$work/$name.$stream.diff" ||
            fail "$name: the standard $stream of the two converters differ: $(head -n 8 "$work/$name.$stream.diff")"
    done
    [ "$linux_status" -eq "$windows_status" ] ||
        fail "$name: exit status $windows_status under wine, $linux_status on Linux"
}

# Both output folders hold the same files with the same bytes.
same_files() { # folder, name
    local folder=$1 name=$2 file files=0
    (cd "$folder/linux-$name" && find . -type f | LC_ALL=C sort) >"$work/$name.linux.files"
    (cd "$folder/windows-$name" && find . -type f | LC_ALL=C sort) >"$work/$name.windows.files"
    diff "$work/$name.linux.files" "$work/$name.windows.files" >"$work/$name.files.diff" ||
        fail "$name: the converters wrote different files: $(head -n 8 "$work/$name.files.diff")"
    while IFS= read -r file; do
        cmp "$folder/linux-$name/$file" "$folder/windows-$name/$file" || fail "$name: $file differs"
        files=$((files + 1))
    done <"$work/$name.linux.files"
    [ "$files" -gt 0 ] || fail "$name: no file was written"
    echo "$files"
}

# ---- Content: the samples and every model and texture the fuzz seeds hold ----------------------

all=$work/all
mkdir -p "$all"
"$make_samples" "$all/samples" >/dev/null || fail "vantorel-make-samples failed"
seeds=$all/seeds/Content
mkdir -p "$seeds/models" "$seeds/Textures" "$all/pairs/Content/models" "$all/pairs/Content/Textures"
cp "$fuzz"/corpus/m3/* "$fuzz"/regressions/m3/* "$seeds/models/"
for file in "$seeds"/models/*; do
    mv "$file" "$file.m3"
done
# Each DDS seed beside a sound model of its name.
for file in "$fuzz"/corpus/dds/* "$fuzz"/corpus/texture_png/*; do
    name=$(basename "$(dirname "$file")")_$(basename "$file" .dds)
    cp "$file" "$seeds/Textures/${name}_diffuse.dds"
    cp "$all/samples/Content/models/cube.m3" "$seeds/models/$name.m3"
done
# A glTF seed: one byte n and n bytes of path, two bytes m (little-endian) and m bytes of model,
# then the texture.
python3 - "$fuzz/corpus/gltf" "$all/pairs/Content" <<'EOF'
import os, sys
source, content = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(source)):
    data = open(os.path.join(source, name), "rb").read()
    n = data[0] if data else 0
    rest = data[1 + n:]
    m = int.from_bytes(rest[:2].ljust(2, b"\0"), "little")
    model, texture = rest[2:2 + m], rest[2 + m:]
    open(os.path.join(content, "models", name + ".m3"), "wb").write(model)
    if texture:
        open(os.path.join(content, "Textures", name + "_diffuse.dds"), "wb").write(texture)
EOF
models=$(find "$all" -name '*.m3' | wc -l)
textures=$(find "$all" -name '*.dds' | wc -l)
pass "content: $models models and $textures textures (samples, fuzz seeds)"

# Every mode over the whole tree: a folder with -r, four files at a time.
for mode in plain textured gltf; do
    option=()
    [ "$mode" = plain ] || option=("--$mode")
    run_both "$work" "tree-$mode" "${option[@]}" -r -j 4 -o OUT all
    same_messages "tree-$mode"
    files=$(same_files "$work" "tree-$mode")
    pass "$mode, -r -j 4 over the tree: $files files with the same bytes, the same messages, exit status $linux_status"
done

# Files named one by one, one at a time, with the textures from a folder given.
run_both "$all/samples" files-gltf --gltf -j 1 --textures Content/Textures -o OUT \
    Content/models/cube.m3 Content/models/sphere.m3 Content/models/torus36.m3
same_messages files-gltf
files=$(same_files "$all/samples" files-gltf)
pass "--gltf --textures with files named one by one, -j 1: $files files with the same bytes and messages"

# Single runs whose exit status tells: sound (0), damaged or missing (1), a usage error (2).
while IFS='|' read -r name arguments expected; do
    read -r -a words <<<"$arguments"
    run_both "$all/seeds" "$name" "${words[@]}"
    same_messages "$name"
    [ "$linux_status" -eq "$expected" ] || fail "$name: exit status $linux_status, not $expected"
done <<'EOF'
sound|--textured -o OUT ../samples/Content/models/cube.m3|0
missing|--gltf -o OUT Content/models/no_such_model.m3|1
bad_texture|--textured -o OUT Content/models/dds_cut_in_header.m3|1
no_jobs|-j 0 -o OUT Content/models|2
both_modes|--textured --gltf -o OUT Content/models|2
EOF
pass "single runs: the same messages and exit statuses 0, 1 and 2"

# ---- The hostile content ----------------------------------------------------------------------

# The whole folder under wine: no crash, no hang, every damage reported (status 1).
hostile=$work/hostile
"$make_hostile" "$hostile" >/dev/null || fail "vantorel-make-hostile failed"
for mode in plain textured gltf; do
    option=()
    [ "$mode" = plain ] || option=("--$mode")
    status=0
    (cd "$hostile" && timeout 300 "$wine_run" --prefix "$prefix" "$windows_converter" "${option[@]}" -j 4 -o "all-$mode" \
        Content/models) >"$work/hostile-all-$mode.out" 2>"$work/hostile-all-$mode.err" || status=$?
    [ "$status" -eq 1 ] || fail "hostile content, $mode: vantorel-convert.exe ended with status $status, not 1"
done
pass "the whole hostile folder under wine, in every mode: no crash or hang, exit status 1"

# Compared with Linux: the entries a Windows program sees as Linux does, in a copy without the
# others. Wine cannot hand a name with a control character, one of \ * ? " < > | : or bytes that
# are not UTF-8 to a Windows program as it stands (a backslash is a separator there), and its
# listing leaves out links that lead nowhere. Names outside ASCII are left out too: the Windows
# file layer works in the ANSI code page, so the converter spells them in Windows-1252 where Linux
# writes UTF-8 (in its messages, and in the OBJ's and MTL's material lines of --textured).
comparable=$work/hostile-comparable
cp -a "$hostile" "$comparable"
rm -rf "$comparable"/all-*
python3 - "$comparable/Content" <<'PRUNE'
import os, sys
for folder, folders, files in os.walk(sys.argv[1].encode()):
    for name in folders + files:
        path = os.path.join(folder, name)
        try:
            text = name.decode("utf-8")
        except UnicodeDecodeError:
            text = None
        unsure = text is None or any(c < " " or c > "~" or c in '\\*?"<>|:' for c in text)
        if unsure or (os.path.islink(path) and not os.path.exists(path)):
            if os.path.isdir(path) and not os.path.islink(path):
                os.system(b"rm -rf '" + path.replace(b"'", b"'\\''") + b"'")
            else:
                os.remove(path)
PRUNE
kept=$(find "$comparable/Content/models" -mindepth 1 -maxdepth 1 | wc -l)
for mode in plain textured gltf; do
    option=()
    [ "$mode" = plain ] || option=("--$mode")
    run_both "$comparable" "hostile-$mode" "${option[@]}" -j 4 -o OUT Content/models
    same_messages "hostile-$mode"
    files=$(same_files "$comparable" "hostile-$mode")
    pass "hostile content, $mode, $kept entries: $files files with the same bytes, the same messages, exit status $linux_status"
done

echo "All checks passed in $((SECONDS - started)) s"
