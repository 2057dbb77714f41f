#!/usr/bin/env bash
# End-to-end test of vantorel-thumb.exe under wine on Xvfb (wine's OpenGL goes to Mesa's GLX),
# against the Linux vantorel-thumb (OSMesa) on the same content: the pictures of the samples in
# each mode, compared pixel for pixel (ImageMagick's compare -metric AE); the pictures with S3TC
# hidden from the context (Mesa's extension override), which upload the textures decoded, against
# those with S3TC, within one step of rounding; and the hostile content, where both must end with
# the same messages and exit statuses, with no crash and no hang.
# Usage: thumb_wine_e2e.sh LINUX-THUMB WINDOWS-THUMB MAKE-SAMPLES MAKE-HOSTILE WINE-RUN WINE-PREFIX
set -euo pipefail

if [ $# -ne 6 ]; then
    echo "Usage: $0 LINUX-THUMB WINDOWS-THUMB MAKE-SAMPLES MAKE-HOSTILE WINE-RUN WINE-PREFIX" >&2
    exit 2
fi
linux_thumb=$(realpath "$1")
windows_thumb=$(realpath "$2")
make_samples=$(realpath "$3")
make_hostile=$(realpath "$4")
wine_run=$(realpath "$5")
prefix=$(realpath -m "$6")

. "$(dirname "$0")/screen_checks.sh"
require_tools Xvfb xwininfo compare identify timeout

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-thumb-wine.XXXXXX")
xvfb_pid=""
viewer_log=""
started=$SECONDS

kept_in_work="Pictures and logs"
end_test_hook() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
}
trap end_test EXIT

wine_noise='^wine client error:[0-9a-f]+:|^wine: Unhandled .* starting debugger'
: >"$work/wine-noise.txt"

# Runs one thumbnailer in folder with the arguments; its standard error (without wine's CR) goes
# to work/NAME.err, its exit status to work/NAME.status. A run is given 600 s: more is a hang.
run_thumb() { # linux|windows, folder, name, arguments...
    local which=$1 folder=$2 name=$3 status=0
    shift 3
    if [ "$which" = linux ]; then
        (cd "$folder" && timeout 600 "$linux_thumb" "$@") >"$work/$name.out" 2>"$work/$name.raw" || status=$?
    else
        (cd "$folder" && timeout 600 "$wine_run" --prefix "$prefix" "$windows_thumb" "$@") \
            >"$work/$name.out" 2>"$work/$name.raw" || status=$?
    fi
    [ "$status" -ne 124 ] || fail "$name: the thumbnailer did not end within 600 s"
    [ "$status" -lt 128 ] || fail "$name: the thumbnailer ended with status $status (a crash)"
    tr -d '\r' <"$work/$name.raw" | sed 's/\(.\)\(wine client error:\)/\1\n\2/' >"$work/$name.cr"
    # Wine's own complaints (a thread of the ending process cut off from the wine server, a
    # service of the prefix failing) are kept apart and counted; a crash of the program itself
    # still shows in its exit status and its messages.
    grep -E "$wine_noise" "$work/$name.cr" >>"$work/wine-noise.txt" || true
    grep -v -E "$wine_noise" "$work/$name.cr" >"$work/$name.err" || true
    echo "$status" >"$work/$name.status"
}

