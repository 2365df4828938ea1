#!/usr/bin/env bash
# Installs every Debian package that building, testing and the demo need on a fresh Debian 12
# machine: dpkg-dev and the archive keyring fetch and unpack curl's source package for the
# module's static libcurl, binutils' readelf checks the built module. Checks with dpkg first, so
# it installs nothing when all are there. Needs root when something is missing.
#
#   scripts/install-deps.sh
set -Eeuo pipefail

readonly SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$SCRIPTS/lib/packages.sh"

readonly PACKAGES=(
    cmake make g++ binutils libgtest-dev libgmock-dev libbenchmark-dev
    libcurl4-openssl-dev libssl-dev libpugixml-dev dpkg-dev debian-archive-keyring
    python3-boto3 python3-botocore awscli ca-certificates openssl curl time
    ceph-mon ceph-osd radosgw ceph-common
    clang libclang-rt-14-dev
)

ensure_packages "${PACKAGES[@]}"
