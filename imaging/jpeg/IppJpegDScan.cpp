// The decoder's scans and picture reconstruction: entropy decoding with restart
// resynchronisation, inverse DCT (or DC values alone at one eighth), chroma upsampling and
// colour conversion into the caller's rows, one band (MCU row) at a time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/JpegDecoderServices.h"

namespace pj = primitives::jpeg;

bool IppJpegD::ReadData(const JpegImageParams& params) {
    if (!headerRead_) throw Error(kNoHeader);
    if (buffersReady_) throw Error(kSecondHeader);
    outWidth_ = params.width;
    outHeight_ = params.height;
    outChannels_ = params.channels;
    outColor_ = params.color;
    bottomUp_ = params.step < 0;
    outStep_ = bottomUp_ ? -params.step : params.step;
    outPixels_ = params.pixels;
    eighthScale_ = width_ / 8 == outWidth_ && width_ != outWidth_;
    // Only the whole picture or its eighth is produced; anything else would be written
    // beyond the planes.
    const int fullHeight = eighthScale_ ? (height_ + 7) / 8 : height_;
    if (outWidth_ <= 0 || outHeight_ <= 0 || outHeight_ > fullHeight ||
        (!eighthScale_ && outWidth_ != width_) || !outPixels_ || outStep_ < outWidth_ * outChannels_)
        throw Error(kNotSupported);
    CheckOutputFormat();
    AllocateBuffers();
    if (scanPending_) DecodeScan();
    const bool whole = ReadMarkers(false);
    // Data that end before the picture is complete: a sequential frame whose scan never
    // came has nothing to show, a progressive one is shown as far as its scans got.
    if (!progressive_ && !sequentialDone_) throw Error(kStreamError);
    if (progressive_ && (dataEndedEarly_ || !scanSeen_)) ThrowPartialRead(outHeight_, Error(kStreamError));
    return whole;
}

void IppJpegD::AllocateBuffers() {
    planeWidth_ = eighthScale_ ? paddedWidth_ / 8 : paddedWidth_;
    size_t total = 0;
    for (auto& c : components_) {
        BandBuffers& other = previous_[&c - &components_[0]];
        c->plane.Allocate(size_t(planeWidth_) * size_t(bandHeight_));
        other.plane.Allocate(c->plane.size());
        total += 2 * c->plane.size();
        if (c->hRatio != 1 || c->vRatio != 1) {
            c->bufferStep = planeWidth_ / c->hRatio + 32;
            c->buffer.Allocate(size_t(c->bufferStep) * size_t(bandHeight_ / c->vRatio + 2));
            other.buffer.Allocate(c->buffer.size());
            total += 2 * c->buffer.size();
        }
        const size_t blocks =
            size_t(c->h) * size_t(mcusPerRow_) * size_t(c->v) * size_t(progressive_ ? mcuRows_ : 1);
        if (blocks > MemoryLimit() / 128) throw Error(kOutOfMemory);
        c->AllocCoefficients(blocks);
        total += blocks * 128;
        if (total > MemoryLimit()) throw Error(kOutOfMemory);
    }
    buffersReady_ = true;
}

int16_t* IppJpegD::BlockOf(Component& c, int mcuRow, int blockRow, int blockColumn) {
    const size_t gridRow = size_t(progressive_ ? mcuRow * c.v : 0) + size_t(blockRow);
    return c.coefficients.get() + (gridRow * size_t(c.h * mcusPerRow_) + size_t(blockColumn)) * 64;
}

const pj::HuffmanDecodeTable& IppJpegD::DecodeTable(bool ac, int id) const {
    const HuffmanTable& t = ac ? acTables_[id] : dcTables_[id];
    if (!t.table) throw Error(kBadHuffmanTable);  // a scan names a table never defined
    return *t.table;
}

