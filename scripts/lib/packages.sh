# Sourced by the scripts: installs the Debian packages a step needs, and nothing when all are there.
# ensure_packages PACKAGE...
#   Checks each package with dpkg first, so a second run costs nothing; runs apt-get update and
#   apt-get install (without recommended packages) only for what is missing.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "error: installing packages needs root; missing: ${missing[*]}" >&2
        return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}
