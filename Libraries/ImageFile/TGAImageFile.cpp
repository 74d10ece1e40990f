/*
 * Reads Targa pictures (colour-mapped, true-colour or grey, raw or run-length coded) and writes
 * the Targa file header. OpenRead checks the header, loads the colour map and maps the stream,
 * leaving position_ at the first pixel. ReadImage sets the palette for 8-bit sinks and then asks
 * GetLine for each row, which converts pixels fetched one by one from NextPixel. The read position
 * and the state of the current packet live in the object, so rows have to be taken in file order.
 * OpenWrite depends on kind, runLength, depth and the output size being set beforehand.
 */
#include "Libraries/ImageFile/TGAImageFile.h"

#include <cstdint>
#include <cstring>

#include "platform/ByteOrder.h"

void TGAImageFile::OpenRead(CameraInfo*, std::vector<BYTE>*) {
    static const char* const kWhere = "TGAImageFile::OpenRead";
    BYTE h[18];
    ReadExact(h, 18, L"read error", kWhere);
    header = {h[0],
              h[1],
              h[2],
              byteorder::LoadLE16(h + 3),
              byteorder::LoadLE16(h + 5),
              h[7],
              byteorder::LoadLE16(h + 8),
              byteorder::LoadLE16(h + 10),
              byteorder::LoadLE16(h + 12),
              byteorder::LoadLE16(h + 14),
              h[16],
              h[17]};
    if (header.imageType >= 12) IMAGEFILE_THROW(L"garbled data", kWhere);
    // The low three bits give the basic type and bit 3 marks run-length coding, so type 10 is
    // run-length true colour (2 + 8). Type 8 passes the test above but has basic type 0 and is
    // refused below.
    baseType_ = header.imageType & 7;
    runLength = (header.imageType & 8) != 0;
    if (baseType_ < 1 || baseType_ > 3) IMAGEFILE_THROW(L"garbled data", kWhere);
    kind = baseType_ == 1 ? 2 : baseType_ == 2 ? 3 : 1;
    depth = header.depth;
    // Depths a pixel can have; colour-mapped pictures need 8-bit indices.
    const bool known = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (!known || (baseType_ == 1 && depth != 8)) IMAGEFILE_THROW(L"garbled data", kWhere);
    bytesPerPixel = (depth + 7) / 8;
    // 16 bits mean two different things: grey plus alpha in a grey picture, packed 5-5-5 colour
    // otherwise.
    const bool greyAlpha = baseType_ == 3 && depth == 16;
    channels = greyAlpha || depth > 24 ? 4 : depth > 8 ? 3 : 1;
    if (header.idLength > BytesLeft()) IMAGEFILE_THROW(L"read error", kWhere);
    stream->Seek(header.idLength, 1);
    // The map is read whenever the header declares one, even for pictures that do not use it,
    // because the pixels start after it.
    if (header.colorMapType) {
        const int entryBytes = (header.entryBits + 7) / 8;
        paletteBytes = header.mapLength * entryBytes;
        if (UINT(paletteBytes) > BytesLeft()) IMAGEFILE_THROW(L"read error", kWhere);
        palette.resize(paletteBytes);
        ReadExact(palette.data(), UINT(paletteBytes), L"read error", kWhere);
    }
    CheckPictureSize(header.width, header.height, kWhere);
    // Before the caller allocates the picture: the pixel data must be able to give every
    // pixel (a run packet of 1 + bytesPerPixel bytes gives at most 128).
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height, left = BytesLeft();
    // For 24-bit pixels a run packet takes 4 bytes, so 400 bytes left could give up to 12,800
    // pixels; uncompressed they give at most 133.
    const std::uint64_t most = runLength ? left / (1 + bytesPerPixel) * 128 : left / bytesPerPixel;
    if (pixels > most) IMAGEFILE_THROW(L"read error", kWhere);
    width = outputWidth = header.width;
    height = outputHeight = header.height;
    bitsPerPixel = depth > 8 && depth < 24 ? 24 : depth;
    // Has to follow the line above, which has just set these 16-bit pixels to 24.
    if (greyAlpha) bitsPerPixel = 32;
    // Targa alpha is straight: colours are stored as they are, not multiplied by alpha.
    alphaMode = 0;
    UINT size = 0;
    data_ = stream->MapRead(size);
    size_ = size;
    // NextPixel uses this as an index into the mapped data, so it starts behind the header, the ID
    // field and the colour map. From here on pixels come from the mapping and not from stream
    // reads.
    position_ = stream->Tell();
}

