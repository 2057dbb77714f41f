#!/usr/bin/env bash
# The Debian package as a person installs it, and file-manager thumbnails from GNOME's thumbnail
# factory: builds the package with scripts/package, checks it with lintian, installs it with
# apt-get, checks the installed man pages and file type, asks the factory (its bubblewrap
# sandbox included) for the thumbnails of the sample models, the quadrant-texture wall and the
# hostile models, and removes the package and whatever its installation brought in, also when
# a check fails. Needs root (or sudo) and Debian's package tools.
# Usage: desktop_package.sh SOURCE_DIR MAKE_HOSTILE WRITE_QUADRANT_WALL
# With VANTOREL_THUMBNAIL_GRID=FILE.png the sample models' thumbnails are also drawn as a file
# manager's grid into FILE.png.
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "Usage: $0 SOURCE_DIR MAKE_HOSTILE WRITE_QUADRANT_WALL" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)
make_hostile=$(realpath "$2")
write_wall=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-package.XXXXXX")
started=$SECONDS
installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' | awk '$1 == "ii" { print $2 }' | LC_ALL=C sort
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() {
    printf 'ok   %3d s  %s\n' $((SECONDS - started)) "$*"
}

# shellcheck source=../../scripts/packages.sh
. "$source_dir/scripts/packages.sh"
ensure_packages $VANTOREL_PACKAGES_PACKAGE $VANTOREL_PACKAGES_DESKTOP imagemagick
if dpkg-query -W -f='${Status}' vantorel 2>/dev/null | grep -q "install ok installed"; then
    fail "the vantorel package is installed already; this test installs its own and removes it again (apt-get remove vantorel first)"
fi

