# Shared by the scripts: where things are, the packages the project needs,
# and the build.

REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$REPO_ROOT/build}"

# Debian 12 packages for the build, the tests and the demo.
REQUIRED_PACKAGES=(
    cmake ninja-build ccache g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-charts-dev libqt6opengl6-dev
    libqt6sql6-psql libpq-dev libgl-dev libqrencode-dev
    postgresql-15 postgresql-15-orafce postgresql-client-15
    xvfb xauth fonts-dejavu-core fonts-liberation
    faketime
    baresip-core
)

# The clock-moving library that scripts/test --date preloads (Debian's
# libfaketime, in the machine's multiarch folder).
faketime_library() {
    local lib
    for lib in /usr/lib/*/faketime/libfaketime.so.1; do
        [ -f "$lib" ] && { echo "$lib"; return 0; }
    done
    echo "libfaketime is missing (Debian package faketime)" >&2
    return 1
}

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

missing_packages() {
    local p status
    for p in "${REQUIRED_PACKAGES[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || echo "$p"
    done
}

build_project() {
    # A warm ccache (in the user's home) keeps rebuilds short.
    # Paths relative to the checkout, so that a fresh clone elsewhere (CI)
    # hits the cache a previous build filled.
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    export CCACHE_BASEDIR="$REPO_ROOT" CCACHE_NOHASHDIR=true
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        cmake -S "$REPO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
    else
        cmake -S "$REPO_ROOT" -B "$BUILD_DIR" "$@" >/dev/null
    fi
    ninja -C "$BUILD_DIR" ${BUILD_TARGETS:-}
}

# A secret of 29 capital letters and digits, written to a file only its owner
# can read. Kept when the file exists already.
ensure_secret_file() {
    local file=$1
    [ -s "$file" ] && return 0
    local pool
    pool=$(head -c 4096 /dev/urandom | tr -dc 'A-Z0-9')
    ( umask 077; printf '%s\n' "${pool:0:29}" > "$file" )
}
