#!/usr/bin/env bash
# The man pages render without a warning, and each lists exactly the options its program's
# --help lists.
# Usage: man_pages.sh MAN_DIR VANTOREL VANTOREL_CONVERT VANTOREL_THUMB VANTOREL_MAKE_SAMPLES
set -euo pipefail
man_dir=$1
shift
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The options in the tag lines of the OPTIONS section, one per line, sorted.
man_options() {
    sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$1" | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' |
        sed 's/\\-/-/g' | grep -o -- '--*[A-Za-z][-A-Za-z]*' | LC_ALL=C sort -u || true
}
# The options of the help's option lines ("  -o DIR    text"): what stands before the text.
help_options() {
    "$1" --help | grep '^  -' | sed 's/^  \(.*[^ ]\)  .*/\1/' | grep -o -- '--*[A-Za-z][-A-Za-z]*' |
        LC_ALL=C sort -u || true
}

for page in "$man_dir"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): man --warnings says: $warnings"
done

for program in "$@"; do
    name=$(basename "$program")
    page=$man_dir/$name.1
    from_help=$(help_options "$program")
    from_man=$(man_options "$page")
    [ -n "$from_help" ] || fail "$name --help lists no options"
    if [ "$from_help" != "$from_man" ]; then
        fail "$name: the man page's options differ from --help (< --help, > man page):"
        diff <(echo "$from_help") <(echo "$from_man") >&2 || true
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "man pages: no warnings, options as in --help"
