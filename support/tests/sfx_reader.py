#!/usr/bin/python3
"""Reads a self-playing container the way the player does and extracts its files.

usage: sfx_reader.py CONTAINER OUTDIR
Prints the flags word in hex, then one line per entry: name and size.
"""
import os
import struct
import sys


def main(container, outdir):
    with open(container, "rb") as f:
        blob = f.read()
    if len(blob) < 8 or blob[-8:-4] != b"TRVR":
        sys.exit("no show in this file")
    (offset,) = struct.unpack("<I", blob[-4:])
    end = len(blob) - 8
    if offset + 4 > end:
        sys.exit("flags offset out of range")
    (flags,) = struct.unpack_from("<I", blob, offset)
    print("flags %08x" % flags)
    pos = offset + 4
    while pos < end:
        size, name_bytes = struct.unpack_from("<IH", blob, pos)
        if pos + 4 + size > end or name_bytes < 2 or 2 + name_bytes > size or name_bytes % 2:
            sys.exit("damaged entry at %d" % pos)
        raw_name = blob[pos + 6:pos + 6 + name_bytes]
        if raw_name[-2:] != b"\0\0":
            sys.exit("name without terminator at %d" % pos)
        name = raw_name[:-2].decode("utf-16-le")
        if "/" in name or "\\" in name or name in ("", ".", ".."):
            sys.exit("unsafe name %r" % name)
        data = blob[pos + 6 + name_bytes:pos + 4 + size]
        with open(os.path.join(outdir, name), "wb") as out:
            out.write(data)
        print("%s %d" % (name, len(data)))
        pos += 4 + size
    if pos != end:
        sys.exit("entries overrun the trailer")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
