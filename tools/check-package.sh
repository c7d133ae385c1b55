#!/bin/sh
# Checks the Debian package built by `make package`: its desktop entry and AppStream
# metadata validate, lintian finds no error nor unexplained warning, and installed with
# apt-get it runs, keeps its settings in the user's folder and leaves nothing behind when
# removed.
# Usage: tools/check-package.sh BUILD_DIR
set -e
BUILD_DIR=${1:-build}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# The checkers, installed only when missing.
missing=""
for p in lintian desktop-file-utils appstream xvfb openbox xdotool imagemagick; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# The package of the newest change log entry, not one left by an earlier version.
VERSION=$(dpkg-parsechangelog -l "$(dirname "$0")/../packaging/changelog" -S Version)
DEB=$(realpath "$BUILD_DIR/quillon_${VERSION}_amd64.deb")
[ -f "$DEB" ] || { echo "no package $DEB; make package builds it" >&2; exit 1; }
WORK=$(mktemp -d)
INSTALLED_BY_US=""
cleanup() {
  if [ -n "$INSTALLED_BY_US" ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y -qq quillon >/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

echo "== $DEB"
dpkg-deb --field "$DEB"

# What the package ships, validated as it ships it.
dpkg-deb -x "$DEB" "$WORK/root"
echo "== desktop-file-validate"
desktop-file-validate "$WORK"/root/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$WORK"/root/usr/share/metainfo/*.metainfo.xml

# Errors and warnings fail; packaging/lintian-overrides gives the reasons of those that stay.
echo "== lintian"
lintian --fail-on error,warning --display-info "$DEB"

# Installing it for real disturbs nothing only when no quillon is installed yet.
if dpkg-query -W -f='${Status}' quillon 2>/dev/null | grep -q "install ok installed"; then
  echo "== quillon is installed already: leaving it alone, no install check"
  exit 0
fi
echo "== apt-get install $DEB"
INSTALLED_BY_US=yes
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$DEB" >/dev/null
dpkg -L quillon >"$WORK/files"
APP_DIR=/usr/lib/quillon
quillon --version
# A home of its own, so that the run leaves no settings of the check behind.
mkdir -p "$WORK/home"
HOME="$WORK/home" XDG_CONFIG_HOME="" quillon --render "$APP_DIR/sample-skin" \
  -o "$WORK/scene.png" --mascot
[ "$(head -c 4 "$WORK/scene.png" | tail -c 3)" = PNG ] ||
  { echo "--render wrote no PNG picture" >&2; exit 1; }
echo "rendered $(wc -c <"$WORK/scene.png") bytes of PNG"
# The package carries the page: the installed program exports the sample with it.
HOME="$WORK/home" XDG_CONFIG_HOME="" quillon --web "$APP_DIR/sample-skin" -o "$WORK/page" \
  --mascot
for f in index.html page.js page.js.zlib quillon.js skin.js skin.js.zlib manifest.json scene.png \
  card.png embed.html sw.js app.webmanifest; do
  [ -s "$WORK/page/$f" ] || { echo "--web wrote no $f" >&2; exit 1; }
done
[ "$(head -c 4 "$WORK/page/scene.png" | tail -c 3)" = PNG ] ||
  { echo "--web wrote no PNG scene" >&2; exit 1; }
# The page reads its skin once the poster shows; each export gives its scripts a fresh nonce,
# and its loader reads the page's script (deflated over HTTP).
grep -q '<template id="exported-skin" data-src="skin.js"></template>' "$WORK/page/index.html" &&
  grep -Eq '<script nonce="[A-Za-z0-9+/=_-]+">' "$WORK/page/index.html" &&
  grep -q "assets + 'page.js.zlib'" "$WORK/page/index.html" ||
  { echo "the exported page does not load its skin" >&2; exit 1; }
echo "exported the sample skin: $(find "$WORK/page" -type f | wc -l) files"
# Even root, who can write there, keeps the settings out of the package's folder.
[ -d "$WORK/home/.config/quillon" ] ||
  { echo "the settings folder was not made in the user's configuration" >&2; exit 1; }
[ ! -e "$APP_DIR/quillon.ini" ] ||
  { echo "the settings file went into $APP_DIR" >&2; exit 1; }
echo "settings folder: ~/.config/quillon"
# The desktop entry: a folder's "Open with" offers it, and its command starts the window
# (still running when the time is up, as a window should be).
grep -q '^inode/directory=.*io\.github\.quillon\.Quillon\.desktop' \
  /usr/share/applications/mimeinfo.cache ||
  { echo "the desktop entry is not offered for folders" >&2; exit 1; }
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/io.github.quillon.Quillon.desktop)
status=0
HOME="$WORK/home" QT_QPA_PLATFORM=offscreen timeout 3 \
  sh -c "${exec_line%% %f} \"\$1\"" sh "$APP_DIR/sample-skin" || status=$?
[ "$status" -eq 124 ] || { echo "the desktop entry's command ended with $status" >&2; exit 1; }
echo "desktop entry: offered for folders; '$exec_line' opens the window"
# The window and the command line of the installation share the user's quillon.ini.
echo "== one settings file: ~/.config/quillon/quillon.ini"
mkdir -p "$WORK/home2"
HOME="$WORK/home2" XDG_CONFIG_HOME="" /usr/bin/python3 \
  "$(dirname "$0")/../tests/installed/settings_roundtrip.py" /usr/bin/quillon \
  "$WORK/home2/.config/quillon/quillon.ini" "$APP_DIR/sample-skin"

echo "== apt-get remove quillon"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y -qq quillon >/dev/null
INSTALLED_BY_US=""
status=$(dpkg-query -W -f='${db:Status-Status}' quillon 2>/dev/null || echo not-installed)
[ "$status" = not-installed ] || { echo "dpkg still knows quillon: $status" >&2; exit 1; }
left=""
while read -r path; do
  # Folders shared with other packages stay; everything of the package itself goes.
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ -d "$path" ] && [ ! -L "$path" ] && [ "${path#$APP_DIR}" = "$path" ] &&
      [ "$path" != /usr/share/doc/quillon ] && continue
    left="$left $path"
  fi
done <"$WORK/files"
[ -z "$left" ] || { echo "left behind:$left" >&2; exit 1; }
echo "removed: none of the $(wc -l <"$WORK/files") paths of the package is left"