# The same arguments through both thumbnailers, one after the other, each writing into the
# folder's "out" (then renamed out-NAME-linux, out-NAME-windows), so that the messages name the
# same paths; they must be the same, but for the folder separator (a Windows path is built with
# backslashes), and so must the exit statuses.
run_both() { # folder, name, arguments (OUT stands for the output folder or file)
    local folder=$1 name=$2 which
    shift 2
    for which in linux windows; do
        rm -rf "$folder/out" "$folder/out.png"
        run_thumb "$which" "$folder" "$name-$which" "${@//OUT/out}"
        [ ! -e "$folder/out" ] || mv "$folder/out" "$folder/out-$name-$which"
        [ ! -e "$folder/out.png" ] || mv "$folder/out.png" "$folder/out-$name-$which.png"
    done
    tr '\\' / <"$work/$name-windows.err" >"$work/$name-windows.slashes"
    # The system's own reason is each system's: a link that loops is "Too many levels of symbolic
    # links" on Linux and an invalid argument under wine; a name longer than a file system takes is
    # "File name too long" on Linux, where wine finds no such file.
    sed 's/: Too many levels of symbolic links$/: Invalid argument/; s/: File name too long$/: No such file or directory/' \
        "$work/$name-linux.err" >"$work/$name-linux.reasons"
    if ! diff "$work/$name-linux.reasons" "$work/$name-windows.slashes" >"$work/$name.diff"; then
        head -n 40 "$work/$name.diff" >&2
        fail "$name: the messages differ (< Linux, > Windows)"
    fi
    [ "$(cat "$work/$name-linux.status")" = "$(cat "$work/$name-windows.status")" ] ||
        fail "$name: exit status $(cat "$work/$name-linux.status") on Linux, $(cat "$work/$name-windows.status") on Windows"
}

# The number of pixels that differ between two pictures, alpha included (by more than fuzz, a
# share of 255).
pixels_differing() { # picture, picture, [fuzz]
    local value
    value=$(compare -channel RGBA -metric AE ${3:+-fuzz "$3"} "$1" "$2" null: 2>&1) || true
    [[ "$value" =~ ^[0-9.e+]+$ ]] || fail "compare could not compare $1 and $2: $value"
    awk -v v="$value" 'BEGIN { printf "%d\n", v }'
}

