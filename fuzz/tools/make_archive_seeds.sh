#!/bin/sh
# Writes the archive target's seeds: a few hundred bytes each, a skin folder of two tiny
# pictures as ZIP (stored, deflated, a CP932 name without the UTF-8 flag, a UTF-8 one with
# it) and as LZH: lh5 and lh7 of a picture of a few KB (lha stores a file it cannot shrink, so
# the picture is made to compress into several Huffman blocks' worth of codes), and lh0.
# Needs python3 and jlha-utils' lha.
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
# A 24-bit picture of 40 x 30 in bands of a few colours: 3.7 KB that packs to a few hundred
# bytes, with both literals and matches for the decoder.
python3 - "$work/MySkin/color.bmp" <<'PY'
import struct, sys
w, h = 40, 30
pixels = b''.join(bytes(((x * 7 + (y // 3) * 40 + x * y) & 0xF0) for x in range(w * 3))
                  for y in range(h))
head = struct.pack('<2sIHHIIiiHHIIiiII', b'BM', 54 + len(pixels), 0, 0, 54, 40, w, h, 1, 24,
                   0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(head + pixels)
PY
printf 'BM%052d' 0 >"$work/MySkin/frame.bmp"
touch -d 2020-01-01 "$work/MySkin/color.bmp" "$work/MySkin/frame.bmp"
(cd "$work" && lha ao5q lh5.lzh MySkin/color.bmp MySkin/frame.bmp &&
  lha ao7q lh7.lzh MySkin/color.bmp && lha azq lh0.lzh MySkin/frame.bmp)
# lha falls back to storing what it cannot shrink: the seeds must hold the methods named.
for m in 5 7; do
  lha vq "$work/lh$m.lzh" | grep -q -- "-lh$m-" || { echo "lh$m.lzh is not lh$m" >&2; exit 1; }
done
cp "$work/lh5.lzh" "$work/lh7.lzh" "$work/lh0.lzh" "$out/"
ls -l "$out"
