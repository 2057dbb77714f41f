#!/usr/bin/env bash
# cmake --install: exactly the programs, man pages, file type, thumbnailer entry, desktop entry and
# icon, README and licence in their GNU folders; no program with an RPATH or the build folder's path in it, and a
# thumbnailer entry that runs an installed program.
# Usage: install_layout.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >"$stage.log" 2>&1 || { cat "$stage.log" >&2; fail "cmake --install failed"; }
rm -f "$stage.log"
expected="usr/bin/vantorel
usr/bin/vantorel-convert
usr/bin/vantorel-make-samples
usr/bin/vantorel-thumb
usr/share/applications/vantorel.desktop
usr/share/doc/vantorel/LICENSE
usr/share/doc/vantorel/README.md
usr/share/icons/hicolor/scalable/apps/vantorel.svg
usr/share/man/man1/vantorel-convert.1
usr/share/man/man1/vantorel-make-samples.1
usr/share/man/man1/vantorel-thumb.1
usr/share/man/man1/vantorel.1
usr/share/mime/packages/vantorel.xml
usr/share/thumbnailers/vantorel.thumbnailer"
actual=$(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
diff -u <(echo "$expected") <(echo "$actual") >&2 || fail "installed files differ from the list (- expected, + installed)"

for program in "$stage"/usr/bin/*; do
    [ -x "$program" ] || fail "$program is not executable"
    if readelf -d "$program" | grep -E 'RPATH|RUNPATH' >&2; then
        fail "$program has a run-time library path"
    fi
    if grep -q -F "$build" "$program"; then
        fail "$program holds the build folder's path $build"
    fi
done

entry=$stage/usr/share/thumbnailers/vantorel.thumbnailer
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
try_program=$(sed -n 's/^TryExec=//p' "$entry")
[ -x "$stage/usr/bin/$exec_program" ] || fail "the thumbnailer runs $exec_program, which is not installed"
[ "$try_program" = "$exec_program" ] || fail "TryExec ($try_program) is not the program Exec runs ($exec_program)"
grep -qx 'MimeType=model/x-m3;' "$entry" || fail "the thumbnailer entry is not for model/x-m3"
echo "installed: $(echo "$actual" | wc -l) files, as listed"
