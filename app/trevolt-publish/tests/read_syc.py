"""Prints a synchronisation list (.syc) as JSON: [{"local", "localTime", "remote", "remoteTime"}].

Strings are the class library's archive form: a byte length, 0xFF then a u16 length, or for
wide text 0xFF 0xFE 0xFF then a length in UTF-16 units (0xFF / 0xFFFF escalate to longer
length fields).
"""
import json
import struct
import sys


def read_string(data, pos):
    wide = False
    n = data[pos]
    pos += 1
    if n == 0xFF:
        n = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        if n == 0xFFFE:
            wide = True
            n = data[pos]
            pos += 1
            if n == 0xFF:
                n = struct.unpack_from("<H", data, pos)[0]
                pos += 2
        if n == 0xFFFF:
            n = struct.unpack_from("<I", data, pos)[0]
            pos += 4
    size = n * 2 if wide else n
    raw = data[pos:pos + size]
    if len(raw) != size:
        raise ValueError("short string")
    return (raw.decode("utf-16-le") if wide else raw.decode("latin-1")), pos + size


def main():
    data = open(sys.argv[1], "rb").read()
    _version, count = struct.unpack_from("<II", data, 0)
    pos = 8
    entries = []
    for _ in range(count):
        local, pos = read_string(data, pos)
        local_time = struct.unpack_from("<Q", data, pos)[0]
        remote, pos = read_string(data, pos + 8)
        remote_time = struct.unpack_from("<Q", data, pos)[0]
        pos += 8
        entries.append({"local": local, "localTime": local_time, "remote": remote, "remoteTime": remote_time})
    if pos != len(data):
        raise ValueError("trailing bytes")
    print(json.dumps(entries))


main()
