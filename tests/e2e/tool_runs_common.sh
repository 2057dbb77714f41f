# What the tests of stopped, starved and concurrent runs share, sourced by each after `set -euo
# pipefail`: their three arguments (CONVERTER THUMBNAILER MAKE-SAMPLES), a work folder removed
# after a pass and kept after a failure, fail, the sample models, and one run's command line.
if [ $# -ne 3 ]; then
    echo "Usage: $0 CONVERTER THUMBNAILER MAKE-SAMPLES" >&2
    exit 2
fi
converter=$(realpath "$1")
thumbnailer=$(realpath "$2")
make_samples=$(realpath "$3")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Memory the GL driver (OSMesa) and fontconfig keep for the process is not the programs' leak.
export LSAN_OPTIONS="suppressions=$(realpath "$(dirname "$0")/../lsan_suppressions.txt"):print_suppressions=0"

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-$(basename "$0" .sh).XXXXXX")
started=$SECONDS
# Commands a test adds to run on exit (a background process to end).
on_exit=()
cleanup() {
    local status=$?
    local command
    for command in "${on_exit[@]}"; do eval "$command" || true; done
    if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "The runs are kept in $work" >&2; fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$make_samples" "$work/samples" >/dev/null || fail "vantorel-make-samples failed"
models="$work/samples/Content/models"
cores=$(nproc)
[ "$cores" -ge 2 ] || cores=2 # so that files are still done side by side

# command_for KIND MODE JOBS OUT: one run's command line into the array run; KIND is convert
# (MODE plain, --textured or --gltf) or thumb (the thumbnailer's pictures, MODE unused).
command_for() {
    local kind=$1 mode=$2 jobs=$3 out=$4
    if [ "$kind" = thumb ]; then
        run=("$thumbnailer" -j "$jobs" -o "$out" "$models")
    elif [ "$mode" = plain ]; then
        run=("$converter" -j "$jobs" -o "$out" "$models")
    else
        run=("$converter" "$mode" -j "$jobs" -o "$out" "$models")
    fi
}

# Fails when a temporary file of the programs is anywhere under folder.
no_temporary_files() {
    local folder=$1 what=$2 debris
    debris=$(find "$folder" -name '.vantorel-*' -print 2>/dev/null)
    [ -z "$debris" ] || fail "$what: temporary files left: $debris"
}
