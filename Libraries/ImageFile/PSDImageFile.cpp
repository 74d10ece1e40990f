/*
 * Reads the merged picture of a PSD file into a bitmap-layout sink and writes pictures back as
 * uncompressed PSD. OpenRead has to run first: it checks the header, steps over the sections
 * before the merged picture, loads the run-length row table and leaves the stream at the first
 * sample. ReadImage then goes on from that position, using the channel count, depth and row table
 * kept in the object. Samples are stored plane by plane, so both directions convert between
 * separate channels and interleaved pixels. WriteImage needs none of the reading state and builds
 * its whole output in memory.
 */
#include "Libraries/ImageFile/PSDImageFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

// PackBits into exactly size bytes from at most length bytes; the rest stays as it was.
void UnpackRow(BYTE* out, std::size_t size, const BYTE* in, std::size_t length) {
    // A control byte n from 0 to 127 copies the next n + 1 bytes, -127 to -1 repeats the next byte
    // 1 - n times, and -128 does nothing. For example FE 07 is n = -2 and gives 07 07 07.
    std::size_t produced = 0, used = 0;
    while (produced < size && used < length) {
        int n = static_cast<signed char>(in[used++]);
        if (n >= 0) {
            // The copy is limited by the row, by the input left and by the coded count, so damaged
            // data can neither overrun the output nor read past the input.
            std::size_t take = std::min({std::size_t(n) + 1, size - produced, length - used});
            std::memcpy(out + produced, in + used, take);
            produced += take;
            // This may step beyond length when the literal was cut short; the loop condition then
            // ends the row.
            used += std::size_t(n) + 1;
        } else if (n != -128) {
            if (used >= length) break;
            std::size_t take = std::min(std::size_t(1 - n), size - produced);
            std::memset(out + produced, in[used++], take);
            produced += take;
        }
    }
}

}  // namespace

void PSDImageFile::OpenRead(CameraInfo*, std::vector<BYTE>*) {
    static const char* const kWhere = "PSDImageFile::OpenRead";
    BYTE header[26];
    ReadExact(header, 26, L"not a psd file", kWhere);
    if (std::memcmp(header, "8BPS", 4) != 0 || byteorder::LoadBE16(header + 4) != 1)
        IMAGEFILE_THROW(L"not a psd file", kWhere);
    fileChannels = byteorder::LoadBE16(header + 12);
    const DWORD h = byteorder::LoadBE32(header + 14), w = byteorder::LoadBE32(header + 18);
    depth = byteorder::LoadBE16(header + 22);
    colorMode = byteorder::LoadBE16(header + 24);
    // The three sections (colour-mode data, image resources, layers) each begin with a 4-byte
    // length. Their contents are not needed for the merged picture, but they must be passed to
    // reach it.
    for (int section = 0; section < 3; ++section) {
        BYTE length[4];
        ReadExact(length, 4, L"unexpected end of file", kWhere);
        const DWORD skip = byteorder::LoadBE32(length);
        // Checked before seeking, so a false length fails here and not at some later read.
        if (skip > BytesLeft()) IMAGEFILE_THROW(L"unexpected end of file", kWhere);
        stream->Seek(INT(skip), 1);
    }
    BYTE code[2];
    ReadExact(code, 2, L"unexpected end of file", kWhere);
    compression = byteorder::LoadBE16(code);
    if (compression > 1) IMAGEFILE_THROW(L"compression type not supported", kWhere);
    if (colorMode != 1 && colorMode != 3) IMAGEFILE_THROW(L"color model not supported", kWhere);
    if (depth != 8 && depth != 16) IMAGEFILE_THROW(L"unsupported bit depth", kWhere);
    if (fileChannels < (colorMode == 3 ? 3 : 1)) IMAGEFILE_THROW(L"garbled data", kWhere);
    CheckPictureSize(w, h, kWhere);
    if (compression == 1) {
        // The table has one 16-bit count per row for every channel in the file, including channels
        // that are not delivered. All of it must be read, since the coded rows start right after
        // it. Three channels of 100 rows take 600 bytes.
        const std::uint64_t counts = std::uint64_t(fileChannels) * h;
        if (counts * 2 > BytesLeft()) IMAGEFILE_THROW(L"unexpected end of file", kWhere);
        std::vector<BYTE> raw(counts * 2);
        ReadExact(raw.data(), UINT(raw.size()), L"unexpected end of file", kWhere);
        rowByteCounts.resize(counts);
        for (std::size_t i = 0; i < counts; ++i) rowByteCounts[i] = byteorder::LoadBE16(&raw[2 * i]);
    }
    // Grey keeps one extra channel and RGB one beyond blue. Further channels lie after these in
    // the file, so reading can simply stop before them.
    channels = std::min(fileChannels, colorMode == 1 ? 2 : 4);
    // Before the caller allocates the picture: the data of the channels read must be there,
    // and run-length rows must be able to give every sample (two bytes give at most 128).
    const std::uint64_t samples = std::uint64_t(w) * h * channels;
    if (compression == 1) {
        std::uint64_t coded = 0;
        for (std::size_t i = 0; i < std::size_t(channels) * h; ++i) coded += rowByteCounts[i];
        // Two bytes for 128 samples means at most 64 samples per coded byte. An RGB picture of 100
        // by 10 has 3000 samples and so needs at least 47 coded bytes.
        if (coded > BytesLeft() || coded * 64 < samples) IMAGEFILE_THROW(L"unexpected end of file", kWhere);
    } else if (samples * (depth / 8) > BytesLeft()) {
        IMAGEFILE_THROW(L"unexpected end of file", kWhere);
    }
    width = outputWidth = int(w);
    height = outputHeight = int(h);
    bitsPerPixel = channels * depth;
    alphaMode = 2;
}

