#!/usr/bin/env bash
# The browser edition's figures beside the native ones: the page in headless Chromium
# (bench/web_page_bench.js) and, on the same samples, the native converter's heavy OBJ and the
# viewer's heavy frame rate on llvmpipe (bench_frame). Prints the figures: RUNS runs of each timing
# (3 by default), frame rates over 2 s. With "smoke" instead (ctest's web.bench): one run each,
# frame rates over 0.25 s, and it fails unless every figure came out as a number.
# Usage: web_bench.sh SITE CONVERTER MAKE-SAMPLES BENCH-FRAME NODE-MODULES [RUNS | smoke]
set -euo pipefail
site=$(realpath "$1")
converter=$(realpath "$2")
make_samples=$(realpath "$3")
bench_frame=$(realpath "$4")
node_modules=$(realpath "$5")
runs=${6:-3}
rate_seconds=2
smoke=""
if [ "$runs" = smoke ]; then
    smoke=1
    runs=1
    rate_seconds=0.25
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-web-bench.XXXXXX")
server_pid=""
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
"$make_samples" "$work/samples" >/dev/null

# The figures, one a line.
figures() {
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
    for f in vantorel-web.wasm vantorel-web.js; do
        echo "$f: $(stat -c %s "$site/$f") bytes, $(gzip -9 -c "$site/$f" | wc -c) gzipped"
    done
    times=()
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$converter" -o "$work/native" "$work/samples/Content/models/heavy.m3" >/dev/null
        times+=($((($(date +%s%N) - start) / 1000000)))
    done
    echo "native vantorel-convert heavy.m3: ${times[*]} ms"
    (cd "$work/samples" && "$bench_frame" --benchmark_filter='Frame/model:1/normals:0' --benchmark_min_time=$rate_seconds 2>/dev/null |
        awk '/Frame/ { for (i = 1; i <= NF; ++i) if ($i ~ /^fps=/) print "native viewer on llvmpipe, heavy.m3 unlit, normals off: " $i }')

    port=$((20000 + RANDOM % 20000))
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do
        python3 -c "import socket,sys; s=socket.socket(); sys.exit(s.connect_ex(('127.0.0.1', $port)))" 2>/dev/null && break
        sleep 0.1
    done
    unset DISPLAY
    NODE_PATH=$node_modules node "$here/web_page_bench.js" "http://127.0.0.1:$port/" "$work/samples/Content" "$runs" "$rate_seconds"
}

if [ -z "$smoke" ]; then
    figures
    exit 0
fi
figures >"$work/figures.txt"
cat "$work/figures.txt"
# Each figure's line, with a number where the figure goes.
awk '
    /^native vantorel-convert heavy.m3: [0-9]+ ms$/ { seen["convert"] = 1 }
    /^native viewer on llvmpipe, .*fps=[0-9.]+\/s$/ { seen["frame"] = 1 }
    /^page to wasm ready: [0-9]+ ms$/ { seen["ready"] = 1 }
    /^dropped heavy.m3 .*: median [0-9]+ ms/ { seen["drop"] = 1 }
    /^heavy.m3 unlit, normals off: [0-9.]+ fps$/ { seen["off"] = 1 }
    /^heavy.m3 unlit, normals on: [0-9.]+ fps$/ { seen["on"] = 1 }
    /^heavy.obj export .*: median [0-9]+ ms/ { seen["export"] = 1 }
    END { if (length(seen) != 7) { print "FAIL: " length(seen) " of the 7 figures came out"; exit 1 } }' "$work/figures.txt"
