#!/usr/bin/env bash
# vantorel-convert --gltf checked with the tools people open glTF files in:
#   validator  the Khronos glTF validator finds nothing to report in the sample models, the glTF
#              fixtures and every model of the hostile content that converts (there only the
#              non-power-of-two textures may be pointed out: the texture is kept as it is)
#   blender    Blender imports each sample upright (its z is the model's z) with the model's vertex
#              and triangle counts and an image texture on its material
#   assimp     assimp reads each sample with its counts, y up, and its embedded texture
#   f3d        F3D draws the quadrant wall with red at the top left, as the viewer shows it
# Usage: gltf_tools_check.sh CHECK VANTOREL_CONVERT VANTOREL_MAKE_SAMPLES GLTF_CHECK_HELPER \
#        VANTOREL_MAKE_HOSTILE THUMB_VIEWER_CHECK VALIDATOR_FOLDER
set -euo pipefail
check=$1 convert_tool=$2 make_samples=$3 helper=$4 make_hostile=$5 wall_content=$6 validator=$7
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vantorel-gltf-XXXXXX)
started=$SECONDS
viewer_log=""
xvfb_pid=""
. "$here/e2e/screen_checks.sh" # fail, pass, require_tools, start_xvfb, stop_xvfb
trap 'stop_xvfb; rm -rf "$work"' EXIT

