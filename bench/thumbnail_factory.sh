#!/usr/bin/env bash
# Time per 256-pixel thumbnail through GNOME's thumbnail factory (its bubblewrap sandbox
# included) against the installed vantorel-thumb --thumbnail run directly, whole processes side
# by side, over COPIES copies of each sample model (default 10). Needs the package installed
# (scripts/package, then apt-get install ./build/deb/vantorel_*.deb).
# Usage: bench/thumbnail_factory.sh [COPIES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
copies=${1:-10}
command -v vantorel-thumb >/dev/null && [ -e /usr/share/thumbnailers/vantorel.thumbnailer ] || {
    echo "the vantorel package is not installed" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vantorel-make-samples "$work/samples" >/dev/null
mkdir -p "$work/models" "$work/factory" "$work/direct" "$work/home"
for i in $(seq "$copies"); do
    for model in "$work"/samples/Content/models/*.m3; do
        cp "$model" "$work/models/$(basename "$model" .m3)-$i.m3"
    done
done
models=("$work"/models/*.m3)
now() { date +%s.%N; }

started=$(now)
env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 /usr/bin/python3 "$here/../tests/install/thumbnail_factory.py" \
    "$work/factory" "${models[@]}" >"$work/factory.txt"
factory=$(awk -v a="$(now)" -v b="$started" 'BEGIN { print a - b }')
made=$(grep -c ' ok 256 256 ' "$work/factory.txt" || true)
[ "$made" -eq "${#models[@]}" ] || { echo "the factory made $made of ${#models[@]} thumbnails" >&2; exit 1; }

started=$(now)
for model in "${models[@]}"; do
    vantorel-thumb --thumbnail 256 "$model" "$work/direct/$(basename "$model" .m3).png" 2>/dev/null
done
direct=$(awk -v a="$(now)" -v b="$started" 'BEGIN { print a - b }')

awk -v n="${#models[@]}" -v copies="$copies" -v factory="$factory" -v direct="$direct" 'BEGIN {
    printf "thumbnails: %d (%d copies of %d sample models), 256 x 256\n", n, copies, n / copies
    printf "factory (one client process, sandboxed runs): %6.3f s, %4.0f ms per thumbnail\n", factory, factory * 1000 / n
    printf "vantorel-thumb --thumbnail, a process each:   %6.3f s, %4.0f ms per thumbnail\n", direct, direct * 1000 / n
    printf "factory / direct: %.2f\n", factory / direct
}'
