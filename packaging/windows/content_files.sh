#!/usr/bin/env bash
# Writes the uninstaller's list of the sample content it removes, as NSIS lines: each file the
# installer puts under Content, the viewer's export of each sample model, then each folder
# (deepest first, removed only when empty, so that files a user added stay).
# Usage: content_files.sh STAGE OUTPUT   (STAGE holds the Content folder the installer packs)
set -euo pipefail
stage=$1
output=$2
cd "$stage"
{
    find Content -type f | LC_ALL=C sort | sed 's|/|\\|g; s|^|    Delete "$INSTDIR\\|; s|$|"|'
    find Content/models -maxdepth 1 -type f -name '*.m3' -printf '%f\n' | LC_ALL=C sort |
        sed 's|\.m3$||; s|^|    Delete "$INSTDIR\\Content\\Export\\|; s|$|.obj"|'
    find Content -type d | LC_ALL=C sort -r | sed 's|/|\\|g; s|^|    RMDir "$INSTDIR\\|; s|$|"|'
} >"$output.new"
mv "$output.new" "$output"
