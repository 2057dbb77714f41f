# Shared by the project's scripts: installs the Debian packages that are missing, quietly.
# Usage: . scripts/packages.sh; ensure_packages pkg...

# The programs alone (-DVANTOREL_TESTS=OFF -DVANTOREL_BENCH=OFF, as scripts/demo builds them), and
# the viewer's GL driver and font.
VANTOREL_PACKAGES_PRODUCT="cmake ninja-build g++ libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libsdl2-dev
libx11-dev libfreetype-dev libfontconfig-dev libosmesa6-dev libstb-dev libpng-dev libsquish-dev nlohmann-json3-dev
fonts-liberation libmimalloc-dev"
# Everything the default build needs: the programs, their tests and benchmarks, and clang for the
# sanitizer and fuzz trees.
VANTOREL_PACKAGES_BUILD="$VANTOREL_PACKAGES_PRODUCT clang libgtest-dev libbenchmark-dev libtinyobjloader-dev
libtinygltf-dev libassimp-dev"
VANTOREL_PACKAGES_DISPLAY="xvfb xauth xfonts-base xdotool x11-utils imagemagick procps"
# The sanitizer runtime for clang comes from sanitizer_runtime_package, once clang is installed.
# Blender's glTF importer needs numpy.
VANTOREL_PACKAGES_TEST="valgrind libnvtt-bin assimp-utils blender python3-numpy f3d"
# The Debian package (scripts/package), and the checks of the installed package: lintian, man,
# xdg-mime (through gio and File::MimeInfo), desktop-file-validate and GNOME's thumbnail factory
# with its sandbox.
VANTOREL_PACKAGES_PACKAGE="dpkg-dev"
VANTOREL_PACKAGES_DESKTOP="lintian man-db xdg-utils libglib2.0-bin libfile-mimeinfo-perl shared-mime-info desktop-file-utils
gir1.2-gnomedesktop-4.0 python3-gi bubblewrap gir1.2-gdkpixbuf-2.0 librsvg2-common"
# The peers the benchmarks run beside ours: assimp's OBJ exporter (linked in) and F3D (run).
VANTOREL_PACKAGES_BENCH="libassimp-dev f3d"
# The Windows build: the mingw-w64 cross compiler, wine to run its programs, zip and nsis for the
# package and the installer (imagemagick makes the installer's icon), dpkg-dev to unpack the
# libraries' Debian source packages (the tests under wine also need the DISPLAY list).
VANTOREL_PACKAGES_WINDOWS="g++-mingw-w64-x86-64 googletest wine wine64 zip nsis imagemagick dpkg-dev"

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    : >/tmp/vantorel-apt.log
    if ! apt_get_waiting /tmp/vantorel-apt.log install --no-install-recommends "${missing[@]}"; then
        apt_get_waiting /tmp/vantorel-apt.log update || true
        apt_get_waiting /tmp/vantorel-apt.log install --no-install-recommends "${missing[@]}" || {
            echo "apt-get install failed; see /tmp/vantorel-apt.log" >&2
            return 1
        }
    fi
}

# How long our apt-get waits for the package manager's lock (held by an unattended upgrade, a
# software centre, another apt-get or dpkg) before it gives up.
VANTOREL_APT_LOCK_TIMEOUT=${VANTOREL_APT_LOCK_TIMEOUT:-900}

# apt-get ARGS... as root, without questions, its output appended to LOG. It waits for the lock
# instead of failing at once; that it may wait is said first, and apt's own lines about the lock
# are passed on here as they come.
apt_get_waiting() {
    local log=$1
    shift
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "apt-get $1 (waits up to $VANTOREL_APT_LOCK_TIMEOUT s for the package manager's lock if another apt or dpkg holds it)" >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout="$VANTOREL_APT_LOCK_TIMEOUT" "$@" 2>&1 |
        tee -a "$log" | awk '/[Ll]ock/ { print "apt-get: " $0 > "/dev/stderr"; fflush("/dev/stderr") }'
    return "${PIPESTATUS[0]}"
}

# The Khronos glTF validator, from the npm registry into FOLDER (a build tree's), once. Node.js and
# npm come from Debian where the machine has none.
VANTOREL_GLTF_VALIDATOR="gltf-validator@2.0.0-dev.3.10"
ensure_gltf_validator() {
    local folder=$1
    [ -f "$folder/node_modules/gltf-validator/package.json" ] && return 0
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        ensure_packages nodejs npm || return 1
    fi
    echo "Installing $VANTOREL_GLTF_VALIDATOR into $folder"
    mkdir -p "$folder"
    npm install --prefix "$folder" --no-audit --no-fund "$VANTOREL_GLTF_VALIDATOR" >/tmp/vantorel-npm.log 2>&1 || {
        echo "npm install failed; see /tmp/vantorel-npm.log" >&2
        return 1
    }
}

# The Debian package with the sanitizer runtime of the installed clang (libclang-rt-N-dev for
# clang N), so that it follows whatever version the distribution's clang is. Needs clang installed.
sanitizer_runtime_package() {
    local major
    major=$(clang -dumpversion | cut -d. -f1)
    [ -n "$major" ] || { echo "sanitizer_runtime_package: no clang to ask for its version" >&2; return 1; }
    echo "libclang-rt-$major-dev"
}
