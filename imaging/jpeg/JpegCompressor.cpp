/*
 * Compresses a picture strip by strip into a single-scan JPEG stream. Compress writes the headers
 * and tables, then for each strip converts the rows to the JPEG components, pads them to whole
 * MCUs, halves the chroma, transforms all blocks, and quantises and entropy-codes them MCU by MCU.
 * The colour converters serve rows that the source cannot deliver as blue-green-red pixels.
 * SetQuality fills the quantisation tables that both the written table segments and the forward
 * quantiser use, so the two always agree within one stream.
 */
#include "imaging/jpeg/JpegCompressor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/jpeg/JpegHuffmanEncoder.h"
#include "platform/primitives/jpeg/JpegPrimitives.h"
#include "platform/primitives/jpeg/JpegStandardTables.h"

namespace pj = primitives::jpeg;

// Reads one source row into its own planes and converts it into the JPEG components.
class JpegColorConvertFrom {
  public:
    // pointers_ holds the address of each plane in rows_, in the form ReadRow expects. These stay
    // valid because the planes are never resized after construction.
    JpegColorConvertFrom(int components, int width)
        : width_(width), rows_(size_t(components), std::vector<BYTE>(size_t(width))) {
        for (auto& r : rows_) pointers_.push_back(r.data());
    }
    virtual ~JpegColorConvertFrom() = default;
    // Reads one row from the source into out[component][row].
    void Convert(BYTE* const* const* out, JpegImageIn& source, int row) {
        source.ReadRow(pointers_.data());
        ConvertRow(out, row);
    }

  protected:
    // Called after ReadRow has filled rows_; converts width_ samples and leaves the padding on the
    // right to the compressor.
    virtual void ConvertRow(BYTE* const* const* out, int row) = 0;
    int width_;
    std::vector<std::vector<BYTE>> rows_;
    std::vector<BYTE*> pointers_;
};

namespace {

class CCGrayToGray : public JpegColorConvertFrom {
  public:
    explicit CCGrayToGray(int width) : JpegColorConvertFrom(1, width) {}

  protected:
    void ConvertRow(BYTE* const* const* out, int row) override {
        std::memcpy(out[0][row], rows_[0].data(), size_t(width_));
    }
};

// RGB to YCbCr from a table of 8 x 256 16.16 terms: no multiplication per pixel. Every
// output rounds (Cb and Cr by half less one, so that 255 stays in range), as the codec's own
// conversion does: truncated chroma shifts every colour by half a level, which costs more
// than 1.5 dB at quality 100.
class CCRgbToYcc : public JpegColorConvertFrom {
  public:
    explicit CCRgbToYcc(int width) : JpegColorConvertFrom(3, width), table_(2048) {
        for (int i = 0; i < 256; ++i) {
            // The three luma weights add up to 65536, so white gives (65536 * 255 + 32768) >> 16 =
            // 255 and no clamp is needed.
            table_[0 * 256 + i] = 19595 * i;
            table_[1 * 256 + i] = 38470 * i;
            table_[2 * 256 + i] = 7471 * i + 32768;
            table_[3 * 256 + i] = -11059 * i;
            table_[4 * 256 + i] = -21709 * i;
            // 8388608 is 128 in 16.16 and centres the chroma. For pure blue, 32768 * 255 + 8388608
            // + 32767 = 16777215, which shifts down to 255; one more would give 256 and wrap to 0
            // in a BYTE.
            table_[5 * 256 + i] = 32768 * i + 8388608 + 32767;  // Cb's blue term is also Cr's red term
            table_[6 * 256 + i] = -27439 * i;
            table_[7 * 256 + i] = -5329 * i;
        }
    }

