/*
 * Holds what the codecs share: swapping of bytes and colour channels, unpacking of samples, and
 * checks on sizes, reads and sinks. Unless the mapping is raw, samples under eight bits go through
 * sampleTable, which stays in the object with the depth, mapping and inversion it was built for,
 * so that successive rows reuse it. UnpackSamples handles adjacent samples; UnpackPixels spreads
 * the pixels of an interlaced pass and passes its work to UnpackSamples when the step is 1. The
 * checks report failure by throwing.
 */
#include "Libraries/ImageFile/ImageFile.h"

#include <cstring>

#include "platform/PictureLimits.h"
#include "platform/ByteOrder.h"
#include "support/StringConvert.h"

void ByteSwap16(WORD& value) {
    value = byteorder::Swap16(value);
}

void ByteSwap16Array(WORD* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) ByteSwap16(values[i]);
}

void ByteSwap32(DWORD& value) {
    value = byteorder::Swap32(value);
}

void ByteSwap32Array(DWORD* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) ByteSwap32(values[i]);
}

void ImageFile::WriteImage(ImageIn&) {
    IMAGEFILE_THROW(L"Not implemented", "ImageFile::WriteImage");
}

void ImageFile::SwapRedBlue24(BYTE* row, int count) {
    for (int i = 0; i < count; ++i, row += 3) std::swap(row[0], row[2]);
}

void ImageFile::SwapRedBlue32(BYTE* row, int count) {
    for (int i = 0; i < count; ++i, row += 4) std::swap(row[0], row[2]);
}

void ImageFile::ExpandGreyAlpha(BYTE* row, int count) {
    for (int i = count - 1; i >= 0; --i) {
        // Pixel i is read from bytes 2i and 2i + 1 and written to 4i to 4i + 3. Going forwards
        // would overwrite pairs not yet read. Both values are fetched first because at pixel 0
        // source and target overlap. The row must have room for 4 * count bytes.
        BYTE grey = row[2 * i];
        BYTE alpha = row[2 * i + 1];
        BYTE* out = row + 4 * i;
        out[0] = out[1] = out[2] = grey;
        out[3] = alpha;
    }
}

// Fills the table with the output byte for each sample value. For the 4-bit sample 5, MapShift
// gives 80, MapScale gives (5 * 255 + 7) / 15 = 85, and other mappings keep 5. A depth outside 1
// to 8 leaves the table as it was.
void ImageFile::BuildSampleTable(int bits, int mapping, bool invert) {
    if (bits < 1 || bits > 8) return;
    int entries = 1 << bits;
    int top = entries - 1;
    sampleTable.assign(entries, 0);
    for (int i = 0; i < entries; ++i) {
        int value = i;
        // Shifting leaves the top value short of white (240 for 4 bits), while scaling reaches
        // 255.
        if (mapping == MapShift)
            value = i << (8 - bits);
        else if (mapping == MapScale)
            value = (i * 255 + top / 2) / top;
        // Inversion mirrors the index, not the value, so an inverted MapIndex table also stays
        // within the range of the depth.
        sampleTable[invert ? top - i : i] = BYTE(value);
    }
    tableBits_ = bits;
    tableMapping_ = mapping;
    tableInvert_ = invert;
}

int ImageFile::UnpackSamples(BYTE* destination, const BYTE* source, int count, int bits, int mapping,
                             bool invert) {
    if (count <= 0) return 0;
    if (bits <= 8 && mapping == MapRaw) {
        int bytes = int((std::int64_t(count) * bits + 7) / 8);
        // Raw samples stay packed, so ten 1-bit samples make two bytes. Inverting flips the unused
        // bits of the last byte as well.
        for (int i = 0; i < bytes; ++i) destination[i] = invert ? BYTE(~source[i]) : source[i];
        return bytes;
    }
    // The table is kept between rows; it is rebuilt only when a different one is asked for.
    if (bits <= 8 &&
        (sampleTable.empty() || tableBits_ != bits || tableMapping_ != mapping || tableInvert_ != invert))
        BuildSampleTable(bits, mapping, invert);
    switch (bits) {
        case 1:
        case 2:
        case 4: {
            int perByte = 8 / bits;
            int mask = (1 << bits) - 1;
            for (int i = 0; i < count; ++i) {
                // The first sample sits in the highest bits: with 2 bits, sample 1 is shifted down
                // by 4.
                int shift = 8 - bits * (i % perByte + 1);
                destination[i] = sampleTable[(source[i / perByte] >> shift) & mask];
            }
            return count;
        }
        case 6: {
            for (int i = 0; i < count; ++i) {
                // Four 6-bit samples in every three bytes.
                int bit = i * 6;
                int byte = bit / 8;
                int offset = bit % 8;
                int value = source[byte] << 8;
                // Offsets run 0, 6, 4, 2. At 0 and 2 the sample lies within one byte, and the next
                // byte is left alone because it may be past the end of the source. Sample 1 has
                // offset 6, so it spans two bytes and is shifted down by 4.
                if (offset > 2) value |= source[byte + 1];
                value = (value >> (10 - offset)) & 0x3F;
                destination[i] = sampleTable[value];
            }
            return count;
        }
        case 8:
            for (int i = 0; i < count; ++i) destination[i] = invert ? BYTE(~source[i]) : source[i];
            return count;
        case 12: {
            int pairs = count / 2;
            for (int i = 0; i < pairs; ++i) {
                // Keeps the upper eight bits of each 12-bit sample: the bytes AB CD EF hold ABC
                // and DEF and give AB and DE.
                destination[2 * i] = source[3 * i];
                destination[2 * i + 1] = BYTE((source[3 * i + 1] << 4) | (source[3 * i + 2] >> 4));
            }
            return pairs * 2;
        }
        case 16:
            // Takes the high byte of a little-endian sample; files in the other byte order must be
            // swapped first. The 24-bit case likewise keeps the last byte of three.
            for (int i = 0; i < count; ++i) destination[i] = source[2 * i + 1];
            return count;
        case 24:
            for (int i = 0; i < count; ++i) destination[i] = source[3 * i + 2];
            return count;
        case 32:
            std::memcpy(destination, source, std::size_t(count) * 4);
            // The only depth here that writes more than one byte for each sample, so the
            // destination needs four times the count.
            return count * 4;
        default:
            // Zero bytes written tells the caller that the depth is not supported.
            return 0;
    }
}