void IppJpegD::DecodeScan() {
    scanPending_ = false;
    scanSeen_ = true;
    reader_ = pj::BitReader();
    reader_.data = data_;
    reader_.size = size_;
    reader_.position = position_;
    pendingMarker_ = 0;
    intervalsPassed_ = 0;
    restartCountdown_ = restartInterval_;
    for (auto& c : components_) c->lastDc = 0;
    if (progressive_) {
        DecodeProgressiveScan();
    } else if (!sequentialDone_) {
        DecodeSequentialScan();
    }
    // The marker loop goes on where the coded data ended.
    position_ = reader_.position;
    pendingMarker_ = reader_.marker;
}

void IppJpegD::ThrowScanError(int status, uint32_t blockStart) const {
    switch (status) {
        case pj::StatusInputExhausted:
            // Coded data that stop at a marker other than a restart have ended, like data
            // that run out; a restart too early means garbled data.
            if (reader_.marker && (reader_.marker < 0xD0 || reader_.marker > 0xD7)) throw Error(kStreamError);
            throw Error(size_ - std::min(blockStart, size_) > 2 ? kGarbled : kStreamError);
        case pj::StatusOutOfRange:
            throw Error(kGarbled);
        case pj::StatusSize:
            throw Error(kStreamError);
        default:
            throw IppError(status);
    }
}

void IppJpegD::ProcessRestart(int& mcuRow, int& mcuColumn) {
    reader_.Reset();
    for (auto& c : components_) c->lastDc = 0;
    restartCountdown_ = restartInterval_;
    int marker = reader_.marker;
    reader_.marker = 0;
    if (!marker) {
        position_ = reader_.position;
        marker = NextMarker();
        reader_.position = position_;
    }
    // Another marker than a restart means the interval's data are gone.
    if (marker < 0xD0 || marker > 0xD7) {
        reader_.marker = marker;
        throw Error(kGarbled);
    }
    const int n = marker - 0xD0, e = intervalsPassed_ % 8;
    intervalsPassed_ += ((n - e + 8) % 8) + 1;  // counts restart markers that were lost
    const long long mcu = (long long)intervalsPassed_ * restartInterval_;
    mcuRow = int(std::min<long long>(mcu / mcusPerRow_, mcuRows_));
    mcuColumn = int(mcu % mcusPerRow_);
}

void IppJpegD::DecodeSequentialScan() {
    for (int i = 0; i < scan_.count; ++i) {
        DecodeTable(false, scan_.components[i].dcTable);  // throws for a table never defined
        DecodeTable(true, scan_.components[i].acTable);
    }
    int row = 0;
    try {
        int column = 0;
        while (row < mcuRows_) {
            int jumpRow = row, jumpColumn = 0;
            const bool jumped = DecodeMcuRow(row, column, jumpRow, jumpColumn);
            FinishRow(row++);
            column = 0;
            if (jumped) {
                // Rows whose restart markers were lost keep the coefficients of the row before.
                while (row < jumpRow && row < mcuRows_) FinishRow(row++);
                column = jumpColumn;
            }
        }
    } catch (const Error& e) {
        sequentialDone_ = true;
        if (row == 0) throw;
        FlushBand();  // the rows decoded so far reach the caller
        ThrowPartialRead(8 * row, e);
    }
    sequentialDone_ = true;
}

