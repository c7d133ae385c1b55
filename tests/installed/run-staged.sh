#!/bin/sh
# Stages the build as the package installs it and runs the settings round trip on it.
# Usage: run-staged.sh BUILD_DIR
set -e
STAGE=$(mktemp -d)
trap 'rm -rf "$STAGE"' EXIT
DESTDIR="$STAGE" cmake --install "$1" --prefix /usr >/dev/null
APP="$STAGE/usr/lib/quillon"
/usr/bin/python3 "$(dirname "$0")/settings_roundtrip.py" "$STAGE/usr/bin/quillon" \
  "$APP/quillon.ini" "$APP/sample-skin"
