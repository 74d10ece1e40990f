// The decoder's scans and picture reconstruction: entropy decoding with restart
// resynchronisation, inverse DCT (reduced for pictures decoded at 1/2, 1/4 and 1/8, DC
// values alone at 1/8), chroma upsampling and colour conversion into the caller's rows, one
// band at a time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/JpegDecoderServices.h"
#include "platform/primitives/jpeg/JpegOutline.h"

namespace pj = primitives::jpeg;

int IppJpegD::ScaleFor(int frameWidth, int frameHeight, int width, int height) {
    if (width == frameWidth && height == frameHeight) return 1;
    for (int scale : {2, 4, 8}) {
        const int floorWidth = frameWidth / scale, ceilWidth = (frameWidth + scale - 1) / scale;
        const int floorHeight = frameHeight / scale, ceilHeight = (frameHeight + scale - 1) / scale;
        if ((width == floorWidth || width == ceilWidth) && (height == floorHeight || height == ceilHeight))
            return scale;
    }
    return 0;
}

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
    if (sink_) {
        bottomUp_ = false;
        outStep_ = outWidth_ * outChannels_;
    }
    // Only the whole picture or its half, quarter or eighth (rounded either way) is
    // produced; anything else would be written beyond the planes.
    scale_ = ScaleFor(width_, height_, outWidth_, outHeight_);
    if (scale_ == 0 || outWidth_ <= 0 || outHeight_ <= 0 || outChannels_ <= 0 || (!outPixels_ && !sink_) ||
        outStep_ < outWidth_ * outChannels_)
        throw Error(kNotSupported);
    try {
        CheckOutputFormat();
        // Counted from the markers before anything is allocated or decoded.
        if (pj::OutlineStream(data_ + start_, size_ - start_).scans > pj::kMaxScans)
            throw Error(kTooManyScans);
        AllocateBuffers();
        if (scanPending_) DecodeScan();
        const bool whole = ReadMarkers(false);
        // Data that end before the picture is complete: a sequential frame whose scan never
        // came has nothing to show, a progressive one is shown as far as its scans got.
        if (!progressive_ && !sequentialDone_) throw Error(kStreamError);
        if (progressive_ && (dataEndedEarly_ || !scanSeen_))
            ThrowPartialRead(outHeight_, Error(kStreamError));
        return whole;
    } catch (...) {
        // The caller's picture may not have been cleared: rows never written become black.
        for (int y = rowsWritten_; y < outHeight_; ++y) {
            std::memset(OutputRow(y), 0, size_t(outWidth_) * size_t(outChannels_));
            if (sink_) (*sink_)(y, sinkRow_.data());
        }
        throw;
    }
}

bool IppJpegD::ReadRows(const JpegImageParams& params, const RowSink& sink) {
    sinkRow_.assign(size_t(std::max(params.width, 0)) * size_t(std::max(params.channels, 0)), 0);
    sink_ = &sink;
    JpegImageParams p = params;
    p.pixels = nullptr;
    try {
        const bool whole = ReadData(p);
        sink_ = nullptr;
        return whole;
    } catch (...) {
        sink_ = nullptr;
        throw;
    }
}

BYTE* IppJpegD::OutputRow(int y) const {
    if (sink_) return const_cast<BYTE*>(sinkRow_.data());
    return outPixels_ + (bottomUp_ ? size_t(outHeight_ - 1 - y) : size_t(y)) * size_t(outStep_);
}

