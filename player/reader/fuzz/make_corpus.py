#!/usr/bin/env python3
"""Writes the seed corpus of the stored-show reader's fuzz entry point: small programs
with a show stored behind them as the self-playing writer lays it out (program image, u32
flags, records of u32 length of the rest, u16 name bytes, UTF-16LE name with its NUL and
the data, then "TRVR" and the u32 offset of the flags word), and a program without one."""

import os
import struct

ICON_FLAG = 0x10


def record(name, data):
    encoded = (name + "\0").encode("utf-16-le")
    return struct.pack("<IH", 2 + len(encoded) + len(data), len(encoded)) + encoded + data


def program(image, flags, files):
    body = struct.pack("<I", flags) + b"".join(record(name, data) for name, data in files)
    return image + body + b"TRVR" + struct.pack("<I", len(image))


def main():
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(corpus, exist_ok=True)
    image = b"\x7fELF" + bytes(range(60))
    movie = b"FWS\x06" + struct.pack("<I", 21) + bytes([0x50, 0x00, 0x64, 0x00, 0x00, 0x0c, 0x01, 0x00, 0, 0, 0, 0, 0])
    seeds = {
        "movie-and-icon.bin": program(image, ICON_FLAG | 1, [("show.swf", movie), ("show.ico", b"\0\0\1\0")]),
        "linked-files.bin": program(image, 0, [("Grüße.swf", movie), ("more.swf", movie), ("notes.txt", b"")]),
        "no-show.bin": image,
    }
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