# Every picture of one folder against the one of the same name in another: none may be missing,
# and the pixels differing (by more than fuzz) are summed into the variable differing.
compare_folders() { # folder, folder, [fuzz]
    local a=$1 b=$2 picture count=0
    differing=0
    for picture in "$a"/*.png; do
        [ -f "$b/$(basename "$picture")" ] || fail "$(basename "$picture") is in $a but not in $b"
        differing=$((differing + $(pixels_differing "$picture" "$b/$(basename "$picture")" "${3:-}")))
        count=$((count + 1))
    done
    [ "$count" -gt 0 ] || fail "no picture in $a"
    [ "$(ls "$b"/*.png | wc -l)" -eq "$count" ] || fail "$b holds other pictures than $a"
    pictures=$count
}

start_xvfb
# One wine server for the whole test, its services started once before the first measured run:
# a server that ends between runs starts them again with each, and a service that fails while
# starting (wine's HID driver did once here) writes into the program's standard error.
# (The first run makes the prefix when there is none.)
for round in first persistent; do
    if [ "$round" = persistent ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix wineserver -w
        WINEPREFIX=$prefix wineserver -p
    fi
    "$wine_run" --prefix "$prefix" "$windows_thumb" --version >"$work/warm-up.out" 2>&1 ||
        fail "vantorel-thumb.exe --version failed: $(cat "$work/warm-up.out")"
done
grep -q "^vantorel-thumb " "$work/warm-up.out" || fail "vantorel-thumb.exe --version printed: $(cat "$work/warm-up.out")"

# ---- The samples, mode by mode ----------------------------------------------------------------

samples=$work/samples
"$make_samples" "$samples" >/dev/null
models=(Content/models/*.m3)
(cd "$samples" && ls Content/models/*.m3 >/dev/null) || fail "no sample models"
cd "$samples"
models=(Content/models/*.m3)
cd - >/dev/null

# name | arguments | what may differ
modes=(
    "first-frame|-o OUT"
    "turned-lit-normals|--light --normals --yaw 30 --pitch -20 --zoom 2 --size 320x240 -o OUT"
    "framed|--fit --size 256x192 -o OUT"
    "framed-j3|-j 3 --fit --yaw 45 -o OUT"
)
for mode in "${modes[@]}"; do
    name=${mode%%|*}
    read -r -a arguments <<<"${mode#*|}"
    run_both "$samples" "$name" "${arguments[@]}" "${models[@]}"
    [ "$(cat "$work/$name-linux.status")" = 0 ] || fail "$name: the Linux thumbnailer failed: $(cat "$work/$name-linux.err")"
    compare_folders "$samples/out-$name-linux" "$samples/out-$name-windows"
    [ "$differing" -eq 0 ] || fail "$name: $differing pixels differ over $pictures pictures"
    pass "$name: $pictures pictures, Linux and Windows equal pixel for pixel, same messages"
done

# The file managers' mode: one framed square picture at an exact path.
for model in "${models[@]:0:2}"; do
    stem=$(basename "$model" .m3)
    run_both "$samples" "thumbnail-$stem" --thumbnail 128 "$model" "OUT.png"
    [ "$(cat "$work/thumbnail-$stem-linux.status")" = 0 ] || fail "--thumbnail $model failed on Linux"
    d=$(pixels_differing "$samples/out-thumbnail-$stem-linux.png" "$samples/out-thumbnail-$stem-windows.png")
    [ "$d" -eq 0 ] || fail "--thumbnail 128 $model: $d pixels differ"
done
pass "--thumbnail 128: equal pixel for pixel"

# The label is drawn in each system's own font (FreeType's on Linux, GDI's under wine): only the
# rows of the name may differ.
run_both "$samples" label --label -o OUT "${models[@]}"
label_differing=0
for picture in "$samples"/out-label-linux/*.png; do
    other="$samples/out-label-windows/$(basename "$picture")"
    below=$(pixels_differing "$picture" "$other" | head -n 1)
    outside=$(compare -channel RGBA -metric AE -extract 800x520+0+80 "$picture" "$other" null: 2>&1 || true)
    [ "${outside%%.*}" = 0 ] || fail "--label $(basename "$picture"): $outside pixels differ below the name's rows"
    label_differing=$((label_differing + below))
done
pass "--label: the pictures differ only in the name's rows ($label_differing pixels in all)"

# ---- Without S3TC: the textures decoded -------------------------------------------------------

hide=MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc
(cd "$samples" && env "$hide" timeout 600 "$linux_thumb" -o out-plain-linux-decoded "${models[@]}") 2>"$work/decoded-linux.err" ||
    fail "the Linux thumbnailer without S3TC failed: $(cat "$work/decoded-linux.err")"
(cd "$samples" && env "$hide" timeout 600 "$wine_run" --prefix "$prefix" "$windows_thumb" -o out-plain-windows-decoded "${models[@]}") \
    2>"$work/decoded-windows.err" || fail "the Windows thumbnailer without S3TC failed: $(cat "$work/decoded-windows.err")"
compare_folders "$samples/out-first-frame-linux" "$samples/out-plain-linux-decoded"
exact_linux=$differing
compare_folders "$samples/out-first-frame-linux" "$samples/out-plain-linux-decoded" 0.4%
[ "$differing" -eq 0 ] || fail "Linux without S3TC: $differing pixels differ by more than one step"
compare_folders "$samples/out-first-frame-windows" "$samples/out-plain-windows-decoded"
exact_windows=$differing
compare_folders "$samples/out-first-frame-windows" "$samples/out-plain-windows-decoded" 0.4%
[ "$differing" -eq 0 ] || fail "Windows without S3TC: $differing pixels differ by more than one step"
compare_folders "$samples/out-plain-linux-decoded" "$samples/out-plain-windows-decoded"
[ "$differing" -eq 0 ] || fail "without S3TC, Linux and Windows: $differing pixels differ"
pass "without S3TC: $exact_linux (Linux) and $exact_windows (Windows) pixels a step off the compressed upload's, none more; Linux and Windows equal"

# As on Windows' own OpenGL 1.1 (no S3TC, no texture combine mode): the framed pictures, whose
# model a pass of its own makes opaque there, as the combine mode's, within a step.
gl11=(MESA_GL_VERSION_OVERRIDE=1.1
    "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc -GL_ARB_texture_env_combine -GL_EXT_texture_env_combine")
(cd "$samples" && env "${gl11[@]}" timeout 600 "$wine_run" --prefix "$prefix" "$windows_thumb" --fit --size 256x192 \
    -o out-framed-windows-gl11 "${models[@]}") 2>"$work/gl11.err" ||
    fail "the Windows thumbnailer on OpenGL 1.1 failed: $(tail -n 3 "$work/gl11.err")"
compare_folders "$samples/out-framed-windows" "$samples/out-framed-windows-gl11" 0.4%
[ "$differing" -eq 0 ] || fail "on OpenGL 1.1: $differing pixels of the framed pictures differ by more than one step"
pass "on OpenGL 1.1 (no S3TC, no combine mode): $pictures framed pictures as with them, within a step"

# ---- The hostile content ----------------------------------------------------------------------

# A Windows program gets its arguments in the ANSI code page (1252 under wine), and Windows has no
# file names with control characters, \ * ? " < > | :, or a trailing space or dot: the inputs
# named so cannot even be given to vantorel-thumb.exe as they are. They are run apart, and each
# must be refused as a file that cannot be opened.
hostile=$work/hostile
"$make_hostile" "$hostile" >/dev/null
hostile_models=()
unspellable=()
forbidden='[[:cntrl:]\\*?"<>|:]|[ .]$'
cd "$hostile"
for model in Content/models/*; do
    stem=${model#Content/models/}
    if [[ "$stem" =~ $forbidden ]] ||
        ! printf '%s' "$stem" | iconv -f UTF-8 -t CP1252 >/dev/null 2>&1; then
        unspellable+=("$model")
    else
        hostile_models+=("$model")
    fi
done
cd - >/dev/null
[ "${#hostile_models[@]}" -ge 200 ] || fail "only ${#hostile_models[@]} hostile inputs Windows can name"
run_both "$hostile" hostile -o OUT "${hostile_models[@]}"
run_both "$hostile" hostile-fit-j4 -j 4 --fit --size 64x64 -o OUT "${hostile_models[@]}"
compare_folders "$hostile/out-hostile-linux" "$hostile/out-hostile-windows"
[ "$differing" -eq 0 ] || fail "hostile content: $differing pixels differ over $pictures pictures"
first_frames=$pictures
compare_folders "$hostile/out-hostile-fit-j4-linux" "$hostile/out-hostile-fit-j4-windows"
[ "$differing" -eq 0 ] || fail "hostile content, framed: $differing pixels differ over $pictures pictures"
pass "hostile content: ${#hostile_models[@]} inputs, $first_frames first frames and $pictures framed pictures equal pixel for pixel, exit status $(cat "$work/hostile-linux.status") on both, the same $(wc -l <"$work/hostile-linux.err") lines of messages"

# One thumbnail of every tenth hostile model, as a file manager asks for them.
for ((i = 0; i < ${#hostile_models[@]}; i += 10)); do
    run_both "$hostile" "hostile-thumbnail-$i" --thumbnail 64 "${hostile_models[$i]}" OUT.png
done
pass "hostile content, --thumbnail: the same messages and exit statuses"

run_thumb windows "$hostile" unspellable -o out-unspellable "${unspellable[@]}"
[ "$(cat "$work/unspellable.status")" = 1 ] || fail "the unspellable names: exit status $(cat "$work/unspellable.status"), not 1"
# Each is refused: as a file that cannot be opened, or (a trailing space) as a name that does not
# end in .m3.
refused=$(grep -c -e ': cannot be opened\(: .*\)\?$' -e ": not drawn: a model's file name ends in .m3 (letters in any case)$" \
    "$work/unspellable.err" || true)
[ "$refused" -eq "${#unspellable[@]}" ] ||
    fail "of ${#unspellable[@]} names Windows cannot spell, $refused were refused: $(cat "$work/unspellable.err")"
pass "hostile content: the ${#unspellable[@]} names Windows cannot spell are each refused, exit status 1"
pass "done; wine printed $(wc -l <"$work/wine-noise.txt") lines of its own diagnostics (not the program's) on the way: $(sort -u "$work/wine-noise.txt" | tr '\n' ' ')"