void IppJpegD::AllocateBuffers() {
    // At 1 / scale a block gives 8 / scale samples a side; a subsampled component gives more
    // where its chroma would otherwise be upsampled (as libjpeg's scaled decoding does), up
    // to the whole 8, and is upsampled by what remains.
    planeWidth_ = paddedWidth_ / scale_;
    const int samples = 8 / scale_;
    for (size_t i = 0; i < components_.size(); ++i) {
        const Component& c = *components_[i];
        int block = samples;
        while (block < 8 && (maxH_ * samples) % (c.h * block * 2) == 0 &&
               (maxV_ * samples) % (c.v * block * 2) == 0)
            block *= 2;
        scaled_[i] = {block, maxH_ * samples / (c.h * block), maxV_ * samples / (c.v * block)};
    }
    // Everything is counted before anything is allocated.
    size_t total = 0;
    std::vector<size_t> blocks(components_.size());
    for (size_t i = 0; i < components_.size(); ++i) {
        const Component& c = *components_[i];
        const Scaled& sc = scaled_[i];
        size_t bytes = 2 * size_t(planeWidth_) * size_t(bandHeight_);
        if (sc.hRatio != 1 || sc.vRatio != 1)
            bytes += 2 * size_t(planeWidth_ / sc.hRatio + 32) * size_t(bandHeight_ / sc.vRatio + 2);
        blocks[i] = size_t(c.h) * size_t(mcusPerRow_) * size_t(c.v) * size_t(progressive_ ? mcuRows_ : 1);
        if (blocks[i] > MemoryLimit() / 128) throw Error(kOutOfMemory);
        total += bytes + blocks[i] * 128;
        if (total > MemoryLimit()) throw Error(kOutOfMemory);
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        const Scaled& sc = scaled_[i];
        BandBuffers& other = previous_[i];
        c.plane.Allocate(size_t(planeWidth_) * size_t(bandHeight_));
        other.plane.Allocate(c.plane.size());
        if (sc.hRatio != 1 || sc.vRatio != 1) {
            c.bufferStep = planeWidth_ / sc.hRatio + 32;
            c.buffer.Allocate(size_t(c.bufferStep) * size_t(bandHeight_ / sc.vRatio + 2));
            other.buffer.Allocate(c.buffer.size());
        }
        c.AllocCoefficients(blocks[i]);
    }
    buffersReady_ = true;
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
        // A component reduced to one sample per block needs its DC coefficients only.
        dcOnly[i] = scaled_[size_t(scan_.components[i].index)].block == 1;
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
    // A component reduced to one sample per block uses no AC coefficients: its AC scans are
    // passed over by the marker loop.
    if (acScan && scaled_[size_t(scan_.components[0].index)].block == 1) return;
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
    // A band is the rows of `scale_` MCU rows: bandHeight_ rows of output at every scale.
    const int band = row / scale_;
    const bool first = row % scale_ == 0;
    if (first && band > 0) StartBand();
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
        if (scaled_[i].vRatio == 2)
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

void IppJpegD::ReconstructRow(int row) {
    const pj::Kernels& k = pj::ActiveKernels();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        const Scaled& sc = scaled_[i];
        // The samples go to the plane, or inside the border buffer of a component that is
        // upsampled; MCU row `row` is row % scale_ of its band.
        const bool direct = sc.hRatio == 1 && sc.vRatio == 1;
        BYTE* at = direct ? c.plane.get()
                          : c.buffer.get() + (sc.vRatio == 2 ? c.bufferStep : 0) + (sc.hRatio == 2 ? 1 : 0);
        const ptrdiff_t stride = direct ? planeWidth_ : c.bufferStep;
        at += ptrdiff_t(row % scale_) * c.v * sc.block * stride;
        const uint16_t* quant = quantTables_[c.quantTable].table;
        const int blocks = c.h * mcusPerRow_;
        for (int b = 0; b < c.v; ++b) {
            const int16_t* coef = BlockOf(c, row, b, 0);
            BYTE* out = at + ptrdiff_t(b) * sc.block * stride;
            switch (sc.block) {
                case 8:
                    k.inverseDct(coef, quant, out, stride, blocks);
                    break;
                case 4:
                    k.inverseDct4x4(coef, quant, out, stride, blocks);
                    break;
                case 2:
                    k.inverseDct2x2(coef, quant, out, stride, blocks);
                    break;
                default:
                    // The DC term of the inverse transform, rounded like the full transform.
                    for (int x = 0; x < blocks; ++x)
                        out[x] = BYTE(std::clamp(((coef[64 * x] * quant[0] + 4) >> 3) + 128, 0, 255));
                    break;
            }
        }
    }
}

