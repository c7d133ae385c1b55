#!/bin/sh
# Installs the Debian 12 packages that building, running, testing and packaging need,
# and only those that are missing (file: the package build tells executables by it); then
# the validators the tests read the check's reports with (tools/check-tools, from npm).
set -e
PACKAGES="build-essential cmake pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev \
libfreetype-dev libpng-dev libdeflate-dev zlib1g-dev libarchive-dev unzip libarchive-tools \
libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic fonts-dejavu-core file \
xvfb openbox xdotool imagemagick python3-junitparser python3-yaml libarchive-dev jlha-utils \
p7zip-full"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# Node.js runs the SARIF schema validator; a machine that has its own keeps it.
command -v node >/dev/null 2>&1 || missing="$missing nodejs npm"
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
# The versions the lock file pins; their install scripts are not needed and not run.
tools="$(dirname "$0")/check-tools"
if [ ! -f "$tools/node_modules/.package-lock.json" ] ||
   ! cmp -s "$tools/package-lock.json" "$tools/node_modules/.package-lock.json.installed" 2>/dev/null; then
  echo "Installing the report validators into $tools"
  (cd "$tools" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) &&
    cp "$tools/package-lock.json" "$tools/node_modules/.package-lock.json.installed"
fi
