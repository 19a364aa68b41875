#!/bin/sh
# Installs whatever the build, the tests and the tools need and is not there yet.
set -e
PKGS="cmake g++ make pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation \
clang libclang-rt-14-dev xvfb xauth time"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
