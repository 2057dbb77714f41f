#!/usr/bin/env bash
# The M3 file type from packaging/vantorel.xml, in a private data folder: shared-mime-info takes
# it, and gio, xdg-mime (through gio and through File::MimeInfo) name *.m3 files model/x-m3
# whatever their case, and nothing else.
# Usage: mime_type.sh MIME_XML
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$work/data/mime/packages" "$work/files" "$work/home"
cp "$1" "$work/data/mime/packages/"
update-mime-database "$work/data/mime" 2>"$work/update.err" || { cat "$work/update.err" >&2; fail "update-mime-database refused the file"; exit 1; }
# The file type is known only from the private folder: not installed on this machine.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share
for name in cube.m3 CUBE.M3 Cube.M3 cube.m3u cube.m3.txt m3; do
    printf 'not looked at' >"$work/files/$name"
done
for name in cube.m3 CUBE.M3 Cube.M3 cube.m3u cube.m3.txt m3; do
    case $name in
    *.m3 | *.M3) want=model/x-m3 ;;
    *) want=other ;;
    esac
    by_gio=$(gio info -a standard::content-type "$work/files/$name" | sed -n 's/^ *standard::content-type: //p')
    by_gnome=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/files/$name")
    by_generic=$(XDG_CURRENT_DESKTOP= xdg-mime query filetype "$work/files/$name")
    for answer in "gio:$by_gio" "xdg-mime (GNOME):$by_gnome" "xdg-mime (generic):$by_generic"; do
        got=${answer##*:}
        if [ "$want" = model/x-m3 ] && [ "$got" != model/x-m3 ]; then
            fail "${answer%:*} says $name is '$got', not model/x-m3"
        elif [ "$want" = other ] && [ "$got" = model/x-m3 ]; then
            fail "${answer%:*} says $name is model/x-m3"
        fi
    done
done
comment=$(/usr/bin/python3 -c 'import gi; gi.require_version("Gio", "2.0"); from gi.repository import Gio; print(Gio.content_type_get_description("model/x-m3"))')
[ "$comment" = "M3 3D model" ] || fail "the type's description is '$comment'"
[ "$failures" -eq 0 ] || exit 1
echo "file type: *.m3 in any case is model/x-m3 ($comment)"