bool IppJpegD::DecodeMcuRow(int row, int firstColumn, int& jumpRow, int& jumpColumn) {
    const pj::HuffmanDecodeTable* dc[4];
    const pj::HuffmanDecodeTable* ac[4];
    bool dcOnly[4] = {};
    for (int i = 0; i < scan_.count; ++i) {
        dc[i] = dcTables_[scan_.components[i].dcTable].table.get();
        ac[i] = acTables_[scan_.components[i].acTable].table.get();
        const Component& c = *components_[size_t(scan_.components[i].index)];
        dcOnly[i] = eighthScale_ && !(c.hRatio == 2 && c.vRatio == 2);
    }
    for (int j = firstColumn; j < mcusPerRow_; ++j) {
        if (restartInterval_ && restartCountdown_ == 0) {
            int r = row, c = j;
            ProcessRestart(r, c);
            if (r != row) {
                jumpRow = r;
                jumpColumn = c;
                return true;
            }
            j = std::max(j, c);
        }
        for (int i = 0; i < scan_.count; ++i) {
            Component& c = *components_[size_t(scan_.components[i].index)];
            bool skipped = false;
            for (int by = 0; by < c.v && !skipped; ++by)
                for (int bx = 0; bx < c.h; ++bx) {
                    const uint32_t start = reader_.position;
                    int16_t* block = BlockOf(c, row, by, j * c.h + bx);
                    // At one eighth only chroma halved both ways uses more than the DC value.
                    const int status =
                        dcOnly[i] ? pj::DecodeBlockDcOnly(reader_, block, c.lastDc, *dc[i], *ac[i])
                                  : pj::DecodeBlockBaseline(reader_, block, c.lastDc, *dc[i], *ac[i]);
                    if (status == pj::StatusOk) continue;
                    try {
                        ThrowScanError(status, start);
                    } catch (const Error& e) {
                        // With restart markers damaged data cost one interval, not the picture.
                        if (e.GetCode() != kGarbled || !restartInterval_) throw;
                    }
                    skipped = true;
                    break;
                }
            if (skipped) {
                restartCountdown_ = 1;
                break;
            }
        }
        --restartCountdown_;
    }
    return false;
}

void IppJpegD::DecodeProgressiveScan() {
    const int count = scan_.count;
    const bool acScan = scan_.ss != 0, refine = scan_.ah != 0;
    if (acScan && eighthScale_) {
        // At one eighth only chroma halved both ways uses AC coefficients: other AC scans
        // are passed over by the marker loop.
        const Component& c = *components_[size_t(scan_.components[0].index)];
        if (!(c.hRatio == 2 && c.vRatio == 2)) return;
    }
    const pj::HuffmanDecodeTable* tables[4] = {};
    for (int i = 0; i < count; ++i) {
        if (acScan)
            tables[i] = &DecodeTable(true, scan_.components[i].acTable);
        else if (!refine)
            tables[i] = &DecodeTable(false, scan_.components[i].dcTable);
    }
    int minH = 4, minV = 4;
    for (int i = 0; i < count; ++i) {
        minH = std::min(minH, components_[size_t(scan_.components[i].index)]->h);
        minV = std::min(minV, components_[size_t(scan_.components[i].index)]->v);
    }
    for (int u = 0; 8 * u < height_ && u < mcuRows_ * minV; ++u)
        for (int w = 0; 8 * w < width_ && w < mcusPerRow_ * minH; ++w) {
            if (restartInterval_ && restartCountdown_ == 0) {
                int r = 0, c = 0;
                try {
                    ProcessRestart(r, c);
                } catch (const Error& e) {
                    // The scan's data ended (or lost their markers): keep what arrived.
                    if (e.GetCode() != kStreamError && e.GetCode() != kGarbled) throw;
                    dataEndedEarly_ = true;
                    return;
                }
            }
            for (int i = 0; i < count; ++i) {
                Component& c = *components_[size_t(scan_.components[i].index)];
                const int rows = c.v / minV, columns = c.h / minH;
                for (int r = 0; r < rows; ++r)
                    for (int k = 0; k < columns; ++k) {
                        const int gridRow = u * rows + r;
                        int16_t* block = BlockOf(c, gridRow / c.v, gridRow % c.v, w * columns + k);
                        int status;
                        if (acScan)
                            status = refine ? pj::DecodeAcRefine(reader_, block, scan_.ss, scan_.se, scan_.al,
                                                                 *tables[i])
                                            : pj::DecodeAcFirst(reader_, block, scan_.ss, scan_.se, scan_.al,
                                                                *tables[i]);
                        else
                            status = refine
                                         ? pj::DecodeDcRefine(reader_, block, scan_.al)
                                         : pj::DecodeDcFirst(reader_, block, c.lastDc, *tables[i], scan_.al);
                        // Data that end early leave the coefficients decoded so far.
                        if (status == pj::StatusInputExhausted) {
                            dataEndedEarly_ = true;
                            return;
                        }
                        if (status < 0) throw IppError(status);
                    }
            }
            --restartCountdown_;
        }
}

