#!/bin/sh
# Writes the archive target's seeds: a few hundred bytes each, a skin folder of two tiny
# pictures as ZIP (stored, deflated, a CP932 name without the UTF-8 flag, a UTF-8 one with
# it) and as LZH (lh5 and lh0). Needs python3 and jlha-utils' lha.
#   fuzz/tools/make_archive_seeds.sh [corpus folder]   (default fuzz/corpus/archive)
set -e
out=$(cd "$(dirname "$0")/.." && pwd)/corpus/archive
[ -n "$1" ] && out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$out" <<'PY'
import sys, zipfile
out = sys.argv[1]
bmp = b'BM' + bytes(52) + bytes(range(32))
class Cp932(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode('cp932'), self.flag_bits & ~0x800
with zipfile.ZipFile(out + '/stored.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('MySkin/', b'')
    z.writestr('MySkin/color.bmp', bmp)
with zipfile.ZipFile(out + '/names.zip', 'w') as z:
    for info in (Cp932('スキン/表示.bmp', (2020, 1, 1, 0, 0, 0)),
                 zipfile.ZipInfo('スキン/名前.bmp', (2020, 1, 1, 0, 0, 0))):
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, bmp)
PY
mkdir -p "$work/MySkin"
python3 -c "import sys; sys.stdout.buffer.write(b'BM' + bytes(52) + b'abcdefgh' * 24)" \
  >"$work/MySkin/color.bmp"
printf 'BM%052d' 0 >"$work/MySkin/frame.bmp"
(cd "$work" && lha ao5q lh5.lzh MySkin/color.bmp MySkin/frame.bmp &&
  lha azq lh0.lzh MySkin/frame.bmp)
cp "$work/lh5.lzh" "$work/lh0.lzh" "$out/"
ls -l "$out"
