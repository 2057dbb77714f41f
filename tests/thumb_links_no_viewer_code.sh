#!/usr/bin/env bash
# The thumbnailer draws with the renderer alone: it carries neither the viewer's model catalogue
# and given paths nor the OBJ export, which only the viewer and the converter call.
# Usage: thumb_links_no_viewer_code.sh VANTOREL_THUMB
set -euo pipefail
symbols=$(nm -C "$1")
# The symbols are there to be looked at: the frame it draws with is one of them.
grep -q 'drawFrame(' <<<"$symbols" || { echo "FAIL: no drawFrame in $1's symbols"; exit 1; }
status=0
for symbol in scanModelFolder readGivenModels attachGivenTextures Mesh::loadMesh Mesh::exportMeshAsObj writeObj; do
    if grep -qF "$symbol" <<<"$symbols"; then
        echo "FAIL: $(basename "$1") links $symbol"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASS: $(basename "$1") links no catalogue and no OBJ writer"
exit "$status"
