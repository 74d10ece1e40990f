#!/usr/bin/env bash
# Makes the seed corpus of the TIFF, PSD, TGA and Canon raw fuzz targets (the files in
# corpus/ were made by this script): small pictures of the kinds the readers take, from
# ImageMagick and tiffcp, and a Canon raw container with a few rows of coded sensor data.
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert-im6.q16
p=(-seed 3 -size 13x7 plasma:fractal -depth 8)
alpha=(-alpha set -channel A -fx 'i/w' +channel)
mkdir -p corpus/tiff corpus/psd corpus/tga corpus/crw
$convert "${p[@]}" -compress lzw -define tiff:predictor=2 corpus/tiff/lzw.tif
$convert "${p[@]}" -compress zip -interlace plane corpus/tiff/zip_planar.tif
$convert "${p[@]}" -compress rle -define tiff:tile-geometry=16x16 corpus/tiff/packbits_tiles.tif
$convert "${p[@]}" -type bilevel -compress group4 corpus/tiff/g4.tif
$convert "${p[@]}" -type bilevel -compress fax corpus/tiff/g3.tif
$convert "${p[@]}" -colors 12 -type palette corpus/tiff/palette4.tif
$convert "${p[@]}" -colorspace cmyk -compress lzw corpus/tiff/cmyk.tif
$convert "${p[@]}" -colorspace gray "${alpha[@]}" corpus/tiff/grey_alpha.tif
$convert "${p[@]}" -colorspace Lab corpus/tiff/lab.tif
/usr/bin/tiffcp -c g3:2d corpus/tiff/g4.tif corpus/tiff/g3_2d.tif
/usr/bin/tiffcp -B -c lzw:2 -t -w 16 -l 16 corpus/tiff/lzw.tif corpus/tiff/msb_tiles.tif
# Smooth rows in one strip: LZW strings longer than a copied block.
$convert -size 200x30 gradient:red-blue -depth 8 -compress lzw -define tiff:predictor=2 \
  -define tiff:rows-per-strip=30 corpus/tiff/lzw_long_strings.tif
$convert "${p[@]}" -compress rle corpus/psd/rgb_rle.psd
$convert "${p[@]}" -depth 16 -compress none corpus/psd/rgb16.psd
$convert "${p[@]}" -colorspace gray "${alpha[@]}" corpus/psd/grey_alpha.psd
$convert "${p[@]}" -compress none corpus/tga/rgb.tga
$convert "${p[@]}" "${alpha[@]}" -compress rle corpus/tga/rgba_rle.tga
$convert "${p[@]}" -colors 20 -type palette -compress rle corpus/tga/palette_rle.tga
$convert "${p[@]}" -colorspace gray corpus/tga/grey.tga
# A PowerShot G2 container (raw size 2376 x 1728) whose coded data hold only the first
# eight rows, every block coded as "no change"; make, model and raw size in a sub-heap.
/usr/bin/python3 - corpus/crw/g2.crw <<'PY'
import struct, sys
first = bytes.fromhex("00010402030102000000000000000000040305060207010809000a0bff")
second = bytes.fromhex("0002020201040201020501010000008b03040205010607081213111409152200")
def code(table, leaf):
    c, k = 0, 16
    for bits in range(1, 17):
        for _ in range(table[bits - 1]):
            if table[k] == leaf:
                return c, bits
            c, k = c + 1, k + 1
        c <<= 1
bits = ""
for _ in range(2376 * 8 // 64):
    for table in (first, second):
        c, n = code(table, 0)
        bits += format(c, "0%db" % n)
bits += "0" * (-len(bits) % 8)
coded = bytearray()
for i in range(0, len(bits), 8):
    coded.append(int(bits[i:i + 8], 2))
    if coded[-1] == 0xFF:
        coded.append(0)
coded += bytes(16)
out = bytearray(b"II" + struct.pack("<I", 26) + b"HEAPCCDR" + bytes(12))
out += bytes(540 - len(out)) + coded
def heap(start, records, heaps=()):
    offsets = []
    for kind, data in records:
        offsets.append(len(out) - start)
        out.extend(data)
    table = len(out) - start
    out.extend(struct.pack("<H", len(records) + len(heaps)))
    for (kind, data), o in zip(records, offsets):
        out.extend(struct.pack("<HII", kind, len(data), o))
    for kind, (s, n) in heaps:
        out.extend(struct.pack("<HII", kind, n, s - start))
    out.extend(struct.pack("<I", table))
    return start, len(out) - start
sub = heap(len(out), [(0x080A, b"Canon\0PowerShot G2\0"), (0x1031, struct.pack("<4H", 0, 2376, 1728, 0))])
heap(26, [(0x1835, struct.pack("<I", 0))], [(0x300A, sub)])
open(sys.argv[1], "wb").write(out)
PY
