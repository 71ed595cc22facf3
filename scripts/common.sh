# Shared by the scripts beside it, which all work from the top of the repository.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() {
    printf '==> %s\n' "$*"
}

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        say "There is no sudo here, so su asks for root's password"
        su root -c "$(printf '%q ' "$@")"
    fi
}

install_missing_packages() {
    local package missing=()
    for package in $(sed 's/#.*//' scripts/packages.txt); do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    say "Installing ${missing[*]}"
    # One call, so that whoever is asked for a password is asked once.
    as_root sh -c 'apt-get -o DPkg::Lock::Timeout=600 update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -qq -y --no-install-recommends "$@" >/dev/null' \
        sh "${missing[@]}"
}

# build PRESET TARGET: leaves the build folder's name in $build_folder.
build() {
    install_missing_packages
    build_folder=build
    [ "$1" = default ] || build_folder=build/$1
    say "Building in $build_folder"
    [ -f "$build_folder/build.ninja" ] || cmake --preset "$1" --log-level=WARNING
    cmake --build "$build_folder" --target "$2"
}