before=$(installed_packages)
installed=no
cleanup() {
    local status=$?
    if [ "$installed" = yes ]; then
        local added
        added=$(LC_ALL=C comm -13 <(echo "$before") <(installed_packages))
        # shellcheck disable=SC2086
        if ! apt_get_waiting "$work/remove.log" purge $added; then
            echo "FAIL: could not remove $added (see $work/remove.log)" >&2
            status=1
        elif [ "$(installed_packages)" != "$before" ]; then
            echo "FAIL: the installed packages differ from those before the test" >&2
            status=1
        elif [ -e /usr/bin/vantorel-thumb ] || [ -e /usr/share/thumbnailers/vantorel.thumbnailer ] ||
            [ -e /usr/share/mime/packages/vantorel.xml ] || grep -q 'model/x-m3' /usr/share/mime/globs2 ||
            [ -e /usr/share/applications/vantorel.desktop ] || [ -e /usr/share/icons/hicolor/scalable/apps/vantorel.svg ]; then
            echo "FAIL: files of the package, or its file type, are left after its removal" >&2
            status=1
        else
            printf 'ok   %3d s  removed again: %s\n' $((SECONDS - started)) "$(echo $added)"
        fi
    fi
    if [ "$status" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "(the test's files are kept in $work)" >&2
    fi
    exit "$status"
}
trap cleanup EXIT

# ---- The package, as scripts/package writes it
"$source_dir/scripts/package" "$work/deb" >"$work/package.log" 2>&1 || { tail -n 30 "$work/package.log" >&2; fail "scripts/package failed"; }
deb=$(ls "$work"/deb/vantorel_*_amd64.deb)
pass "scripts/package wrote $(basename "$deb"), $(stat -c %s "$deb") bytes"

lintian --display-info "$deb" >"$work/lintian.log" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/     lintian: /' || true
if grep -E '^[EW]: ' "$work/lintian.log" >&2; then
    fail "lintian reports errors or warnings"
fi
pass "lintian: no errors, no warnings ($(grep -c '^I: ' "$work/lintian.log" || true) informational tags)"

installed=yes
apt_get_waiting "$work/install.log" install "$deb" || { cat "$work/install.log" >&2; fail "apt-get install $deb failed"; }
pass "installed with apt-get: $(dpkg-query -W -f='${Package} ${Version}' vantorel)"

# ---- Man pages and the file type, as installed
for program in vantorel vantorel-convert vantorel-thumb vantorel-make-samples; do
    page=$(man -w "$program") || fail "man finds no page for $program"
    [ "$page" = "/usr/share/man/man1/$program.1.gz" ] || fail "man finds $page for $program"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -Tutf8 -Z "$program" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $program: $warnings"
done
pass "man pages found by name, rendered without warnings"

mkdir -p "$work/types"
for name in cube.m3 HEAVY.M3; do
    printf 'any bytes' >"$work/types/$name"
    for desktop in GNOME ""; do
        type=$(env -i PATH=/usr/bin:/bin HOME="$work" XDG_CURRENT_DESKTOP="$desktop" xdg-mime query filetype "$work/types/$name")
        [ "$type" = model/x-m3 ] || fail "xdg-mime query filetype $name (desktop '${desktop:-generic}') says '$type'"
    done
done
pass "xdg-mime query filetype: model/x-m3 for cube.m3 and HEAVY.M3 (through gio and File::MimeInfo)"

# The desktop entry, as installed: the program a file manager offers for the type.
opener=$(env -i PATH=/usr/bin:/bin HOME="$work" gio mime model/x-m3 2>&1)
echo "$opener" | grep -q 'Default application for .model/x-m3.: vantorel.desktop' ||
    fail "gio mime model/x-m3 does not name vantorel.desktop: $opener"
[ "$(env -i PATH=/usr/bin:/bin HOME="$work" xdg-mime query default model/x-m3)" = vantorel.desktop ] ||
    fail "xdg-mime query default model/x-m3 does not name vantorel.desktop"
pass "gio mime and xdg-mime name the installed vantorel.desktop for model/x-m3"

# ---- Thumbnails from the factory, each against vantorel-thumb run directly
# Writes the factory's answers for the files named to work/NAME/N.png and work/NAME.txt.
factory() {
    local name=$1
    shift
    mkdir -p "$work/$name" "$work/home-$name"
    env -i PATH=/usr/bin:/bin HOME="$work/home-$name" LANG=C.UTF-8 /usr/bin/python3 "$here/thumbnail_factory.py" \
        "$work/$name" "$@" >"$work/$name.txt" 2>"$work/$name.err" || { cat "$work/$name.err" >&2; fail "the factory's client ended with status $? (60 s per thumbnail)"; }
}
# direct INPUT OUTPUT: vantorel-thumb as the thumbnailer entry runs it, outside the sandbox.
direct() {
    timeout 60 /usr/bin/vantorel-thumb --thumbnail 256 "$1" "$2" 2>/dev/null
}
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
# pixel PICTURE X Y: "r,g,b,a" with a from 0 to 255.
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)],%[fx:int(255*p{$2,$3}.a)]" info:
}
# drawn_box PICTURE: "WIDTH HEIGHT X Y" of the pixels that are not transparent.
drawn_box() {
    convert "$1" -alpha extract -format '%@' info: | sed 's/[x+]/ /g'
}

