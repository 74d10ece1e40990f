#!/usr/bin/python3
# Writes exif.jpg: baseline.jpg with an Exif block holding camera data, an Exif directory
# and a second directory that names grey.jpg, embedded, as the thumbnail.
import struct

thumb = open('grey.jpg', 'rb').read()
def ifd(entries, next_offset):
    out = struct.pack('<H', len(entries))
    for tag, typ, count, value in entries:
        out += struct.pack('<HHII', tag, typ, count, value)
    return out + struct.pack('<I', next_offset)

# Layout: header 8, IFD0 at 8 (3 entries: 42 bytes), Exif IFD at 50 (2 entries: 30 bytes),
# IFD1 at 80 (2 entries: 30 bytes), model text at 110, thumbnail at 116.
tiff = b'II*\x00' + struct.pack('<I', 8)
tiff += ifd([(274, 3, 1, 6), (272, 2, 6, 110), (34665, 4, 1, 50)], 80)
tiff += ifd([(40961, 3, 1, 1), (34855, 3, 1, 200)], 0)
tiff += ifd([(513, 4, 1, 116), (514, 4, 1, len(thumb))], 0)
tiff += b'Canon\x00' + thumb
app1 = b'Exif\x00\x00' + tiff
base = open('baseline.jpg', 'rb').read()
open('exif.jpg', 'wb').write(base[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + base[2:])
