#!/usr/bin/env bash
# The sample content converted with --textured: assimp loads each OBJ with its material and names
# its diffuse texture, ImageMagick finds each PNG equal to its DDS and the corner mark at the top left.
# Usage: convert_samples_textured.sh VANTOREL_CONVERT VANTOREL_MAKE_SAMPLES
set -euo pipefail
convert_tool=$1
make_samples=$2
work=$(mktemp -d /tmp/vantorel-samples-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
# An ImageMagick fx test that the pixel at "x,y" is the corner mark's red.
isRed() { echo "p{$1}.r > 0.75 && p{$1}.g < 0.2 && p{$1}.b < 0.2"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$make_samples" "$work" >/dev/null
mkdir "$work/out"
"$convert_tool" --textured -o "$work/out" "$work"/Content/models/*.m3 >"$work/convert.log"

cd "$work/out"
for name in cube sphere torus36 heavy; do
    for file in "$name.obj" "$name.mtl" "$name.png"; do
        [ -s "$file" ] || fail "$file was not written"
    done
    # assimp lists a material's texture file under "Texture Refs:" once it has found the material.
    assimp info "$name.obj" >"$work/$name.assimp" 2>&1 || fail "assimp could not load $name.obj"
    grep -q "^    '$name' (prop)" "$work/$name.assimp" || fail "assimp found no material $name in $name.obj"
    grep -A1 '^Texture Refs:' "$work/$name.assimp" | grep -qx "    '$name.png'" ||
        fail "assimp reports no diffuse texture $name.png for $name.obj"
    grep -q '(\$tex.file): .* Diffuse\]' "$work/$name.assimp" || fail "assimp shows no diffuse texture slot in $name.obj"

    # Each channel may differ by a level or two between the two decoders; -fuzz 1% allows that much.
    differing=$(compare -metric AE -fuzz 1% "$name.png" "$work/Content/Textures/${name}_diffuse.dds[0]" null: 2>&1) ||
        fail "$name.png differs from its DDS in $differing pixels"
    # The samples' corner mark is a red square (210, 30, 30) at the top left of the picture as
    # stored; turned upside down, it would stand at the bottom left.
    marks=$(convert "$name.png" -format "%[fx:$(isRed 2,2)]%[fx:$(isRed 2,h-3)]" info:)
    [ "$marks" = "10" ] || fail "$name.png: red at the top left and bottom left: $marks (expected 1 and 0)"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "4 sample models converted with their materials and textures"