void IppJpegD::ProduceProgressive() {
    progressiveDone_ = true;
    for (int row = 0; row < mcuRows_; ++row) FinishRow(row);
}

void IppJpegD::FinishRow(int row) {
    const int band = eighthScale_ ? row / 8 : row;
    const bool first = !eighthScale_ || row % 8 == 0;
    if (first && band > 0) StartBand();
    if (eighthScale_)
        PlaceDc(row);
    else
        ReconstructRow(row);
    if (first && band > 0) ConvertBand(band - 1, false);
    currentBand_ = band;
    if (row == mcuRows_ - 1) FlushBand();
}

void IppJpegD::StartBand() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        std::swap(c.plane, previous_[i].plane);
        std::swap(c.buffer, previous_[i].buffer);
        // The new band's top border is the last row of the band before.
        if (c.vRatio == 2)
            std::memcpy(c.buffer.get(), previous_[i].buffer.get() + size_t(bandHeight_ / 2) * c.bufferStep,
                        size_t(c.bufferStep));
    }
}

void IppJpegD::FlushBand() {
    if (currentBand_ < 0) return;
    const int band = currentBand_;
    currentBand_ = -1;
    StartBand();
    ConvertBand(band, true);
}

namespace {
// Where a component's reconstructed samples go: the plane, or the inside of its border buffer.
struct Destination {
    BYTE* at;
    int stride;
};
Destination DestinationOf(IppJpegBase::Component& c, int planeWidth) {
    if (c.hRatio == 1 && c.vRatio == 1) return {c.plane.get(), planeWidth};
    return {c.buffer.get() + (c.vRatio == 2 ? c.bufferStep : 0) + (c.hRatio == 2 ? 1 : 0), c.bufferStep};
}
}  // namespace

void IppJpegD::ReconstructRow(int row) {
    const pj::Kernels& k = pj::ActiveKernels();
    for (auto& cp : components_) {
        Component& c = *cp;
        const Destination d = DestinationOf(c, planeWidth_);
        const uint16_t* quant = quantTables_[c.quantTable].table;
        for (int b = 0; b < c.v; ++b)
            for (int x = 0; x < c.h * mcusPerRow_; ++x)
                k.inverseDct(BlockOf(c, row, b, x), quant, d.at + size_t(b) * 8 * d.stride + size_t(x) * 8,
                             d.stride);
    }
}

namespace {

// Weights of coefficient u for the mean of samples 0..3 of an 8-sample row (the other half
// takes the negative weight for odd u; even u > 0 average to nothing), times 2^12.
struct HalfWeights {
    int w[8];
    HalfWeights() {
        const double pi = std::acos(-1.0);
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int x = 0; x < 4; ++x) sum += std::cos((2 * x + 1) * u * pi / 16);
            w[u] = int(std::lround((u ? 0.5 : std::sqrt(0.125)) * sum / 4 * 4096));
        }
    }
};

// One block as 2 x 2 samples, each the mean of a 4 x 4 quarter of the full reconstruction.
void QuarterMeans(const int16_t* block, const uint16_t* quant, BYTE* out, size_t stride) {
    static const HalfWeights h;
    static const int kTerms[5] = {0, 1, 3, 5, 7};
    int64_t sum[4] = {};
    for (int v : kTerms)
        for (int u : kTerms) {
            const int64_t f = int64_t(block[v * 8 + u]) * quant[v * 8 + u];
            if (!f) continue;
            const int64_t w = f * h.w[v] * h.w[u];
            const int sv = v & 1 ? -1 : 1, su = u & 1 ? -1 : 1;
            sum[0] += w;
            sum[1] += su * w;
            sum[2] += sv * w;
            sum[3] += sv * su * w;
        }
    for (int q = 0; q < 4; ++q)
        out[(q >> 1) * stride + (q & 1)] =
            BYTE(std::clamp<int64_t>(((sum[q] + (1 << 23)) >> 24) + 128, 0, 255));
}

}  // namespace

