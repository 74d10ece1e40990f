#!/usr/bin/python3
"""Writes the Unicode character map's name table, "RCZ" 490, from the Unicode Character Database.

Usage: make_char_names.py UnicodeData.txt OUT.rcz

The table names every character from U+0021 to U+FFEE that the database names, in code
order, in title case ("Latin Capital Letter A"). Control characters have no names; the Han
ideograph and Hangul syllable ranges appear only as the database's bracketed first and last
entries; surrogates and private use are left out. Uncompressed, little-endian, unpadded:
u32 count, then per entry u16 code and u32 offset of its name in the text area, then the
text area of zero-terminated ASCII names. It is stored as an RCZ blob: u16 magic 0xDA5A,
u16 flags 0, u32 uncompressed size, then a zlib stream.
"""
import re
import struct
import sys
import zlib

FIRST, LAST = 0x0021, 0xFFEE
KEPT_RANGES = ('CJK Ideograph', 'Hangul Syllable')


def title_case(name):
    return re.sub(r'[A-Za-z0-9]+', lambda m: m.group(0)[0].upper() + m.group(0)[1:].lower(), name)


def entries(lines):
    for line in lines:
        fields = line.split(';')
        if len(fields) < 2:
            continue
        code, name = int(fields[0], 16), fields[1]
        if not FIRST <= code <= LAST or name == '<control>':
            continue
        if name.startswith('<'):
            if name[1:].startswith(KEPT_RANGES):
                yield code, name
            continue
        yield code, title_case(name)


def table(lines):
    found = sorted(entries(lines))
    heads, text = bytearray(), bytearray()
    for code, name in found:
        heads += struct.pack('<HI', code, len(text))
        text += name.encode('ascii') + b'\0'
    return struct.pack('<I', len(found)) + heads + text


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_char_names.py UnicodeData.txt OUT.rcz')
    with open(sys.argv[1], encoding='utf-8') as source:
        data = table(source)
    blob = struct.pack('<HHI', 0xDA5A, 0, len(data)) + zlib.compress(data, 9)
    with open(sys.argv[2], 'wb') as out:
        out.write(blob)


if __name__ == '__main__':
    main()
