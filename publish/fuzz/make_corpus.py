#!/usr/bin/env python3
"""Writes the seed corpus of publishing's fuzz entry points.

The synchronisation-list reader (".syc"): lists as publishing writes them (u32 version, u32
count, then per entry the local path, u64 local time, the remote path and u64 remote time,
strings in the class library's archive form), an empty one, and one of an earlier kind that
still held local paths, some narrow, and one from a hostile server (names outside the folder,
absolute, with line breaks).

The movie check (".swf"): small movies uncompressed, zlib- and LZMA-compressed (the last
with stand-in data), and a private text that begins with "FWS", which is no movie.

The web player's record (".txt"): one as publishing writes it (digest, size, server time and
name a line) and one from a hostile server (a name leaving the folder, a line end with CR, a
negative size, a last line without its line end)."""

import os
import struct
import zlib


def wide(text):
    units = text.encode("utf-16-le")
    count = len(units) // 2
    length = bytes([count]) if count < 255 else b"\xff" + struct.pack("<H", count)
    return b"\xff\xfe\xff" + length + units


def narrow(text):
    return bytes([len(text)]) + text.encode("cp1252")


def sync_list(entries, version=1):
    out = struct.pack("<II", version, len(entries))
    for local, local_time, remote, remote_time in entries:
        out += local + struct.pack("<Q", local_time) + remote + struct.pack("<Q", remote_time)
    return out


def tag(code, data):
    if len(data) < 0x3F:
        return struct.pack("<H", code << 6 | len(data)) + data
    return struct.pack("<HI", code << 6 | 0x3F, len(data)) + data


def movie(signature=b"F", label=b"seed"):
    """A white stage of no size, one labelled frame."""
    body = (b"\x00\x00\x0c\x01\x00" + tag(9, b"\xff\xff\xff") + tag(43, label + b"\x00") + tag(1, b"") +
            tag(0, b""))
    head = signature + b"WS\x06" + struct.pack("<I", 8 + len(body))
    if signature == b"C":
        return head + zlib.compress(body)
    if signature == b"Z":
        data = b"stand-in LZMA data"
        return head + struct.pack("<I", len(data)) + b"\x5d\x00\x00\x10\x00" + data
    return head + body


def main():
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(corpus, exist_ok=True)
    empty = b"\x00"
    seeds = {
        "empty.syc": sync_list([]),
        "published.syc": sync_list([
            (empty, 133000000000000000, wide("site/show.swf"), 133000000010000000),
            (empty, 133000000000000001, wide("site/index.htm"), 0),
            (empty, 0, wide("site/photos/" + "long-name-" * 30 + ".jpg"), 133000000020000000),
        ]),
        "older-with-local-paths.syc": sync_list([
            (wide("C:\\Shows\\Sommer.swf"), 1, wide("site/Sommer.swf"), 2),
            (narrow("C:\\Shows\\Café.htm"), 3, narrow("site/Café.htm"), 4),
        ], version=0),
        "hostile-names.syc": sync_list([
            (empty, 1, wide("../victim.txt"), 1),
            (empty, 1, wide("/etc/passwd"), 1),
            (empty, 1, wide("site/x\r\nDELE index.htm"), 1),
            (empty, 1, wide("site/old.jpg"), 1),
        ]),
    }
    seeds.update({
        "movie.swf": movie(),
        "compressed.swf": movie(b"C", b"x" * 100),
        "lzma.swf": movie(b"Z"),
        "private-text.swf": b"FWS is how my notes begin\nthe password is not here\n",
    })
    seeds.update({
        "player-record.txt": ("# The web player's files as uploaded: SHA-256, bytes, server time, name\n"
                              + "a" * 64 + " 1480 133486272000000000 ruffle.js\n"
                              + "0" * 64 + " 27000000 133486272000000000 Grüße.wasm\n").encode(),
        "hostile-player-record.txt": ("b" * 64 + " 12 99 ../up.js\n" + "c" * 64 + " 12 99 a\r\n"
                                      + "d" * 64 + " -1 99 neg.js\n" + "e" * 64 + " 12 99 cut.js").encode(),
    })
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