samples=(cube sphere torus36 heavy)
convert_samples() {
    "$make_samples" "$work/samples" >/dev/null
    mkdir -p "$work/samples/out"
    "$convert_tool" --gltf -o "$work/samples/out" "$work"/samples/Content/models/*.m3 >"$work/samples.log" ||
        fail "the sample models did not all convert: $(cat "$work/samples.log")"
}

# Whether two lists of numbers agree, each pair within a millionth (relative above 1).
numbers_agree() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        n = split(a, x, " "); m = split(b, y, " ")
        if (n != m) exit 1
        for (i = 1; i <= n; ++i) {
            d = x[i] - y[i]; if (d < 0) d = -d
            s = x[i] < 0 ? -x[i] : x[i]; if (s < 1) s = 1
            if (d > 1e-6 * s) exit 1
        }
    }'
}

case "$check" in
validator)
    require_tools node
    [ -f "$validator/node_modules/gltf-validator/package.json" ] ||
        fail "the glTF validator is not in $validator (scripts/test installs it: see ensure_gltf_validator in scripts/packages.sh)"
    convert_samples
    node "$here/gltf_validate.js" "$validator" "$work/samples/out" >"$work/samples.report" ||
        fail "the validator reports issues in the sample models:
$(cat "$work/samples.report")"
    pass "sample models: $(tail -n 1 "$work/samples.report")"

    "$helper" fixtures "$work/fixtures"
    mkdir -p "$work/fixtures/out"
    # Exit status 1: one fixture has no texture, which is reported.
    "$convert_tool" --gltf -o "$work/fixtures/out" "$work"/fixtures/Content/models/*.m3 >"$work/fixtures.log" 2>&1 || true
    for model in "$work"/fixtures/Content/models/*.m3; do
        name=$(basename "$model" .m3)
        [ -s "$work/fixtures/out/$name.glb" ] || fail "fixture $name was not converted: $(cat "$work/fixtures.log")"
    done
    node "$here/gltf_validate.js" "$validator" "$work/fixtures/out" >"$work/fixtures.report" ||
        fail "the validator reports issues in the fixtures:
$(cat "$work/fixtures.report")"
    pass "fixtures: $(tail -n 1 "$work/fixtures.report")"

    "$make_hostile" "$work/hostile" >/dev/null
    mkdir -p "$work/hostile/out"
    (cd "$work/hostile" && "$convert_tool" --gltf -o out Content/models/* >../hostile.log 2>&1) || true
    converted=$(grep -c '\.glb: [0-9]* vertices' "$work/hostile.log" || true)
    [ "$converted" -ge 100 ] || fail "only $converted hostile models converted (see $work/hostile.log)"
    node "$here/gltf_validate.js" "$validator" --allow IMAGE_NPOT_DIMENSIONS "$work/hostile/out" >"$work/hostile.report" ||
        fail "the validator reports issues in the hostile content's files:
$(grep -B1 -E '^    (error|warning|info)' "$work/hostile.report" | grep -v '(allowed)')"
    pass "hostile content: $(tail -n 1 "$work/hostile.report")"
    ;;

blender)
    require_tools blender
    convert_samples
    # glTF's y up becomes Blender's z up, so Blender's coordinates are the model's own.
    expression='
import sys
import numpy
numpy.bool = bool  # Blender 3.4 glTF importer with numpy 1.24
import bpy
for path in sys.argv[sys.argv.index("--") + 1:]:
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    objects = [o for o in bpy.context.scene.objects if o.type == "MESH"]
    if len(objects) != 1:
        print("RESULT", path, "objects", len(objects))
        continue
    o = objects[0]
    points = [o.matrix_world @ v.co for v in o.data.vertices]
    low = [min(p[k] for p in points) for k in range(3)]
    high = [max(p[k] for p in points) for k in range(3)]
    images = [n.image for m in o.data.materials if m and m.use_nodes for n in m.node_tree.nodes
              if n.type == "TEX_IMAGE" and n.image and n.image.size[0] > 0 and
              any(l.to_node.type == "BSDF_PRINCIPLED" and l.to_socket.name == "Base Color" for l in n.outputs["Color"].links)]
    triangles = all(len(p.vertices) == 3 for p in o.data.polygons)
    print("RESULT", path, len(o.data.vertices), len(o.data.polygons), *("%.9g" % c for c in low + high),
          "triangles" if triangles else "polygons", "image %dx%d" % tuple(images[0].size) if images else "no-image")
'
    files=()
    for name in "${samples[@]}"; do files+=("$work/samples/out/$name.glb"); done
    HOME="$work" blender -b --factory-startup --python-exit-code 1 --python-expr "$expression" -- "${files[@]}" \
        >"$work/blender.log" 2>&1 || fail "Blender failed: $(tail -n 20 "$work/blender.log")"
    for name in "${samples[@]}"; do
        read -r used distinct bounds <<<"$("$helper" expect "$work/samples/Content/models/$name.m3")"
        result=$(grep "^RESULT $work/samples/out/$name.glb " "$work/blender.log" | cut -d' ' -f3-) ||
            fail "$name: Blender printed no result: $(tail -n 20 "$work/blender.log")"
        read -r vertices polygons x0 y0 z0 x1 y1 z1 kind image <<<"$result"
        # Blender keeps the vertices that triangles use and merges repeated triangles.
        [ "$vertices" = "$used" ] || fail "$name: Blender has $vertices vertices, the model's triangles use $used"
        [ "$polygons" = "$distinct" ] || fail "$name: Blender has $polygons faces, the model has $distinct distinct triangles"
        [ "$kind" = triangles ] || fail "$name: Blender made faces that are not triangles"
        numbers_agree "$x0 $y0 $z0 $x1 $y1 $z1" "$bounds" ||
            fail "$name: Blender's bounds $x0 $y0 $z0 .. $x1 $y1 $z1, the model's $bounds (z is up in both)"
        [[ "$image" == image* ]] || fail "$name: no image texture feeds the base colour of Blender's material"
        pass "$name: Blender $vertices vertices, $polygons faces, top at z = $z1, $image"
    done
    ;;

assimp)
    require_tools assimp
    field() { sed -n "s/^$1: *//p" "$work/$name.assimp"; } # a line of assimp's report
    convert_samples
    for name in "${samples[@]}"; do
        assimp info "$work/samples/out/$name.glb" >"$work/$name.assimp" 2>&1 || fail "assimp could not read $name.glb"
        read -r used distinct _ _ _ _ _ top <<<"$("$helper" expect "$work/samples/Content/models/$name.m3")"
        triangles=$(sed -n "s|^.*/$name.glb: [0-9]* vertices, \([0-9]*\) triangles.*|\1|p" "$work/samples.log")
        [ "$(field Vertices)" = "$used" ] || fail "$name: assimp has $(field Vertices) vertices, the model's triangles use $used"
        [ "$(field Faces)" = "$triangles" ] || fail "$name: assimp has $(field Faces) faces, the file $triangles triangles"
        [ "$(field 'Primitive Types')" = triangles ] || fail "$name: assimp reads $(field 'Primitive Types')"
        [ "$(field 'Textures (embed.)')" = 1 ] || fail "$name: assimp finds $(field 'Textures (embed.)') embedded textures"
        grep -A1 '^Texture Refs:' "$work/$name.assimp" | grep -qx "    '\*0'" || fail "$name: the material refers to no embedded texture"
        # y is up in glTF: the highest y is the model's highest z.
        highest=$(sed -n 's/^Maximum point *(\([^ ]*\) \([^ ]*\) .*/\2/p' "$work/$name.assimp")
        numbers_agree "$highest" "$(printf '%.6f' "$top")" || fail "$name: assimp's highest y is $highest, the model's highest z $top"
        pass "$name: assimp $used vertices, $triangles faces, y up to $highest, texture embedded"
    done
    ;;

f3d)
    require_tools f3d Xvfb xwininfo convert
    "$wall_content" content "$work/wall"
    "$convert_tool" --gltf -o "$work" "$work/wall/Content/models/wall.m3" >/dev/null
    start_xvfb
    f3d --output="$work/wall.png" --resolution=400,300 "$work/wall.glb" >"$work/f3d.log" 2>&1 ||
        fail "F3D could not draw wall.glb: $(cat "$work/f3d.log")"
    # The wall is what differs from F3D's plain background; its quadrants are its four quarters.
    read -r w h x y <<<"$(convert "$work/wall.png" -fuzz 5% -trim -format '%w %h %X %Y' info: | tr -d '+')"
    [ "$w" -gt 100 ] && [ "$h" -gt 75 ] || fail "F3D drew no wall to speak of (${w}x$h at $x,$y)"
    colour_at() { # x, y: the dominant colour of the pixel
        convert "$work/wall.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info: |
            awk '{ r = $1; g = $2; b = $3
                   if (r > 2 * g && r > 2 * b) print "red"
                   else if (g > 2 * r && g > 2 * b) print "green"
                   else if (b > 2 * r && b > 2 * g) print "blue"
                   else if (r > 2 * b && g > 2 * b) print "yellow"
                   else print "grey(" r "," g "," b ")" }'
    }
    seen="$(colour_at $((x + w / 4)) $((y + h / 4))) $(colour_at $((x + 3 * w / 4)) $((y + h / 4)))"
    seen="$seen $(colour_at $((x + w / 4)) $((y + 3 * h / 4))) $(colour_at $((x + 3 * w / 4)) $((y + 3 * h / 4)))"
    [ "$seen" = "red green blue yellow" ] ||
        fail "F3D shows the quadrants as $seen (top left, top right, bottom left, bottom right), the viewer red green blue yellow"
    pass "F3D draws the wall upright: $seen"
    ;;

*)
    fail "unknown check $check"
    ;;
esac
