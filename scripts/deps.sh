# Shared set-up for run.sh and test.sh: installs the Debian packages the
# build needs, and nothing when they are all there already.
# Usage: source scripts/deps.sh; ensure_packages

TOWER_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libtinyxml2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    libcairo2-dev libpango1.0-dev libsdl2-dev libsdl2-mixer-dev fonts-wqy-microhei
    xvfb xauth
)

ensure_packages() {
    local missing=()
    local p
    for p in "${TOWER_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
