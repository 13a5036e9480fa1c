# Shared by ./play, ./test, ./bench and CI, which source it from the project's root.

jobs=${TORCHWAY_JOBS:-$(nproc)}

# Installs the packages of packages.txt that this machine lacks.
install_packages() {
    local wanted installed missing as_root=()
    wanted=$(grep -vE '^(#|$)' packages.txt | sort)
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort -u)
    mapfile -t missing < <(comm -23 <(echo "$wanted") <(echo "$installed"))
    ((${#missing[@]})) || return 0

    echo "Installing: ${missing[*]}"
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure checked|release
configure() {
    [[ -f build/$1/build.ninja ]] || cmake --preset "$1" --log-level=WARNING >/dev/null
}

# build checked|release TARGET...
build() {
    local kind=$1
    shift
    install_packages
    configure "$kind"
    ninja -C "build/$kind" -j "$jobs" -k 8 "$@"
}