  protected:
    void ConvertRow(BYTE* const* const* out, int row) override {
        const int32_t* t = table_.data();
        const BYTE *r = rows_[0].data(), *g = rows_[1].data(), *b = rows_[2].data();
        BYTE *y = out[0][row], *cb = out[1][row], *cr = out[2][row];
        for (int x = 0; x < width_; ++x) {
            const int R = r[x], G = g[x], B = b[x];
            y[x] = BYTE((t[R] + t[256 + G] + t[512 + B]) >> 16);
            // The negative weights add up to -32768, so the sum is at least 65535 - 65536 + 32768
            // * 0 + 1 = 0 and the shift never sees a negative number.
            cb[x] = BYTE((t[768 + R] + t[1024 + G] + t[1280 + B]) >> 16);
            cr[x] = BYTE((t[1280 + R] + t[1536 + G] + t[1792 + B]) >> 16);
        }
    }

  private:
    std::vector<int32_t> table_;
};

// One component's sampling factors, quantisation table number and working buffers for the current
// strip. The buffers are sized once and reused for each strip; stripRows points into strip, so
// strip must not be resized afterwards.
struct Component {
    int id, h, v, quantTable;
    int paddedWidth;                // of the downsampled strip
    std::vector<BYTE> strip;        // full resolution: frame padded width x strip height
    std::vector<BYTE> downsampled;  // paddedWidth x 8v (the strip itself when not downsampled)
    std::vector<BYTE*> stripRows;
    std::vector<int16_t> coefficients;  // the strip's blocks, block row by block row
};

}  // namespace

JpegCompressor::JpegCompressor(int quality, bool forceBaseline) {
    SetQuality(quality, forceBaseline);
}
JpegCompressor::~JpegCompressor() = default;

void JpegCompressor::SetQuality(int quality, bool forceBaseline) {
    // The scale is a percentage of the standard tables: quality 50 gives 100 (unchanged), 25 gives
    // 200, 75 gives 50, and 100 gives 0.
    const int scale = quality <= 0    ? 5000
                      : quality > 100 ? 0
                      : quality < 50  ? 5000 / quality
                                      : 200 - 2 * quality;
    for (int id = 0; id < 2; ++id) {
        const BYTE* base = id == 0 ? pj::kLuminanceQuant : pj::kChrominanceQuant;
        for (int k = 0; k < 64; ++k) {
            // Adding 50 rounds to nearest: a base entry of 16 at scale 50 becomes (800 + 50) / 100
            // = 8. At scale 0 the result is 0, which the clamp raises to 1, since a quantiser step
            // cannot be zero.
            int v = (base[k] * scale + 50) / 100;
            v = std::clamp(v, 1, 32767);
            if (forceBaseline) v = std::min(v, 255);
            quantTables_[id][k] = uint16_t(v);
        }
    }
}

