#!/usr/bin/env bash
# The browser build's converter core, run by node, against the desktop converter: over the samples
# and the hostile models, in every mode (OBJ, textured OBJ, GLB), the same files byte for byte, the
# same messages and the same exit status.
# Usage: convert_node.sh WASM-CONVERTER.js CONVERTER MAKE-SAMPLES MAKE-HOSTILE
set -euo pipefail
if [ $# -ne 4 ]; then
    echo "Usage: $0 WASM-CONVERTER.js CONVERTER MAKE-SAMPLES MAKE-HOSTILE" >&2
    exit 2
fi
wasm=$(realpath "$1")
native=$(realpath "$2")
make_samples=$(realpath "$3")
make_hostile=$(realpath "$4")

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-web-convert.XXXXXX")
cleanup() {
    local status=$?
    if [ "$status" -eq 0 ]; then
        chmod -R u+w "$work" 2>/dev/null || true
        rm -rf "$work"
    else
        echo "The inputs and outputs are kept in $work" >&2
    fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cd "$work"
"$make_samples" samples >/dev/null || fail "vantorel-make-samples failed"
"$make_hostile" hostile >/dev/null || fail "vantorel-make-hostile failed"
# Node hands emscripten file names as UTF-8 text, so a name that is not UTF-8 cannot be read back
# under its own bytes there; the browser's files always have Unicode names. Those are left out.
left_out=0
while IFS= read -r -d '' path; do
    if ! iconv -f UTF-8 -t UTF-8 <<<"$path" >/dev/null 2>&1; then
        rm -f -- "$path"
        left_out=$((left_out + 1))
    fi
done < <(find hostile -print0)
[ "$left_out" -le 2 ] || fail "$left_out hostile names are not UTF-8 (expected at most 2)"

compared=0
for mode in plain --textured --gltf; do
    options=(-r)
    [ "$mode" = plain ] || options+=("$mode")
    for side in native wasm; do
        mkdir -p "$side"
        status=0
        if [ "$side" = native ]; then
            (cd "$side" && "$native" "${options[@]}" -o out-$mode ../samples/Content/models ../hostile/Content/models \
                >../$side-$mode.out 2>../$side-$mode.err) || status=$?
        else
            (cd "$side" && timeout 300 node --no-experimental-fetch "$wasm" "${options[@]}" -o out-$mode \
                ../samples/Content/models ../hostile/Content/models >../$side-$mode.out 2>../$side-$mode.err) || status=$?
        fi
        echo "$status" >"$side-$mode.status"
    done
    cmp -s native-$mode.status wasm-$mode.status ||
        fail "$mode: exit status $(cat native-$mode.status) natively, $(cat wasm-$mode.status) in wasm"
    diff -u native-$mode.out wasm-$mode.out >/dev/null || { diff -u native-$mode.out wasm-$mode.out | head -20 >&2; fail "$mode: standard output differs"; }
    # The system's reasons come from each C library's own words: musl's where glibc's differ are mapped.
    sed -i -e 's/: Filename too long/: File name too long/' -e 's/: Symbolic link loop/: Too many levels of symbolic links/' wasm-$mode.err
    diff -u native-$mode.err wasm-$mode.err >/dev/null || { diff -u native-$mode.err wasm-$mode.err | head -20 >&2; fail "$mode: standard error differs"; }
    diff -r native/out-$mode wasm/out-$mode >&2 || fail "$mode: the written files differ"
    files=$(find native/out-$mode -type f | wc -l)
    # The samples and the hostile files that are M3 models at all give some 200 files or more in each mode.
    [ "$files" -gt 150 ] || fail "$mode: only $files files written"
    compared=$((compared + files))
    echo "ok   $mode: $files files identical, same messages, exit status $(cat native-$mode.status)"
done
echo "$compared files compared ($left_out hostile names that are not UTF-8 left out)"