void IppJpegD::PlaceDc(int row) {
    for (auto& cp : components_) {
        Component& c = *cp;
        const uint16_t* quant = quantTables_[c.quantTable].table;
        if (c.hRatio == 2 && c.vRatio == 2) {
            // Chroma halved both ways keeps its own detail at 2 x 2 per block, as libjpeg's
            // scaled decoding gives it, instead of being upsampled from one value per block.
            BYTE* out = c.plane.get() + size_t((row % 8) * 2) * planeWidth_;
            for (int x = 0; x < c.h * mcusPerRow_; ++x)
                QuarterMeans(BlockOf(c, row, 0, x), quant, out + 2 * x, size_t(planeWidth_));
            continue;
        }
        const Destination d = DestinationOf(c, planeWidth_);
        const int q = quant[0];
        // The DC term of the inverse DCT, rounded like the full transform.
        for (int b = 0; b < c.v; ++b) {
            BYTE* out = d.at + size_t((row % 8) * c.v + b) * d.stride;
            for (int x = 0; x < c.h * mcusPerRow_; ++x)
                out[x] = BYTE(std::clamp(((BlockOf(c, row, b, x)[0] * q + 4) >> 3) + 128, 0, 255));
        }
    }
}

void IppJpegD::UpsampleBand(int band, bool last) {
    const pj::Kernels& k = pj::ActiveKernels();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.hRatio == 1 && c.vRatio == 1) continue;
        if (eighthScale_ && c.hRatio == 2 && c.vRatio == 2) continue;  // placed at full resolution
        const int cw = planeWidth_ / c.hRatio, ch = bandHeight_ / c.vRatio, step = c.bufferStep;
        BYTE* b = previous_[i].buffer.get();
        auto row = [&](int s) { return b + size_t(s) * step; };
        BYTE* plane = previous_[i].plane.get();
        const size_t pw = size_t(planeWidth_);
        const int first = c.vRatio == 2 ? 1 : 0;
        if (eighthScale_) {
            // At one eighth chroma halved one way is repeated, as libjpeg's scaled output has it.
            const int x0 = c.hRatio == 2 ? 1 : 0;
            for (int s = 0; s < ch; ++s)
                for (int r = 0; r < c.vRatio; ++r) {
                    BYTE* out = plane + size_t(c.vRatio * s + r) * pw;
                    const BYTE* in = row(first + s) + x0;
                    for (int x = 0; x < cw; ++x)
                        for (int n = 0; n < c.hRatio; ++n) out[c.hRatio * x + n] = in[x];
                }
            continue;
        }
        if (c.vRatio == 2) {
            // Borders: the first band repeats its first row above; below comes the next
            // band's first row, or a repeat of the last row at the bottom of the picture.
            if (band == 0) std::memcpy(row(0), row(1), size_t(step));
            std::memcpy(row(ch + 1), last ? row(ch) : c.buffer.get() + step, size_t(step));
        }
        const int rows = c.vRatio == 2 ? ch + 2 : ch;
        if (c.hRatio == 2)
            for (int s = 0; s < rows; ++s) {
                row(s)[0] = row(s)[1];
                row(s)[cw + 1] = row(s)[cw];
            }
        if (c.vRatio == 1) {
            for (int s = 0; s < ch; ++s) k.upsampleH2V1(row(s) + 1, cw, plane + size_t(s) * pw);
            continue;
        }
        for (int s = 1; s <= ch; ++s) {
            BYTE* even = plane + size_t(2 * (s - 1)) * pw;
            if (c.hRatio == 2) {
                k.upsampleH2V2(row(s) + 1, row(s - 1) + 1, cw, even);
                k.upsampleH2V2(row(s) + 1, row(s + 1) + 1, cw, even + pw);
            } else {
                k.upsampleH1V2(row(s), row(s - 1), cw, even);
                k.upsampleH1V2(row(s), row(s + 1), cw, even + pw);
            }
        }
    }
}

