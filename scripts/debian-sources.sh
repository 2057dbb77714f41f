# Shared by the scripts that build libraries from Debian's source packages (scripts/windows-libs,
# scripts/build-web): the source package behind a binary package, and the sources fetched through
# apt with a sources file and package lists of the build's own (a deb-src entry of the machine's
# release suite), never the system's lists.
# Usage: sources_tool=NAME; libs=FOLDER; . scripts/debian-sources.sh; prepare_debian_sources;
#        version=$(fetch SOURCE VERSION); folder=$(unpack SOURCE "$version")
# Uses $libs/apt, $libs/downloads and $libs/src; messages start with "$sources_tool:".

# The source package and version behind each library the Linux build links.
source_of() { # binary package
    dpkg-query -W -f='${source:Package} ${source:Version}' "$1" 2>/dev/null ||
        { echo "$sources_tool: $1 is not installed" >&2; exit 1; }
}

# The machine's Debian mirror and release suite (from its deb822 sources, Debian 12's layout, or a
# one-line sources.list), and the build's own lists of that suite's sources.
prepare_debian_sources() {
    . /etc/os-release
    suite=$VERSION_CODENAME
    mirror=""
    keyring=""
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        found=$(awk -v suite="$suite" '
            function flush() { if (uris != "" && (" " suites " ") ~ (" " suite " ")) { print uris "|" signed; exit } uris = ""; suites = ""; signed = "" }
            /^[ \t]*$/ { flush(); next }
            tolower($1) == "uris:" { uris = $2 }
            tolower($1) == "suites:" { $1 = ""; suites = $0 }
            tolower($1) == "signed-by:" { signed = $2 }
            END { flush() }' "$file")
        if [ -n "$found" ]; then
            mirror=${found%%|*}
            keyring=${found#*|}
            break
        fi
    done
    if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
        mirror=$(awk -v suite="$suite" '$1 == "deb" && $0 !~ /\[/ && $3 == suite { print $2; exit }' /etc/apt/sources.list)
    fi
    [ -n "$mirror" ] || { echo "$sources_tool: no package source of the release $suite on this machine" >&2; exit 1; }

    apt_dir=$libs/apt
    mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    {
        echo "Types: deb-src"
        echo "URIs: $mirror"
        echo "Suites: $suite"
        echo "Components: main"
        [ -n "$keyring" ] && echo "Signed-By: $keyring"
    } >"$apt_dir/sources/vantorel-$sources_tool.sources"
    apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -qq)
    apt-get "${apt_options[@]}" update >"$libs/apt.log" 2>&1 ||
        { cat "$libs/apt.log" >&2; echo "$sources_tool: apt-get update of the source lists failed" >&2; exit 1; }
}

# The exact version where the suite has it; else the suite's own of the same upstream version (the
# suite keeps only its newest revision, e.g. a security fix the machine has not installed yet).
fetch() { # source package, version; prints the version fetched
    local package=$1 wanted=$2 offered downloads=$libs/downloads
    mkdir -p "$downloads"
    offered=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u)
    if ! grep -qxF "$wanted" <<<"$offered"; then
        local upstream=${wanted%-*}
        local same
        same=$(grep -F "$upstream-" <<<"$offered" | grep -E "^$(sed 's/[.+]/\\&/g' <<<"$upstream")-" | head -n 1 || true)
        [ -n "$same" ] || {
            echo "$sources_tool: $suite offers $package ${offered//$'\n'/, }, not $wanted or its upstream $upstream" >&2
            exit 1
        }
        echo "$sources_tool: $package $wanted is not in $suite any more, building its $same" >&2
        wanted=$same
    fi
    (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only "$package=$wanted" >>"$libs/apt.log" 2>&1) ||
        { echo "$sources_tool: apt-get source $package=$wanted failed (see $libs/apt.log)" >&2; exit 1; }
    echo "$wanted"
}
unpack() { # source package, version fetched; prints the folder
    local dsc=$libs/downloads/${1}_${2#*:}.dsc folder=$libs/src/$1
    rm -rf "$folder"
    mkdir -p "$libs/src"
    dpkg-source -x "$dsc" "$folder" >>"$libs/unpack.log" 2>&1 ||
        { echo "$sources_tool: dpkg-source -x $dsc failed (see $libs/unpack.log)" >&2; exit 1; }
    echo "$folder"
}