void JpegCompressor::Compress(JpegBitstream* destination, JpegImageIn* source) {
    if (!source) return;
    source_ = source;
    destination_ = destination;
    JpegBitstream& out = *destination;
    source->Start();
    if (source->colorSpace == 1) jpegColorSpace_ = 1;
    const int width = source->width, height = source->height;
    // This check and the choice of converter come before the first marker, so an empty or
    // unsupported picture throws with nothing written.
    if (width <= 0 || height <= 0) throw JpegException("Empty image");
    if (jpegColorSpace_ == 1 && source->colorSpace == 1)
        converter_ = std::make_unique<CCGrayToGray>(width);
    else if (jpegColorSpace_ == 3 && source->colorSpace == 2)
        converter_ = std::make_unique<CCRgbToYcc>(width);
    else
        throw JpegException("Unsupported color conversion request");

    // In colour, luma has 2 x 2 blocks per MCU and each chroma component one, so an MCU covers 16
    // x 16 pixels; in grey it is a single 8 x 8 block.
    std::vector<Component> comps;
    if (jpegColorSpace_ == 1)
        comps.push_back({1, 1, 1, 0, 0, {}, {}, {}, {}});
    else
        comps = {{1, 2, 2, 0, 0, {}, {}, {}, {}},
                 {2, 1, 1, 1, 0, {}, {}, {}, {}},
                 {3, 1, 1, 1, 0, {}, {}, {}, {}}};
    const int maxH = comps[0].h, maxV = comps[0].v;
    // Rounds the width up to whole MCUs: 100 pixels become 115 / 16 * 16 = 112 in colour and 107 /
    // 8 * 8 = 104 in grey.
    const int framePadded = (width + 8 * maxH - 1) / (8 * maxH) * (8 * maxH);
    const int stripHeight = 8 * maxV;

    auto entropy = std::make_unique<HuffmanEncoder>();
    WriteStartOfImage(out);
    if (writeJfif_) WriteJfifHeader(out, densityUnit_, xDensity_, yDensity_);
    int precision = 0;
    for (int id = 0; id < 2; ++id) {
        // A grey picture refers to table 0 only, so table 1 is left out of its stream.
        const bool used =
            std::any_of(comps.begin(), comps.end(), [&](const Component& c) { return c.quantTable == id; });
        if (used) precision |= WriteQuantTable(out, id, quantTables_[id]);
    }
    std::vector<JpegFrameComponent> frame;
    for (const auto& c : comps) frame.push_back({c.id, c.h, c.v, c.quantTable});
    // Baseline frames allow only 8-bit quantisation entries, so one 16-bit table is enough to make
    // the frame type 1, extended sequential. The 8 is the sample precision.
    WriteFrameMarker(out, precision ? 1 : 0, 8, height, width, frame);

    source->Rewind();
    JpegScanCoding scan;
    scan.componentCount = int(comps.size());
    std::vector<JpegScanComponent> scanComponents;
    for (size_t i = 0; i < comps.size(); ++i) {
        scan.dcTable[i] = scan.acTable[i] = i == 0 ? 0 : 1;
        scanComponents.push_back({comps[i].id, scan.dcTable[i], scan.acTable[i]});
        // Lists the component of each block in coding order: 0, 0, 0, 0, 1, 2 in colour. The MCU
        // loop below must produce its blocks in the same order.
        for (int b = 0; b < comps[i].h * comps[i].v; ++b) scan.membership[scan.blocksPerMcu++] = int(i);
    }
    for (size_t i = 0; i < comps.size(); ++i) {
        // Both chroma components use table 1, so it comes up twice; the written mark on the table
        // keeps its segment from being repeated.
        WriteHuffmanTable(out, *entropy->GetTable(scan.dcTable[i], false), scan.dcTable[i], false);
        WriteHuffmanTable(out, *entropy->GetTable(scan.acTable[i], true), scan.acTable[i], true);
    }
    WriteScanMarker(out, scanComponents, 0, 63);
    // Coded data follows the scan header directly, so the pass starts only once all the segments
    // are out.
    entropy->StartPass(scan, &out, 0);

    // Strip buffers: full resolution, then each component at its own resolution.
    for (auto& c : comps) {
        c.strip.assign(size_t(framePadded) * stripHeight, 0);
        for (int r = 0; r < stripHeight; ++r) c.stripRows.push_back(c.strip.data() + size_t(r) * framePadded);
        // With a padded frame width of 112, luma keeps 112 and chroma gets 56, that is 14 and 7
        // blocks across.
        c.paddedWidth = framePadded * c.h / maxH;
        if (c.h != maxH) c.downsampled.assign(size_t(c.paddedWidth) * 8 * c.v, 0);
        c.coefficients.assign(size_t(c.paddedWidth / 8) * size_t(c.v) * 64, 0);
    }
    std::vector<BYTE* const*> rowsOut;
    for (auto& c : comps) rowsOut.push_back(c.stripRows.data());

    const pj::Kernels& kernels = pj::ActiveKernels();
    // Prepared once for the whole picture, from the same entries that went into the table
    // segments.
    pj::ForwardQuantTable forward[2];
    for (int id = 0; id < 2; ++id) {
        uint16_t zz[64];
        std::copy_n(quantTables_[id], 64, zz);
        pj::ForwardQuantTableInit(zz, forward[id]);
    }
    const int mcusPerRow = framePadded / (8 * maxH);
    // One MCU's quantised blocks in natural order.
    std::vector<int16_t> quantized(size_t(scan.blocksPerMcu) * 64);
    // The addresses hold for every MCU because quantized is overwritten in place and never
    // resized.
    std::vector<const int16_t*> blockPointers;
    for (int b = 0; b < scan.blocksPerMcu; ++b) blockPointers.push_back(quantized.data() + 64 * b);

    for (int done = 0; done < height; done += stripHeight) {
        // The last strip may be short: a colour picture 100 rows high ends with a strip of 4 rows.
        const int rows = std::min(stripHeight, height - done);
        for (int r = 0; r < rows; ++r) {
            // Blue-green-red rows go through the vectorised conversion, which gives the
            // same values as the table.
            const BYTE* bgr = jpegColorSpace_ == 3 ? source->NextRowBgr() : nullptr;
            // A non-null row has already been taken from the source, so calling Convert as well
            // would skip one.
            if (bgr)
                kernels.bgrToYcc(bgr, width, false, comps[0].stripRows[r], comps[1].stripRows[r],
                                 comps[2].stripRows[r]);
            else
                converter_->Convert(rowsOut.data(), *source, r);
        }
        // Padding repeats the edge samples, which avoids a hard step inside the border blocks. The
        // right edge is filled first, so that the rows copied downwards are complete, and
        // downsampling comes last because it reads the padded area too.
        for (auto& c : comps) {
            for (int r = 0; r < rows; ++r)
                std::fill(c.stripRows[r] + width, c.stripRows[r] + framePadded, c.stripRows[r][width - 1]);
            for (int r = rows; r < stripHeight; ++r)
                std::memcpy(c.stripRows[r], c.stripRows[rows - 1], size_t(framePadded));
            if (!c.downsampled.empty())
                for (int y = 0; y < 8 * c.v; ++y)
                    kernels.downsampleH2V2(c.stripRows[2 * y], c.stripRows[2 * y + 1], c.paddedWidth,
                                           c.downsampled.data() + size_t(y) * c.paddedWidth);
        }
        // Every block row of the strip is transformed at once, then coded MCU by MCU.
        for (auto& c : comps) {
            // Luma and grey are transformed straight from the strip; only the halved chroma has a
            // buffer and stride of its own.
            const BYTE* base = c.downsampled.empty() ? c.strip.data() : c.downsampled.data();
            const int stride = c.downsampled.empty() ? framePadded : c.paddedWidth;
            const int across = c.paddedWidth / 8;
            for (int k = 0; k < c.v; ++k)
                kernels.forwardDct(base + size_t(8 * k) * stride, stride,
                                   c.coefficients.data() + size_t(k * across) * 64, across);
        }
        for (int x = 0; x < mcusPerRow; ++x) {
            // b counts blocks through the whole MCU, across all components. For x = 3 with 14 luma
            // blocks across, the luma blocks taken are 6, 7, 20 and 21: two from each block row.
            int b = 0;
            for (const auto& c : comps) {
                const int across = c.paddedWidth / 8;
                for (int k = 0; k < c.v; ++k)
                    for (int i = 0; i < c.h; ++i, ++b)
                        kernels.quantize(c.coefficients.data() + size_t(k * across + c.h * x + i) * 64,
                                         forward[c.quantTable], quantized.data() + 64 * b);
            }
            entropy->EncodeMcuNatural(scan, blockPointers.data());
        }
    }
    // Writing the end marker also pads the last partial byte of coded data, so nothing may be
    // emitted between the last MCU and this call.
    WriteEndOfImage(out);
    source->Finish();
}