void PSDImageFile::ReadImage(ImageOut& out) {
    static const char* const kWhere = "PSDImageFile::ReadImage";
    const int sinkBits = PictureDepth();
    CheckSink(out, sinkBits, kWhere);
    if (sinkBits == 8) {
        BYTE ramp[768];
        // An 8-bit sink shows its values through a palette, so grey needs the ramp where entry i
        // is the level i.
        for (int i = 0; i < 256; ++i) ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = BYTE(i);
        out.SetPalette(ramp);
    }
    const int step = sinkBits / 8;
    const std::size_t sampleBytes = depth / 8;
    const std::size_t rowBytes = std::size_t(width) * sampleBytes;
    std::vector<BYTE> coded, row(rowBytes);
    // Each pass fills one channel of the whole picture, so every sink row is visited once per
    // channel. A read that fails in a later channel leaves rows whose remaining channels are not
    // yet set.
    for (int ch = 0; ch < channels; ++ch) {
        // Where the channel lands in a pixel; grey is repeated into blue, green and red.
        int first, count = 1;
        if (colorMode == 1)
            first = ch == 0 ? 0 : 3, count = ch == 0 && step == 4 ? 3 : 1;
        else
            first = ch < 3 ? 2 - ch : 3;
        for (int y = 0; y < height; ++y) {
            if (compression == 1) {
                // The counts run through all rows of channel 0, then all of channel 1, and so on,
                // in the same order as the coded rows.
                const WORD length = rowByteCounts[std::size_t(ch) * height + y];
                coded.resize(length);
                ReadExact(coded.data(), length, L"unexpected end of file", kWhere);
                // UnpackRow leaves the samples it cannot produce untouched. Without this clearing,
                // a short row would show the end of the row before it.
                std::fill(row.begin(), row.end(), 0);
                UnpackRow(row.data(), rowBytes, coded.data(), length);
            } else {
                ReadExact(row.data(), UINT(rowBytes), L"unexpected end of file", kWhere);
            }
            BYTE* target = out.RowAddress(y);
            // Samples of 16 bits are stored high byte first, so the byte at x * sampleBytes is the
            // high one: 0x1234 gives 0x12.
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < count; ++k) target[x * step + first + k] = row[x * sampleBytes];
        }
    }
}

void PSDImageFile::WriteImage(ImageIn& in) {
    int w = 0, h = 0;
    in.GetSize(w, h);
    const int bits = in.BitsPerPixel();
    const int n = bits == 32 ? 4 : bits == 24 ? 3 : 1;
    std::vector<BYTE> out = {'8', 'B', 'P', 'S'};
    byteorder::AppendBE16(out, 1);
    out.insert(out.end(), 6, 0);
    byteorder::AppendBE16(out, n), byteorder::AppendBE32(out, DWORD(h)), byteorder::AppendBE32(out, DWORD(w)),
        byteorder::AppendBE16(out, 8), byteorder::AppendBE16(out, n == 1 ? 1 : 3);
    byteorder::AppendBE32(out, 0), byteorder::AppendBE32(out, 0);  // colour-mode data, image resources
    // The length must match the fields appended below: layer count 2, rectangle 16, channel count
    // 2, 6 per channel, then 12 for blend data and 4 for the extra-data length. Three channels
    // give 54. The enclosing section adds 4 for this length field itself, giving 58.
    const DWORD layerInfo = 2 + 16 + 2 + 6 * n + 16;
    byteorder::AppendBE32(out, layerInfo + 4), byteorder::AppendBE32(out, layerInfo);
    byteorder::AppendBE16(out, 1);
    byteorder::AppendBE32(out, 0), byteorder::AppendBE32(out, 0), byteorder::AppendBE32(out, DWORD(h)),
        byteorder::AppendBE32(out, DWORD(w));
    byteorder::AppendBE16(out, n);
    for (int c = 0; c < n; ++c)
        byteorder::AppendBE16(out, c == 3 ? 0xFFFF : c), byteorder::AppendBE32(out, 0);
    out.insert(out.end(), {'8', 'B', 'I', 'M', 'n', 'o', 'r', 'm', 255, 0, 0, 0});
    byteorder::AppendBE32(out, 0);
    byteorder::AppendBE16(out, 0);  // raw merged picture
    const RGBQUAD* palette = bits <= 8 ? in.Palette() : nullptr;
    for (int c = 0; c < n; ++c) {
        // Turns the file's red, green, blue, alpha order into the offset within a blue-first
        // pixel.
        const int at = n == 1 ? 0 : c < 3 ? 2 - c : 3;
        for (int y = 0; y < h; ++y) {
            const BYTE* row = in.RowAddress(y);
            for (int x = 0; x < w; ++x) {
                if (n > 1) {
                    out.push_back(row[x * n + at]);
                    continue;
                }
                // One channel: the grey level of the pixel's value (or its palette colour).
                int value = bits == 8   ? row[x]
                            : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                            : bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1
                                        : row[x];
                if (palette) {
                    const RGBQUAD& q = palette[value];
                    // The weights add up to 256 and 128 rounds the result, so white stays 255 and
                    // pure red becomes 77.
                    value = (q.rgbRed * 77 + q.rgbGreen * 151 + q.rgbBlue * 28 + 128) >> 8;
                } else if (bits == 1) {
                    value *= 255;
                } else if (bits == 4) {
                    // Spreads 0 to 15 over the full range, as 15 * 17 = 255.
                    value *= 17;
                }
                out.push_back(BYTE(value));
            }
        }
    }
    stream->Write(out.data(), UINT(out.size()));
}
