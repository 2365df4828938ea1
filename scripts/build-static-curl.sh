#!/usr/bin/env bash
# Builds the minimal static libcurl the module links in: Debian's own source package of curl,
# fetched through a sources list kept in the given folder (the system's apt configuration is never
# touched), configured for HTTP and HTTPS over OpenSSL and nothing else. Debian ships no static
# libcurl without GSS-API and LDAP. Runs once per folder: a finished build is left as it is.
#
#   scripts/build-static-curl.sh FOLDER
#
# Leaves FOLDER/install/lib/libcurl.a and FOLDER/install/include/curl/.
set -Eeuo pipefail

if (($# != 1)); then
    echo "usage: $0 FOLDER" >&2
    exit 2
fi
readonly FOLDER="$(mkdir -p "$1" && cd "$1" && pwd)"
readonly INSTALL="$FOLDER/install"
readonly APT="$FOLDER/apt"
readonly KEYRING="/usr/share/keyrings/debian-archive-keyring.gpg"
readonly JOBS="${VELKORA_JOBS:-6}"

if [[ -f "$INSTALL/lib/libcurl.a" ]]; then
    exit 0
fi

apt_options=(
    -o "Dir::Etc::SourceList=$APT/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$APT/lists"
    -o "Dir::Cache=$APT/cache"
    -o "APT::Sandbox::User=root"
)

fetch_source() {
    mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
    # The source twins of the machine's own package archives (the mirror and releases it is set up
    # with), read from apt rather than written down here.
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
        sort -u | while read -r uri release component; do
            echo "deb-src [signed-by=$KEYRING] $uri $release $component"
        done >"$APT/sources.list"
    if [[ ! -s "$APT/sources.list" ]]; then
        echo "error: apt is set up with no package archive to take curl's source from" >&2
        return 1
    fi
    apt-get "${apt_options[@]}" -q update
    rm -rf "$FOLDER/source"
    mkdir -p "$FOLDER/source"
    (cd "$FOLDER/source" && apt-get "${apt_options[@]}" -q source curl)
}

configure_and_build() {
    local tree
    tree="$(find "$FOLDER/source" -mindepth 1 -maxdepth 1 -type d -name 'curl-*' | head -n1)"
    if [[ -z "$tree" ]]; then
        echo "error: apt-get source left no curl source tree in $FOLDER/source" >&2
        return 1
    fi
    cd "$tree"
    # Debian's own compiler flags for its packages (optimisation, stack protector, fortified calls).
    CFLAGS="$(dpkg-buildflags --get CFLAGS)" CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)" \
        ./configure --prefix="$INSTALL" --disable-shared --enable-static --with-pic \
        --with-openssl --with-ca-bundle=/etc/ssl/certs/ca-certificates.crt --without-ca-path \
        --disable-ftp --disable-file --disable-ldap --disable-ldaps --disable-rtsp \
        --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap \
        --disable-smb --disable-smtp --disable-gopher --disable-mqtt --disable-manual \
        --without-libpsl --without-libidn2 --without-brotli --without-zstd --without-nghttp2 \
        --without-librtmp --without-libssh2 --without-libssh --without-gssapi --without-zlib \
        --without-libgsasl
    make -C lib -j"$JOBS"
    make -C lib install
    make -C include install
}

fetch_source
configure_and_build