void ImageFile::UnpackPixels(BYTE* row, const BYTE* source, int count, int bitsPerSample, int channels,
                             int step, int first, int mapping) {
    if (step == 1) {
        UnpackSamples(row, source, count * channels, bitsPerSample, mapping, false);
        return;
    }
    if (bitsPerSample == 8 || bitsPerSample == 16) {
        int sampleBytes = bitsPerSample / 8;
        for (int k = 0; k < count; ++k) {
            // Pixel k of the pass goes to pixel first + k * step: with first 4 and step 8, pixel 2
            // lands at 20. The pixels between are not touched, so earlier passes survive.
            BYTE* out = row + std::size_t(first + k * step) * channels;
            const BYTE* in = source + std::size_t(k) * channels * sampleBytes;
            for (int c = 0; c < channels; ++c) out[c] = in[c * sampleBytes + sampleBytes - 1];
        }
        return;
    }
    if (bitsPerSample < 8 && mapping == MapRaw) {
        if (bitsPerSample != 1) IMAGEFILE_THROW(L"garbled data", "ImageFile::UnpackPixels");
        for (int k = 0; k < count; ++k) {
            int bit = (source[k / 8] >> (7 - k % 8)) & 1;
            int position = first + k * step;
            BYTE mask = BYTE(0x80 >> (position % 8));
            // Several passes share a destination byte, so only this pixel's bit is set or cleared.
            if (bit)
                row[position / 8] |= mask;
            else
                row[position / 8] &= BYTE(~mask);
        }
        return;
    }
    if (bitsPerSample == 1 || bitsPerSample == 2 || bitsPerSample == 4) {
        // This path needs a table that is not inverted, so an inverted one left by UnpackSamples
        // forces a rebuild.
        if (sampleTable.empty() || tableBits_ != bitsPerSample || tableMapping_ != mapping || tableInvert_)
            BuildSampleTable(bitsPerSample, mapping, false);
        int perByte = 8 / bitsPerSample;
        int mask = (1 << bitsPerSample) - 1;
        for (int k = 0; k < count; ++k) {
            int shift = 8 - bitsPerSample * (k % perByte + 1);
            row[first + k * step] = sampleTable[(source[k / perByte] >> shift) & mask];
        }
        return;
    }
    IMAGEFILE_THROW(L"garbled data", "ImageFile::UnpackPixels");
}

int ImageFile::PictureDepth(int channels, int bitsPerPixel) {
    switch (channels) {
        case 1:
            return bitsPerPixel == 1 ? 1 : 8;
        case 3:
            return 24;
        case 2:
        case 4:
            return 32;
        default:
            return bitsPerPixel;
    }
}

void ImageFile::CheckPictureSize(std::int64_t w, std::int64_t h, const char* function) {
    // Tested before the cap, so zero and negative sizes get their own message.
    if (w <= 0 || h <= 0) throw Exception(L"invalid image size", function, __FILE__, __LINE__);
    if (picture::TooLarge(w, h)) throw Exception(Utf8ToWide(kTooLargeText), function, __FILE__, __LINE__);
}

void ImageFile::ReadExact(void* destination, UINT count, const wchar_t* message, const char* function) {
    // Checked first, so that every stream gives the reader's own text.
    if (count > BytesLeft() || stream->Read(destination, count) != count)
        throw Exception(message, function, __FILE__, __LINE__);
}

UINT ImageFile::BytesLeft() {
    UINT position = stream->Tell();
    UINT size = stream->Size();
    // A position at or past the end gives 0; the unsigned subtraction would otherwise wrap to a
    // huge count.
    return position < size ? size - position : 0;
}

void ImageFile::CheckSink(ImageOut& out, int bits, const char* function) {
    int w = 0, h = 0;
    out.GetSize(w, h);
    // The stride must hold a full row, 30 bytes for 10 pixels of 24 bits, because readers write
    // whole rows without checking again. The product is formed in 64 bits so that a wide row
    // cannot overflow.
    if (w != outputWidth || h != outputHeight || out.BitsPerPixel() != bits ||
        out.RowStride() < (std::int64_t(w) * bits + 7) / 8)
        throw Exception(L"picture does not match the file", function, __FILE__, __LINE__);
}
