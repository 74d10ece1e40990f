/*
 * Compresses one picture held in memory to baseline JPEG in a single pass. SetSource records the
 * pixel layout and picks the stream's colour space; Encode validates that, builds the quantization
 * and Huffman tables, writes the headers, then works down the picture in bands of eight rows. For
 * each band ConvertBand fills one full-resolution plane per component, whose 8x8 blocks are
 * transformed, quantized, put in zigzag order and Huffman coded into the same vector.
 * IppJpegEncoder wraps this and needs Create before its setters have any effect.
 */
#include "imaging/jpeg/IppJpegE.h"

#include <algorithm>
#include <cstring>

#include "platform/primitives/jpeg/JpegStandardTables.h"

namespace pj = primitives::jpeg;

namespace {

void Put16(std::vector<BYTE>& out, int v) {
    out.push_back(BYTE(v >> 8));
    out.push_back(BYTE(v));
}

// length counts its own two bytes but not the 0xFF and code before them, so a payload of 7 bytes
// is announced as 9.
void Marker(std::vector<BYTE>& out, BYTE code, int length) {
    out.push_back(0xFF);
    out.push_back(code);
    Put16(out, length);
}

}  // namespace

void IppJpegE::SetSource(const JpegImageParams& source) {
    srcWidth_ = source.width;
    srcHeight_ = source.height;
    srcChannels_ = source.channels;
    srcColor_ = source.color;
    // A negative step marks rows stored last to first. The step is kept positive and the flag
    // remembered, so ConvertBand can index rows from srcPixels_ as the lowest address.
    bottomUp_ = source.step < 0;
    srcStep_ = bottomUp_ ? -source.step : source.step;
    srcPixels_ = source.pixels;
    width_ = srcWidth_;
    height_ = srcHeight_;
    componentCount_ = srcChannels_;
    switch (srcColor_) {
        case JC_GRAY:
            jpegColor_ = JC_GRAY;
            break;
        case JC_RGB:
        case JC_BGR:
            jpegColor_ = JC_YCBCR;
            break;
        case JC_CMYK:
            jpegColor_ = JC_YCCK;
            break;
        default:
            jpegColor_ = JC_UNKNOWN;
            break;
    }
}

