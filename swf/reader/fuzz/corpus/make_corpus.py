#!/usr/bin/python3
# Writes the seed movies of the SWF reader's fuzz corpus into this folder. The last two
# seeds are made by FFmpeg (/usr/bin/ffmpeg). Run: /usr/bin/python3 make_corpus.py
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def tag(code, body=b"", long=False):
    if len(body) < 63 and not long:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def movie(tags, frames=1, version=8):
    body = bytes.fromhex("7800055F00000FA000") + bytes([0, 12]) + struct.pack("<H", frames) + tags + tag(0)
    return b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + body


def cws(fws, trailing=b""):
    return b"C" + fws[1:8] + zlib.compress(fws[8:]) + trailing


def u16(v):
    return struct.pack("<H", v)


jpeg = bytes.fromhex("FFD8FFD9")
shape_fill = lambda bitmap: u16(7) + bytes.fromhex("0800") + b"\x01\x41" + u16(bitmap) + b"\x00\x00\x00\x00"
place2 = lambda ch, depth: tag(26, b"\x02" + u16(depth) + u16(ch))
text = u16(9) + bytes.fromhex("0800000101") + b"\x88" + u16(3) + u16(240) + b"\x01\x00" + b"\x00"
button2 = (u16(12) + bytes.fromhex("000000") + b"\x31" + u16(1) + u16(1) + bytes.fromhex("0000") +
           b"\x01\x01" + bytes(9) + b"\x01" + b"\x00")
sprite = u16(11) + u16(1) + place2(7, 1) + tag(1) + tag(0)

seeds = {
    "empty.swf": movie(b"", frames=0),
    "tags.swf": movie(
        tag(9, bytes.fromhex("336699")) + tag(69, bytes.fromhex("01000000")) +
        tag(8, jpeg) + tag(6, u16(1) + jpeg) + tag(2, shape_fill(1)) +
        tag(10, u16(3) + u16(2) + u16(4)) + tag(13, u16(3) + b"\x01A\x00") + tag(11, text) +
        tag(34, button2) + tag(17, u16(12) + u16(0) * 4) + tag(39, sprite) + tag(59, u16(11) + b"\x00") +
        tag(56, u16(1) + u16(11) + b"clip\x00") + tag(37, u16(14) + bytes.fromhex("0800 0100") + u16(3) + u16(240)) +
        place2(7, 1) + tag(4, u16(9) + u16(2) + b"\x00") + tag(1) + tag(5, u16(9) + u16(2)) +
        tag(28, u16(1)) + tag(3, u16(1)) + tag(43, b"end\x00") + tag(1), frames=2),
    "forward.swf": movie(tag(2, shape_fill(5)) + tag(21, u16(5) + jpeg) + place2(7, 1) + tag(1)),
    "long_headers.swf": movie(tag(21, u16(1) + jpeg * 20, long=True) + tag(26, b"\x02" + u16(1) + u16(1), long=True) + tag(1, long=True)),
}
seeds["tags_cws_trailing.swf"] = cws(seeds["tags.swf"], b"trailing bytes")
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)

ffmpeg = ["/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=32x24:d=0.4:r=5"]
subprocess.run(ffmpeg + ["-c:v", "flv", os.path.join(HERE, "ffmpeg_flv.swf")], check=True)
subprocess.run(ffmpeg + ["-c:v", "mjpeg", "-q:v", "20", os.path.join(HERE, "ffmpeg_mjpeg.swf")], check=True)
