# Shared set-up for run.sh and test.sh: installs the Debian packages the
# build needs, and nothing when they are all there already.
# Usage: source scripts/deps.sh; ensure_packages [extra packages...]

TOWER_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libtinyxml2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libcli11-dev
    libcairo2-dev libpango1.0-dev libpng-dev libsdl2-dev libsdl2-mixer-dev fonts-wqy-microhei
    xvfb xauth
    unicode-data libbz2-dev
)

ensure_packages() {
    local wanted=("${TOWER_PACKAGES[@]}" "$@")
    # One query for the whole list: a package that is not installed at all
    # is missing from the answer, one that was removed says so in its status.
    local installed
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null \
        | awk '$2 == "installed" { print $1 }')
    local missing=()
    local p
    for p in "${wanted[@]}"; do
        if ! grep -qxF "$p" <<<"$installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
