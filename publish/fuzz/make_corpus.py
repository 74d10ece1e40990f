#!/usr/bin/env python3
"""Writes the seed corpus of the synchronisation-list reader's fuzz entry point: lists as
publishing writes them (u32 version, u32 count, then per entry the local path, u64 local
time, the remote path and u64 remote time, strings in the class library's archive form),
an empty one, and one of an earlier kind that still held local paths, some narrow."""

import os
import struct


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
    }
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
