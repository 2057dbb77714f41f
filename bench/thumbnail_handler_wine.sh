#!/usr/bin/env bash
# The Explorer thumbnail handler's time per thumbnail under wine, beside vantorel-thumb.exe
# --thumbnail run directly: the installer put into a scratch wine prefix, then COUNT thumbnails
# of a sample model asked of the handler in one process (as Explorer asks, shell_thumbnail_client)
# and COUNT runs of vantorel-thumb.exe, each a process of its own, on an Xvfb display.
# Usage: bench/thumbnail_handler_wine.sh SETUP.exe SHELL-THUMBNAIL-CLIENT.exe [COUNT] [MODEL]
#   (from a Windows build: build/windows/vantorel-windows-setup.exe build/windows/tests/shell_thumbnail_client.exe)
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "Usage: $0 SETUP.exe SHELL-THUMBNAIL-CLIENT.exe [COUNT] [MODEL]" >&2
    exit 2
fi
setup=$(realpath "$1")
client=$(realpath "$2")
count=${3:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
wine_run=$here/scripts/wine-run

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-handler-bench.XXXXXX")
prefix=$work/prefix
xvfb_pid=""
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$wine_run" --prefix "$prefix" "$setup" /S
WINEPREFIX=$prefix wineserver -w
install_dir="$prefix/drive_c/Program Files/Vantorel"
model=${4:-$install_dir/Content/models/torus36.m3}
mkdir -p "$work/models" "$work/out"
cp "$model" "$work/models/model.m3"
windows_model=$(WINEPREFIX=$prefix winepath -w "$work/models/model.m3" | tr -d '\r')
windows_out=$(WINEPREFIX=$prefix winepath -w "$work/out" | tr -d '\r')

for n in $(seq $((300 + RANDOM % 200)) 520); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    kill -0 "$xvfb_pid" 2>/dev/null && export DISPLAY=":$n" && break
done
[ -n "${DISPLAY:-}" ] || { echo "Xvfb did not start" >&2; exit 1; }

# One warm-up of each, then the timed runs.
"$wine_run" --prefix "$prefix" "$client" 256 "$windows_out" "$windows_model" >/dev/null
"$wine_run" --prefix "$prefix" "$install_dir/vantorel-thumb.exe" --thumbnail 256 "$windows_model" "$windows_out\\direct.png"
models=()
for _ in $(seq "$count"); do models+=("$windows_model"); done
started=$(date +%s.%N)
"$wine_run" --prefix "$prefix" "$client" 256 "$windows_out" "${models[@]}" >"$work/client.out"
handler=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
[ "$(grep -c ': 256 256 argb' "$work/client.out")" -eq "$count" ] || { echo "the handler refused a thumbnail" >&2; exit 1; }
started=$(date +%s.%N)
for _ in $(seq "$count"); do
    "$wine_run" --prefix "$prefix" "$install_dir/vantorel-thumb.exe" --thumbnail 256 "$windows_model" "$windows_out\\direct.png" 2>/dev/null
done
direct=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
awk -v h="$handler" -v d="$direct" -v n="$count" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
    printf "handler (one client process, %d thumbnails): %.0f ms per thumbnail\n", n, h * 1000 / n
    printf "vantorel-thumb.exe --thumbnail run directly (%d processes): %.0f ms per thumbnail\n", n, d * 1000 / n
    printf "ratio handler / direct: %.2f (load average %s)\n", h / d, load
}'