void TGAImageFile::GetPalette(ImageOut& out) {
    BYTE rgb[768];
    // Grey pictures, and colour-mapped ones that bring no map, use a ramp where each value is its
    // own grey level.
    if (baseType_ == 3 || (baseType_ == 1 && palette.empty())) {
        for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = BYTE(i);
    } else if (baseType_ == 1) {
        std::memset(rgb, 0, sizeof rgb);
        const int entryBytes = (header.entryBits + 7) / 8;
        // Entries past 255 cannot be reached by 8-bit indices and are left out. When the map is
        // shorter, the clearing above leaves the remaining entries black.
        for (int i = 0; i < header.mapLength && i < 256; ++i) {
            const BYTE* e = palette.data() + i * entryBytes;
            if (entryBytes >= 3) {
                rgb[3 * i] = e[2], rgb[3 * i + 1] = e[1], rgb[3 * i + 2] = e[0];
            } else if (entryBytes == 2) {
                const int v = byteorder::LoadLE16(e);
                // Each 5-bit part moves to the top of its byte, with the low three bits zero:
                // 0x7C00 gives red 0xF8, green 0 and blue 0.
                rgb[3 * i] = BYTE((v >> 7) & 0xF8), rgb[3 * i + 1] = BYTE((v >> 2) & 0xF8),
                        rgb[3 * i + 2] = BYTE(v << 3);
            } else if (entryBytes == 1) {
                rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = e[0];
            }
        }
    } else {
        IMAGEFILE_THROW(L"garbled data", "TGAImageFile::GetPalette");
    }
    out.SetPalette(rgb);
}

// Returns a pointer into the mapped data, not a copy. Packet state is kept between calls, so a
// packet may run over the end of a row.
const BYTE* TGAImageFile::NextPixel() {
    static const char* const kWhere = "TGAImageFile::GetLine";
    const std::size_t n = std::size_t(bytesPerPixel);
    if (!runLength) {
        if (size_ - position_ < n) IMAGEFILE_THROW(L"read error", kWhere);
        position_ += n;
        return data_ + position_ - n;
    }
    if (packetLeft_ == 0) {
        if (position_ >= size_) IMAGEFILE_THROW(L"read error", "TGAImageFile::ReadAndDecompress");
        const BYTE h = data_[position_++];
        // The low seven bits hold the pixel count less one and the top bit marks a run: 0x83
        // repeats one pixel 4 times, 0x03 is followed by 4 separate pixels.
        packetLeft_ = (h & 0x7F) + 1;
        packetIsRun_ = (h & 0x80) != 0;
        if (packetIsRun_) {
            if (size_ - position_ < n) IMAGEFILE_THROW(L"garbled data", kWhere);
            // A run stores its pixel once, so position_ moves past it here and the following calls
            // return the same address.
            runPixel_ = data_ + position_;
            position_ += n;
        }
    }
    --packetLeft_;
    if (packetIsRun_) return runPixel_;
    if (size_ - position_ < n) IMAGEFILE_THROW(L"garbled data", kWhere);
    position_ += n;
    return data_ + position_ - n;
}

void TGAImageFile::GetLine(BYTE* row, int sinkBits) {
    const int step = sinkBits / 8;
    for (int x = 0; x < width; ++x, row += step) {
        const BYTE* p = NextPixel();
        if (step == 1) {
            row[0] = p[0];
        } else if (baseType_ == 3 && depth == 16) {
            // Grey is repeated into blue, green and red, and the second byte becomes alpha.
            row[0] = row[1] = row[2] = p[0], row[3] = p[1];
        } else if (depth == 15 || depth == 16) {
            const int v = byteorder::LoadLE16(p);
            // The same 5-5-5 split as in GetPalette, but stored blue first as the sink expects.
            // Bit 15 is ignored.
            row[0] = BYTE(v << 3), row[1] = BYTE((v >> 2) & 0xF8), row[2] = BYTE((v >> 7) & 0xF8);
        } else {
            // Pixels of 24 and 32 bits already have the sink's byte order, so they are copied
            // whole.
            std::memcpy(row, p, std::size_t(step));
        }
    }
}

void TGAImageFile::ReadImage(ImageOut& out) {
    static const char* const kWhere = "TGAImageFile::ReadImage";
    const int sinkBits = PictureDepth();
    CheckSink(out, sinkBits, kWhere);
    if (sinkBits == 8) GetPalette(out);
    const bool topFirst = (header.descriptor & 0x20) != 0;
    // Rows are decoded in file order and only their destination changes. Without the top-first
    // bit, the first stored row of a 10-row picture goes to row 9.
    for (int i = 0; i < height; ++i) GetLine(out.RowAddress(topFirst ? i : height - 1 - i), sinkBits);
}

void TGAImageFile::OpenWrite(bool) {
    BYTE h[18] = {};
    // The reverse of the choice of kind in OpenRead: 1 is grey, 2 colour-mapped and 3 true colour.
    switch (kind) {
        case 1:
            h[2] = 3;
            break;
        case 2:
            h[1] = 1, h[2] = 1;
            h[5] = 0, h[6] = 1, h[7] = 24;  // 256 entries of 24 bits from entry 0
            break;
        case 3:
            h[2] = 2;
            break;
        default:
            IMAGEFILE_THROW(L"Not implemented", "TGAImageFile::OpenWrite");
    }
    if (runLength) h[2] += 8;
    // Sizes are stored low byte first: a width of 300 becomes 44 and 1.
    h[12] = BYTE(outputWidth), h[13] = BYTE(outputWidth >> 8);
    h[14] = BYTE(outputHeight), h[15] = BYTE(outputHeight >> 8);
    h[16] = BYTE(depth);
    // Sets the bit that ReadImage tests as 0x20, declaring that the top row comes first.
    h[17] = 32;
    stream->Write(h, 18);
}