void IppJpegE::WriteHeaders(std::vector<BYTE>& out) const {
    out.insert(out.end(), {0xFF, 0xD8});
    if (abbreviated_) {
        Marker(out, 0xE0, 9);
        out.insert(out.end(), {'N', 'O', 'T', 'A', 'B', 0, BYTE(quality_)});
    } else {
        Marker(out, 0xE0, 16);
        out.insert(out.end(), {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
        for (int id = 0; id < (componentCount_ > 1 ? 2 : 1); ++id) {
            Marker(out, 0xDB, 67);
            out.push_back(BYTE(id));
            out.insert(out.end(), quantTables_[id].raw, quantTables_[id].raw + 64);
        }
    }
    Marker(out, 0xC0, 8 + 3 * componentCount_);
    out.push_back(8);
    Put16(out, height_);
    Put16(out, width_);
    out.push_back(BYTE(componentCount_));
    // 0x11 declares 1x1 sampling and has to agree with the h and v that Encode sets.
    for (int c = 0; c < componentCount_; ++c)
        out.insert(out.end(), {BYTE(components_[c].id), 0x11, BYTE(components_[c].quantTable)});
    if (!abbreviated_) {
        const HuffmanTable* order[4] = {&dcTables_[0], &dcTables_[1], &acTables_[0], &acTables_[1]};
        for (const HuffmanTable* t : order) {
            // A grey scan refers only to tables with id 0, so the second pair is left out.
            if (t->id == 1 && componentCount_ == 1) continue;
            int total = 0;
            for (int i = 0; i < 16; ++i) total += t->bits[i];
            // 19 is two length bytes, one class and id byte and sixteen counts; a table with 12
            // symbols announces 31.
            Marker(out, 0xC4, 19 + total);
            out.push_back(BYTE(t->tableClass << 4 | t->id));
            out.insert(out.end(), t->bits, t->bits + 16);
            out.insert(out.end(), t->values, t->values + total);
        }
    }
    Marker(out, 0xDD, 4);
    Put16(out, restartInterval_);
    Marker(out, 0xDA, 6 + 2 * componentCount_);
    out.push_back(BYTE(componentCount_));
    for (int c = 0; c < componentCount_; ++c)
        out.insert(out.end(), {BYTE(components_[c].id), BYTE(c == 1 || c == 2 ? 0x11 : 0x00)});
    out.insert(out.end(), {0, 63, 0});
}

// Fills the planes from picture row band * 8 onwards, then extends the right and bottom edges so
// that the blocks are full. rows must be 1 to 8, since the bottom fill copies row rows - 1.
void IppJpegE::ConvertBand(int band, int rows) {
    const pj::Kernels& k = pj::ActiveKernels();
    const size_t pw = size_t(paddedWidth_);
    for (int r = 0; r < rows; ++r) {
        const int y = band * 8 + r;
        // For a bottom-up picture of height 20, y = 0 reads stored row 19. The products are taken
        // in size_t so that large images do not overflow int.
        const BYTE* src =
            srcPixels_ + (bottomUp_ ? size_t(srcHeight_ - 1 - y) : size_t(y)) * size_t(srcStep_);
        BYTE* p[4];
        for (int c = 0; c < componentCount_; ++c) p[c] = components_[c].plane.get() + size_t(r) * pw;
        if (jpegColor_ == JC_GRAY) {
            std::memcpy(p[0], src, size_t(width_));
        } else if (jpegColor_ == JC_YCBCR) {
            k.bgrToYcc(src, width_, srcColor_ == JC_RGB, p[0], p[1], p[2]);
        } else {
            // CMYK: the colour of the inverted inks goes through YCbCr, K stays.
            BYTE rgb[3 * 64];
            for (int x = 0; x < width_; x += 64) {
                const int n = std::min(64, width_ - x);
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = BYTE(255 - src[4 * (x + i) + c]);
                k.bgrToYcc(rgb, n, true, p[0] + x, p[1] + x, p[2] + x);
                for (int i = 0; i < n; ++i) p[3][x + i] = src[4 * (x + i) + 3];
            }
        }
        // Repeating the last pixel avoids a sharp edge inside the block, which would cost bits:
        // width 20 pads to 24, and columns 20 to 23 copy column 19.
        for (int c = 0; c < componentCount_; ++c) std::fill(p[c] + width_, p[c] + pw, p[c][width_ - 1]);
    }
    for (int c = 0; c < componentCount_; ++c)
        for (int r = rows; r < 8; ++r)
            std::memcpy(components_[c].plane.get() + size_t(r) * pw,
                        components_[c].plane.get() + size_t(rows - 1) * pw, pw);
}

int IppJpegE::Encode(std::vector<BYTE>& out) {
    out.clear();
    if (width_ <= 0 || height_ <= 0 || width_ > 65535 || height_ > 65535 || !srcPixels_)
        throw Error(kBadFrame);
    const bool supported = (jpegColor_ == JC_GRAY && componentCount_ == 1) ||
                           (jpegColor_ == JC_YCBCR && componentCount_ == 3) ||
                           (jpegColor_ == JC_YCCK && componentCount_ == 4);
    // Passing this test also bounds componentCount_ to 4, the size of components_ and of
    // ConvertBand's row pointers; the step must cover a full row of samples.
    if (!supported || srcStep_ < width_ * componentCount_) throw Error(kNotSupported);

    mcusPerRow_ = (width_ + 7) / 8;
    mcuRows_ = (height_ + 7) / 8;
    paddedWidth_ = mcusPerRow_ * 8;
    for (int c = 0; c < componentCount_; ++c) {
        Component& comp = components_[c];
        comp.id = c + 1;
        comp.h = comp.v = comp.hRatio = comp.vRatio = 1;
        // Table 1 serves only the chroma of YCbCr. In YCCK all four components quantize with table
        // 0, although components 1 and 2 still use the Huffman tables with id 1.
        comp.quantTable = jpegColor_ == JC_YCBCR && (c == 1 || c == 2) ? 1 : 0;
        comp.plane.Allocate(size_t(paddedWidth_) * 8);
        comp.buffer.Allocate(size_t(paddedWidth_) * 8);
        comp.lastDc = 0;
    }
    for (int id = 0; id < 2; ++id) {
        QuantTable& q = quantTables_[id];
        q.id = id;
        StandardQuantTable(id, quality_, q.raw);
        for (int i = 0; i < 64; ++i) q.table[i] = q.raw[i];
        pj::ForwardQuantTableInit(q.table, forward_[id]);
    }
    const pj::StandardHuffman* standard[2][2] = {{&pj::kLuminanceDc, &pj::kChrominanceDc},
                                                 {&pj::kLuminanceAc, &pj::kChrominanceAc}};
    for (int cls = 0; cls < 2; ++cls)
        for (int id = 0; id < 2; ++id) {
            HuffmanTable& t = cls ? acTables_[id] : dcTables_[id];
            t.tableClass = uint32_t(cls);
            t.id = uint32_t(id);
            std::memcpy(t.bits, standard[cls][id]->counts, 16);
            std::memcpy(t.values, standard[cls][id]->symbols, size_t(standard[cls][id]->symbolCount));
            ThrowIfFailed(pj::HuffmanEncodeTableInit(t.bits, t.values, t.table));
        }
    restartInterval_ = mcusPerRow_;

    out.reserve(size_t(width_) * size_t(height_) * size_t(componentCount_) / 4 + 2048);
    WriteHeaders(out);
    pj::BitWriter writer(out);
    const pj::Kernels& k = pj::ActiveKernels();
    int restartCountdown = restartInterval_, restartNumber = 0;
    alignas(32) int16_t coef[64], quantized[64];
    int16_t zz[64];
    for (int band = 0; band < mcuRows_; ++band) {
        ConvertBand(band, std::min(8, height_ - band * 8));
        for (int j = 0; j < mcusPerRow_; ++j) {
            // The countdown is tested before a block group is coded, so a marker opens each row
            // but the first and none trails the last. Flush puts pending bits ahead of the marker,
            // and the DC predictors restart at zero because a decoder resets its own there. Marker
            // codes cycle from 0xD0 to 0xD7.
            if (restartCountdown == 0) {
                writer.Flush();
                out.insert(out.end(), {0xFF, BYTE(0xD0 + restartNumber)});
                restartNumber = (restartNumber + 1) % 8;
                for (int c = 0; c < componentCount_; ++c) components_[c].lastDc = 0;
                restartCountdown = restartInterval_;
            }
            for (int c = 0; c < componentCount_; ++c) {
                Component& comp = components_[c];
                const int t = comp.quantTable;
                k.forwardDct(comp.plane.get() + 8 * j, paddedWidth_, coef, 1);
                k.quantize(coef, forward_[t], quantized);
                for (int i = 0; i < 64; ++i) zz[i] = quantized[pj::kZigzagToNatural[i]];
                // Must match the 0x11 or 0x00 selector that WriteHeaders gives this component in
                // the scan header.
                const int table = c == 1 || c == 2 ? 1 : 0;
                pj::EncodeBlockBaseline(writer, zz, comp.lastDc, dcTables_[table].table,
                                        acTables_[table].table);
            }
            --restartCountdown;
        }
    }
    writer.Flush();
    out.insert(out.end(), {0xFF, 0xD9});
    return int(out.size());
}

// A new encoder starts with default settings, so quality and abbreviation must be set again after
// each Create; set before the first one, they are ignored.
void IppJpegEncoder::Create(const JpegImageParams& source) {
    encoder_ = std::make_unique<IppJpegE>();
    encoder_->SetSource(source);
}

void IppJpegEncoder::SetQuality(int quality) {
    if (encoder_) encoder_->SetQuality(quality);
}

void IppJpegEncoder::SetAbbreviated() {
    if (encoder_) encoder_->SetAbbreviated(true);
}

void IppJpegEncoder::Encode(std::vector<BYTE>& buffer, int& size) {
    if (!encoder_) throw IppJpeg::Error(IppJpeg::kNoHeader);
    size = encoder_->Encode(buffer);
}