void IppJpegD::ConvertBand(int band, bool last) {
    UpsampleBand(band, last);
    const int rows = std::min(bandHeight_, outHeight_ - band * bandHeight_);
    for (int r = 0; r < rows; ++r) {
        const int y = band * bandHeight_ + r;
        BYTE* dst = outPixels_ + (bottomUp_ ? size_t(outHeight_ - 1 - y) : size_t(y)) * size_t(outStep_);
        const BYTE* planes[4] = {};
        for (size_t i = 0; i < components_.size(); ++i)
            planes[i] = previous_[i].plane.get() + size_t(r) * size_t(planeWidth_);
        ConvertRow(planes, dst);
    }
}

void IppJpegD::CheckOutputFormat() const {
    const int fc = color_, oc = outColor_, n = componentCount_;
    int needed = -1;
    if (fc == JC_YCBCR && (oc == JC_RGB || oc == JC_BGR) && n >= 3)
        needed = 3;
    else if (fc == oc && (n == 1 || n == 3 || n == 4))
        needed = n;
    else if (fc == JC_GRAY && (oc == JC_RGB || oc == JC_BGR))
        needed = 3;
    else if (fc == JC_RGB && oc == JC_BGR && n == 3)
        needed = 3;
    else if (fc == JC_YCCK && oc == JC_CMYK && n == 4)
        needed = 4;
    else if ((oc == JC_RGB && fc == JC_YCCK && n == 4) || (oc == JC_BGR && n == 4))
        needed = 3;
    if (needed < 0 || outChannels_ != needed) throw Error(kNotSupported);
}

namespace {
inline void BlendInvertedK(BYTE* dst, const BYTE* k, int width) {
    for (int i = 0; i < width; ++i, dst += 3)
        for (int c = 0; c < 3; ++c) dst[c] = BYTE(k[i] - ((dst[c] * k[i]) >> 8));
}
}  // namespace

void IppJpegD::ConvertRow(const BYTE* const p[4], BYTE* dst) const {
    const pj::Kernels& k = pj::ActiveKernels();
    const int fc = color_, oc = outColor_, n = componentCount_, w = outWidth_;
    if (fc == JC_YCBCR && (oc == JC_RGB || oc == JC_BGR)) {
        k.yccToRgb(p[0], p[1], p[2], dst, w, oc == JC_BGR);
    } else if (fc == oc) {
        if (n == 1) {
            std::memcpy(dst, p[0], size_t(w));
        } else {
            for (int i = 0; i < w; ++i)
                for (int c = 0; c < n; ++c) *dst++ = p[c][i];
        }
    } else if (fc == JC_GRAY) {
        for (int i = 0; i < w; ++i, dst += 3) dst[0] = dst[1] = dst[2] = p[0][i];
    } else if (fc == JC_RGB) {
        for (int i = 0; i < w; ++i, dst += 3) dst[0] = p[2][i], dst[1] = p[1][i], dst[2] = p[0][i];
    } else if (fc == JC_YCCK && oc == JC_CMYK) {
        BYTE rgb[3 * 64];
        for (int i = 0; i < w; i += 64) {
            const int m = std::min(64, w - i);
            k.yccToRgb(p[0] + i, p[1] + i, p[2] + i, rgb, m, false);
            for (int j = 0; j < m; ++j, dst += 4) {
                dst[0] = BYTE(255 - rgb[3 * j]), dst[1] = BYTE(255 - rgb[3 * j + 1]),
                dst[2] = BYTE(255 - rgb[3 * j + 2]);
                dst[3] = p[3][i + j];
            }
        }
    } else if (fc == JC_CMYK) {
        // Adobe CMYK holds inverted inks: the complement of each is its colour channel.
        for (int i = 0; i < w; ++i, dst += 3)
            for (int c = 0; c < 3; ++c) dst[c] = BYTE(255 - p[oc == JC_BGR ? 2 - c : c][i]);
        BlendInvertedK(dst - 3 * w, p[3], w);
    } else {
        k.yccToRgb(p[0], p[1], p[2], dst, w, oc == JC_BGR);
        BlendInvertedK(dst, p[3], w);
    }
}
