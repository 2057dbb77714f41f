#!/usr/bin/env bash
# Every shell script under tests/ and fuzz/ runs in the suite: a CMake file of the tree names it
# (as a test's command), or a script that runs is sourcing it. A script that nothing names is a
# test that never runs.
# Usage: scripts_registered.sh SOURCE-DIR
set -euo pipefail
cd "$1"
cmake_files=$(find . -path ./build -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print)
mapfile -t scripts < <(find tests fuzz -name '*.sh' -type f | sort)

declare -A runs=()
for script in "${scripts[@]}"; do
    # A test's command names the script by its path below the CMake file's folder.
    base=${script#*/}
    if grep -qF "/$base" $cmake_files; then
        runs[$script]=1
    fi
done
# Scripts sourced (". FILE" or "source FILE") by a script that runs, until nothing new is found.
grown=1
while [ "$grown" -eq 1 ]; do
    grown=0
    for script in "${scripts[@]}"; do
        [ -n "${runs[$script]:-}" ] && continue
        name=$(basename "$script")
        for runner in "${!runs[@]}"; do
            if grep -qE "^[[:space:]]*(\.|source)[[:space:]].*[/\"]$name\"?([[:space:]]|$)" "$runner"; then
                runs[$script]=1
                grown=1
                break
            fi
        done
    done
done

status=0
for script in "${scripts[@]}"; do
    if [ -z "${runs[$script]:-}" ]; then
        echo "FAIL: $script is named by no CMake file and sourced by no script that runs"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASS: ${#scripts[@]} scripts under tests/ and fuzz/ run in the suite"
exit "$status"
