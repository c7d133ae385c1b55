#!/bin/sh
# Installs what the browser build and its tests need, and fetches the Debian sources of
# libjpeg-turbo, FreeType, libarchive, zlib and xz at the versions the desktop build links,
# into $1 (the build folder's web-deps/src). Only what is missing is installed or fetched.
set -e
SRC_DIR=${1:-build/web-deps/src}
PACKAGES="emscripten build-essential cmake dpkg-dev chromium chromium-driver python3-selenium libjpeg62-turbo-dev \
libfreetype-dev libarchive-dev zlib1g-dev liblzma-dev fonts-ipafont-gothic fonts-dejavu-core"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

# apt-get source needs deb-src entries; Debian 12's images ship only binary ones.
SOURCES=/etc/apt/sources.list.d/quillon-deb-src.sources
updated=""
if [ ! -f "$SOURCES" ]; then
  $SUDO tee "$SOURCES" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
  updated=1
fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  [ -n "$updated" ] || $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# The versions the desktop build links, so that both decode and draw alike.
fetch() {
  package=$1 binary=$2
  version=$(dpkg-query -W -f='${Version}' "$binary")
  stamp="$SRC_DIR/$package-$version.fetched"
  [ -f "$stamp" ] && return 0
  mkdir -p "$SRC_DIR"
  # A point release may have replaced the source of the installed version: then the
  # newest source Debian carries for this release, which holds its fixes.
  (cd "$SRC_DIR" && rm -rf "$package"-[0-9]* &&
    { apt-get source -qq "$package=$version" >/dev/null 2>&1 || apt-get source -qq "$package" >/dev/null; })
  touch "$stamp"
}
fetch libjpeg-turbo libjpeg62-turbo-dev
fetch freetype libfreetype-dev
# Archives: libarchive, with zlib for ZIP and xz's liblzma for 7z.
fetch libarchive libarchive-dev
fetch zlib zlib1g-dev
fetch xz-utils liblzma-dev
