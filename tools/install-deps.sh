#!/bin/sh
# Installs the Debian 12 packages that building, running, testing and packaging need,
# and only those that are missing (file: the package build tells executables by it).
set -e
PACKAGES="build-essential cmake pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev \
libfreetype-dev libpng-dev libdeflate-dev zlib1g-dev libarchive-dev unzip libarchive-tools \
libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic fonts-dejavu-core file \
xvfb openbox xdotool imagemagick libarchive-dev jlha-utils p7zip-full"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
