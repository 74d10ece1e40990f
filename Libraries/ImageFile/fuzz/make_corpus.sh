#!/usr/bin/env bash
# Makes the seed corpus of the fuzz targets with ImageMagick and icotool (the files in
# corpus/ were made by this script). Small pictures of every kind the readers take.
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert-im6.q16
p=(-seed 3 -size 13x7 plasma:fractal)
alpha=(-alpha set -channel A -fx 'i/w' +channel)
mkdir -p corpus/bmp corpus/png corpus/ico corpus/picture
$convert "${p[@]}" -type bilevel BMP3:corpus/bmp/1.bmp
$convert "${p[@]}" -colors 16 -type palette -compress none BMP3:corpus/bmp/4.bmp
$convert "${p[@]}" -colors 60 -type palette -compress none BMP3:corpus/bmp/8.bmp
$convert "${p[@]}" -colors 60 -type palette -compress RLE BMP3:corpus/bmp/rle8.bmp
$convert "${p[@]}" -type truecolor BMP3:corpus/bmp/24.bmp
$convert "${p[@]}" "${alpha[@]}" -define bmp3:alpha=true BMP3:corpus/bmp/32.bmp
$convert "${p[@]}" -colors 60 -type palette BMP2:corpus/bmp/core8.bmp
$convert "${p[@]}" "${alpha[@]}" BMP:corpus/bmp/v5.bmp
$convert "${p[@]}" -colorspace gray -define png:bit-depth=1 -define png:color-type=0 corpus/png/g1.png
$convert "${p[@]}" -colorspace gray -define png:bit-depth=2 -define png:color-type=0 -interlace PNG corpus/png/g2i.png
$convert "${p[@]}" -colorspace gray -define png:bit-depth=16 -define png:color-type=0 corpus/png/g16.png
$convert "${p[@]}" -colors 12 -type palette corpus/png/p4.png
$convert "${p[@]}" -colors 60 PNG8:corpus/png/p8.png
$convert "${p[@]}" -interlace PNG PNG24:corpus/png/rgb8i.png
$convert "${p[@]}" "${alpha[@]}" PNG64:corpus/png/rgba16.png
$convert "${p[@]}" -colorspace gray "${alpha[@]}" -define png:color-type=4 -define png:bit-depth=8 corpus/png/ga8.png
$convert -size 13x7 xc:red -fill blue -draw 'rectangle 2,2 5,5' -transparent blue PNG24:corpus/png/rgb_trns.png
$convert -size 13x7 xc:red -fill blue -draw 'rectangle 2,2 5,5' -transparent blue PNG8:corpus/png/p_trns.png
# Two of them again with zlib's full window and the image data split into small chunks, as
# large pictures are stored (libpng narrows the window of small ones).
/usr/bin/python3 - <<'PY'
import struct, zlib
for source, target in [("rgb8i", "rgb8i_split"), ("ga8", "ga8_split")]:
    data = open("corpus/png/%s.png" % source, "rb").read()
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    stream = zlib.compress(zlib.decompress(b"".join(d for k, d in chunks if k == b"IDAT")), 9)
    out, placed = [data[:8]], False
    for kind, body in chunks:
        pieces = [(kind, body)]
        if kind == b"IDAT":
            pieces = [] if placed else [(b"IDAT", stream[i:i + 40]) for i in range(0, len(stream), 40)]
            placed = True
        for k, d in pieces:
            out.append(struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d)))
    open("corpus/png/%s.png" % target, "wb").write(b"".join(out))
PY
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
$convert "${p[@]}" -resize 16x16! -colors 60 PNG32:"$tmp/s16.png"
$convert "${p[@]}" -resize 32x32! "${alpha[@]}" PNG32:"$tmp/a32.png"
icotool -c -o corpus/ico/8.ico -b 8 "$tmp/s16.png"
icotool -c -o corpus/ico/24_32.ico -b 24 "$tmp/s16.png" -b 32 "$tmp/a32.png"
icotool -c -o corpus/ico/png.ico -r "$tmp/a32.png"
$convert "${p[@]}" -colors 30 corpus/picture/plain.gif
$convert "${p[@]}" -colors 30 -interlace GIF corpus/picture/interlaced.gif
$convert -size 13x7 xc:none -fill green -draw 'circle 6,3 6,1' corpus/picture/transparent.gif
# A placeable metafile: window set-up, a null pen and two filled rectangles.
/usr/bin/python3 - corpus/picture/rects.wmf <<'PY'
import struct, sys
records = b""
def record(function, *params):
    global records
    records += struct.pack("<IH", 3 + len(params), function) + struct.pack("<%dH" % len(params), *params)
record(0x020B, 0, 0)
record(0x020C, 720, 1440)
record(0x01FA, 5, 0, 0, 0, 0)
record(0x012D, 0)
# Each brush takes the lowest free object slot: 1, freed again after its rectangle.
for (l, t, r, b, colour) in [(0, 0, 720, 720, 0x0000FF), (720, 0, 1440, 720, 0xFF0000)]:
    record(0x02FC, 0, colour & 0xFFFF, colour >> 16, 0)
    record(0x012D, 1)
    record(0x041B, b, r, t, l)
    record(0x01F0, 1)
record(0x0000)
head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1440, 720, 1440, 0)
checksum = 0
for i in range(0, 20, 2):
    checksum ^= struct.unpack_from("<H", head, i)[0]
head += struct.pack("<H", checksum)
head += struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(records) // 2, 2, 8, 0)
open(sys.argv[1], "wb").write(head + records)
PY
