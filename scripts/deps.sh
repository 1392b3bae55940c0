# Shared set-up for run.sh and test.sh: installs the Debian packages the
# build needs, and nothing when they are all there already.
# Usage: source scripts/deps.sh; ensure_packages [extra packages...]

TOWER_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libtinyxml2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libcli11-dev
    libcairo2-dev libpixman-1-dev libpango1.0-dev libpng-dev libsdl2-dev libsdl2-mixer-dev fonts-wqy-microhei
    xvfb xauth
    unicode-data libbz2-dev libplist-dev
)

# missing_packages PKG...: prints, one a line, the packages of the list that
# are not installed. dpkg-query leaves out a package it has never heard of
# (and then exits 1), and says "not-installed" or "config-files" for one that
# was removed, so only an "installed" line counts.
missing_packages() {
    local installed
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)
    installed=$(awk '$2 == "installed" { print $1 }' <<<"$installed")
    local p
    for p in "$@"; do
        if ! grep -qxF "$p" <<<"$installed"; then
            echo "$p"
        fi
    done
}

ensure_packages() {
    local wanted=("${TOWER_PACKAGES[@]}" "$@")
    local missing=()
    mapfile -t missing < <(missing_packages "${wanted[@]}")
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing the packages the build needs: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq; then
        echo "error: apt-get update failed; cannot install: ${missing[*]}" >&2
        return 1
    fi
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
        echo "error: apt-get could not install: ${missing[*]}" >&2
        return 1
    fi
    local still=()
    mapfile -t still < <(missing_packages "${missing[@]}")
    if [ ${#still[@]} -ne 0 ]; then
        echo "error: still not installed after apt-get: ${still[*]}" >&2
        return 1
    fi
}

# configure_build DIR [cmake options...]: configures DIR with Ninja the first
# time, or when the options asked for differ from those it was made with;
# otherwise ninja itself re-runs CMake when a build file changed.
configure_build() {
    local dir=$1
    shift
    local stamp="$dir/.tower-configure-options"
    local wanted="$*"
    if [ -f "$dir/build.ninja" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
        return 0
    fi
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    printf '%s' "$wanted" >"$stamp"
}