vantorel-make-samples "$work/samples" >/dev/null
"$write_wall" "$work/samples"
models=("$work"/samples/Content/models/*.m3)
mkdir -p "$work/lone" "$work/direct" "$work/textured"
for model in "${models[@]}"; do
    name=$(basename "$model" .m3)
    cp "$model" "$work/lone/"
    direct "$work/lone/$name.m3" "$work/direct/$name.png" || fail "vantorel-thumb --thumbnail failed for $name.m3 alone"
    direct "$model" "$work/textured/$name.png" || fail "vantorel-thumb --thumbnail failed for $name.m3 beside its texture"
done
factory_started=$SECONDS
factory samples-factory "${models[@]}"
factory_seconds=$((SECONDS - factory_started))
for i in "${!models[@]}"; do
    name=$(basename "${models[$i]}" .m3)
    read -r number answer width height alpha <<<"$(sed -n "$((i + 1))p" "$work/samples-factory.txt")"
    [ "$number $answer" = "$i ok" ] || fail "$name.m3: the factory answers '$(sed -n "$((i + 1))p" "$work/samples-factory.txt")'"
    [ "$width x $height, alpha $alpha" = "256 x 256, alpha 1" ] || fail "$name.m3: the factory's picture is $width x $height, alpha $alpha"
    picture=$work/samples-factory/$i.png
    for corner in "0 0" "255 0" "0 255" "255 255"; do
        # shellcheck disable=SC2086
        [ "$(pixel "$picture" $corner)" = "0,0,0,0" ] || fail "$name.m3: corner $corner is $(pixel "$picture" $corner), not transparent"
    done
    read -r w h x y <<<"$(drawn_box "$picture")"
    # The box is centred, not the drawn pixels (a tilted knot is not symmetric in its box).
    if [ "$w" -lt 160 ] && [ "$h" -lt 160 ]; then
        fail "$name.m3: the drawn part, $w x $h at $x,$y, does not fill the picture"
    fi
    # The sandbox holds the model file alone: the factory's picture is the one drawn without
    # the texture beside the model, and not the textured one.
    [ "$(differing_pixels "$picture" "$work/direct/$name.png")" = 0 ] ||
        fail "$name.m3: the factory's thumbnail differs from vantorel-thumb's of the model alone in $(differing_pixels "$picture" "$work/direct/$name.png") pixels"
    [ "$(differing_pixels "$picture" "$work/textured/$name.png")" != 0 ] ||
        fail "$name.m3: the factory's thumbnail shows the texture beside the model: the sandbox let it through"
done
pass "factory: ${#models[@]} thumbnails at 256 x 256 in $factory_seconds s, framed on transparent, drawn as vantorel-thumb draws the model alone"

# The quadrant wall: lit grey through the factory; its texture's four colours, in their places,
# where vantorel-thumb can read the texture. The thumbnail's three-quarter view turns the wall,
# so each colour is looked for where the textured picture shows it: the middle of its pixels.
wall=$(printf '%s\n' "${models[@]}" | grep -n '/quadrant\.m3$' | cut -d: -f1)
expected=("FF0000FF" "00FF00FF" "0000FFFF" "FFFF00FF") # top left, top right, bottom left, bottom right
declare -a qx qy
for q in 0 1 2 3; do
    read -r count qx[q] qy[q] <<<"$(convert "$work/textured/quadrant.png" txt:- |
        awk -v colour="#${expected[$q]}" '$3 == colour { split($1, at, /[,:]/); n++; x += at[1]; y += at[2] }
                                          END { if (n) printf "%d %d %d\n", n, x / n, y / n; else print 0 }')"
    [ "$count" -gt 100 ] || fail "quadrant.m3 beside its texture: quadrant $q's colour #${expected[$q]} shows in $count pixels"
    seen=$(pixel "$work/samples-factory/$((wall - 1)).png" "${qx[q]}" "${qy[q]}")
    IFS=, read -r r g b a <<<"$seen"
    { [ "$r" = "$g" ] && [ "$g" = "$b" ] && [ "$a" = 255 ] && [ "$r" -gt 20 ] && [ "$r" -lt 250 ]; } ||
        fail "quadrant.m3 through the factory: quadrant $q at ${qx[q]},${qy[q]} is $seen, not lit grey"
done
# In their places: the left ones left of the right ones, the top ones above the bottom ones.
{ [ "${qx[0]}" -lt "${qx[1]}" ] && [ "${qx[2]}" -lt "${qx[3]}" ] && [ "${qy[0]}" -lt "${qy[2]}" ] &&
    [ "${qy[1]}" -lt "${qy[3]}" ]; } ||
    fail "quadrant.m3 beside its texture: the colours' middles $(for q in 0 1 2 3; do printf '%s,%s ' "${qx[q]}" "${qy[q]}"; done)are not in their places"
pass "quadrant wall: lit grey through the factory (the texture is outside its sandbox), the texture's colours in place beside it"

if [ -n "${VANTOREL_THUMBNAIL_GRID:-}" ]; then
    labels=()
    for i in "${!models[@]}"; do
        case $(basename "${models[$i]}") in quadrant.m3) continue ;; esac
        labels+=(-label "$(basename "${models[$i]}")" "$work/samples-factory/$i.png")
    done
    montage -background '#f6f5f4' -fill '#2e3436' -font Liberation-Sans -pointsize 15 "${labels[@]}" \
        -tile x1 -geometry 256x256+18+12 -depth 8 "$VANTOREL_THUMBNAIL_GRID"
    pass "grid of the sample thumbnails: $VANTOREL_THUMBNAIL_GRID"
fi

# ---- Hostile models: the factory fails exactly where vantorel-thumb does, and never hangs. The
# tex_* models are sound ones beside damaged textures, which the sandbox does not let through.
# A file that gio's sniffing does not take for an M3 model (an empty one is text/plain) is
# refused before any thumbnailer runs: no picture either.
"$make_hostile" "$work/hostile" >/dev/null
mkdir -p "$work/hostile-lone" "$work/hostile-direct"
hostile=()
while IFS= read -r -d '' model; do
    n=${#hostile[@]}
    hostile+=("$model")
    cp "$model" "$work/hostile-lone/$n.m3"
done < <(find "$work/hostile/Content/models" -maxdepth 1 -type f -iname '*.m3' ! -name 'tex_*' -print0 | LC_ALL=C sort -z)
# vantorel-thumb alone on the other core, while the factory works through the same files.
(
    for n in "${!hostile[@]}"; do
        status=0
        direct "$work/hostile-lone/$n.m3" "$work/hostile-direct/$n.png" || status=$?
        echo "$status" >"$work/hostile-direct/$n.status"
    done
) &
direct_pid=$!
factory hostile-factory "${hostile[@]}"
wait "$direct_pid"
refused=0
drawn=0
for n in "${!hostile[@]}"; do
    line=$(sed -n "$((n + 1))p" "$work/hostile-factory.txt")
    name=$(basename "${hostile[$n]}")
    status=$(cat "$work/hostile-direct/$n.status")
    if [ "$status" -eq 0 ]; then
        [ "${line#* }" = "ok 256 256 1" ] || fail "hostile $name: vantorel-thumb draws it, the factory answers '$line'"
        [ "$(differing_pixels "$work/hostile-factory/$n.png" "$work/hostile-direct/$n.png")" = 0 ] || fail "hostile $name: the factory's picture differs"
        drawn=$((drawn + 1))
    else
        [ "$status" -ne 124 ] || fail "hostile $name: vantorel-thumb did not end within 60 s"
        case $line in "$n failed "* | "$n refused "*) ;; *) fail "hostile $name: vantorel-thumb gives no picture, the factory answers '$line'" ;; esac
        refused=$((refused + 1))
    fi
done
case " ${hostile[*]} " in *"/cut_at_"*) ;; *) fail "the hostile folder has no cut models" ;; esac
for n in "${!hostile[@]}"; do
    case $(basename "${hostile[$n]}") in
    cut_at_*) grep -q -E "^$n (failed|refused) " "$work/hostile-factory.txt" || fail "hostile $(basename "${hostile[$n]}"): the factory gave a picture" ;;
    esac
done
pass "hostile models: ${#hostile[@]} asked, $refused without a picture ($(grep -c ' refused ' "$work/hostile-factory.txt" || true) of them refused by type), $drawn with one, as vantorel-thumb alone"
