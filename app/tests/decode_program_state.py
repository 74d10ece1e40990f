"""Reads the program's settings file as an independent peer: finds the "ProgramState"
value, checks its RCZ head and checksum, inflates it with zlib and prints the record's
fields as JSON.  Usage: decode_program_state.py settings.ini"""
import json
import struct
import sys
import zlib


def crc32_register_zero(data):
    # Reflected CRC-32 (polynomial 0xEDB88320) from register 0, without final inversion.
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    crc = 0
    for b in data:
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8)
    return crc


def state_blob(path):
    section = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("["):
            section = line.strip("[]\"").replace("\\\\", "\\")
        elif section and section.lower().endswith("\\programstate") and line.startswith("@=hex:"):
            return bytes(int(h, 16) for h in line[len("@=hex:"):].split(",") if h)
    raise SystemExit("no ProgramState value")


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise SystemExit("record ends early")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def i64(self):
        return struct.unpack("<q", self.take(8))[0]

    def rect(self):
        return [self.i32() for _ in range(4)]

    def string(self):
        # The class library's string format: an optional Unicode tag, then the length.
        unicode = False
        n = self.u8()
        if n == 0xFF:
            n = struct.unpack("<H", self.take(2))[0]
            if n == 0xFFFE:
                unicode = True
                n = self.u8()
                if n == 0xFF:
                    n = struct.unpack("<H", self.take(2))[0]
            if n == 0xFFFF:
                n = self.u32()
        raw = self.take(n * 2 if unicode else n)
        return raw.decode("utf-16-le") if unicode else raw.decode("cp1252")


def main():
    blob = state_blob(sys.argv[1])
    magic, flags, size = struct.unpack("<HHI", blob[:8])
    assert magic == 0xDA5A, hex(magic)
    body = blob[8:]
    checksum = None
    if flags & 0x10:
        checksum = struct.unpack("<I", body[:4])[0]
        body = body[4:]
    data = zlib.decompress(body)
    assert len(data) == size, (len(data), size)
    assert checksum is None or checksum == crc32_register_zero(data)

    r = Reader(data)
    out = {"checksum": checksum is not None, "build": r.u32()}
    placement = r.take(44)
    out["placementLength"] = struct.unpack("<I", placement[:4])[0]
    out["showDialogTips"], out["showStartDialog"] = r.u8(), r.u8()
    out["updateKind"], out["lastCheck"], out["reserved"] = r.u32(), r.i64(), r.i64()
    out["startChoice"], out["slideSheetPage"] = r.u32(), r.u32()
    out["previewSize"] = [r.u32(), r.u32()]
    out["folders"] = [r.string() for _ in range(5)]
    out["thumbnailSize"] = r.u32()
    out["pictureDialogRect"], out["pictureDialogMode"] = r.rect(), r.u32()
    out["objectPictureFolder"] = r.string()
    out["slideSheetRect"] = r.rect()
    out["showSheetPage"] = r.u32()
    out["showObjectsInThumbnails"] = r.u8()
    out["sizeUnits"], out["showSheetOption"] = r.u32(), r.u32()
    out["previewActualSize"], out["fullScreenMonitor"] = r.u8(), r.u32()
    out["templateFolder"] = r.string()
    sites = []
    for _ in range(r.u32()):
        site = {"name": r.string(), "ftp": r.u8()}
        if site["ftp"]:
            site["login"] = [r.string() for _ in range(3)]
            site["wwwAddress"] = r.string()
        else:
            site["publishFolder"] = r.string()
        sites.append(site)
    out["webSites"] = sites
    out["skipWebsiteWizard"] = r.u8()
    out["objectsFolder"] = r.string()
    out["bytesLeft"] = len(data) - r.at
    print(json.dumps(out))


main()