void IppJpegD::UpsampleBand(int band, bool last) {
    const pj::Kernels& k = pj::ActiveKernels();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        const int hRatio = scaled_[i].hRatio, vRatio = scaled_[i].vRatio;
        if (hRatio == 1 && vRatio == 1) continue;
        const int cw = planeWidth_ / hRatio, ch = bandHeight_ / vRatio, step = c.bufferStep;
        BYTE* b = previous_[i].buffer.get();
        auto row = [&](int s) { return b + size_t(s) * step; };
        BYTE* plane = previous_[i].plane.get();
        const size_t pw = size_t(planeWidth_);
        const int first = vRatio == 2 ? 1 : 0;
        if (scale_ == 8) {
            // At one eighth chroma is repeated, as libjpeg's output at that scale has it.
            const int x0 = hRatio == 2 ? 1 : 0;
            for (int s = 0; s < ch; ++s)
                for (int r = 0; r < vRatio; ++r) {
                    BYTE* out = plane + size_t(vRatio * s + r) * pw;
                    const BYTE* in = row(first + s) + x0;
                    for (int x = 0; x < cw; ++x)
                        for (int n = 0; n < hRatio; ++n) out[hRatio * x + n] = in[x];
                }
            continue;
        }
        if (vRatio == 2) {
            // Borders: the first band repeats its first row above; below comes the next
            // band's first row, or at the bottom of the picture a repeat of the last row
            // decoded (the last band may hold fewer MCU rows than a band has room for).
            if (band == 0) std::memcpy(row(0), row(1), size_t(step));
            const int filled = last ? std::min(ch, (mcuRows_ - band * scale_) * (ch / scale_)) : ch;
            std::memcpy(row(filled + 1), last ? row(filled) : c.buffer.get() + step, size_t(step));
        }
        const int rows = vRatio == 2 ? ch + 2 : ch;
        if (hRatio == 2)
            for (int s = 0; s < rows; ++s) {
                row(s)[0] = row(s)[1];
                row(s)[cw + 1] = row(s)[cw];
            }
        if (vRatio == 1) {
            for (int s = 0; s < ch; ++s) k.upsampleH2V1(row(s) + 1, cw, plane + size_t(s) * pw);
            continue;
        }
        for (int s = 1; s <= ch; ++s) {
            BYTE* even = plane + size_t(2 * (s - 1)) * pw;
            if (hRatio == 2) {
                k.upsampleH2V2(row(s) + 1, row(s - 1) + 1, cw, even);
                k.upsampleH2V2(row(s) + 1, row(s + 1) + 1, cw, even + pw);
            } else {
                k.upsampleH1V2(row(s), row(s - 1), cw, even, 1);
                k.upsampleH1V2(row(s), row(s + 1), cw, even + pw, 2);
            }
        }
    }
}

void IppJpegD::ConvertBand(int band, bool last) {
    UpsampleBand(band, last);
    const int rows = std::min(bandHeight_, outHeight_ - band * bandHeight_);
    for (int r = 0; r < rows; ++r) {
        const int y = band * bandHeight_ + r;
        const BYTE* planes[4] = {};
        for (size_t i = 0; i < components_.size(); ++i)
            planes[i] = previous_[i].plane.get() + size_t(r) * size_t(planeWidth_);
        BYTE* row = OutputRow(y);
        ConvertRow(planes, row);
        if (sink_) (*sink_)(y, row);
    }
    rowsWritten_ = std::max(rowsWritten_, band * bandHeight_ + std::max(rows, 0));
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
