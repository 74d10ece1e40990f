// The decoder's stream cursor, marker loop, marker segments and header step.
#include "imaging/jpeg/IppJpegD.h"

#include <algorithm>
#include <cstring>

#include "imaging/jpeg/JpegDecoderServices.h"
#include "platform/ByteOrder.h"
#include "platform/primitives/jpeg/JpegOutline.h"
#include "platform/primitives/jpeg/JpegStandardTables.h"

namespace pj = primitives::jpeg;

IppJpegD::IppJpegD() {
    // Indexed by the component id byte from the stream; -1 marks an id the frame does not define,
    // which is how ReadFrameHeader finds duplicates and ReadScanHeader finds unknown ids.
    componentIndex_.fill(-1);
}
IppJpegD::~IppJpegD() = default;

// Leaves position_ just past the marker code, at the segment's length field if it has one. Skips
// other bytes up to an 0xFF, then any fill bytes: FF FF DB yields 0xDB.
int IppJpegD::NextMarker() {
    if (position_ > size_ || size_ - position_ < 2) throw Error(kStreamError);
    // The comparison is made on the remaining size, so position_ + kMaxMarkerSearch is formed only
    // when it stays below size_ and cannot wrap.
    const uint32_t end = size_ - position_ > kMaxMarkerSearch ? position_ + kMaxMarkerSearch : size_;
    for (;;) {
        while (position_ < end && data_[position_] != 0xFF) ++position_;
        while (position_ < end && data_[position_] == 0xFF) ++position_;
        if (position_ >= end) throw Error(kStreamError);
        const int marker = data_[position_++];
        if (marker != 0) return marker;  // 0xFF00 is coded data, not a marker
    }
}

// Expects position_ on the two length bytes, which count themselves: a stored 67 returns 65. On
// return position_ is at the payload and all of it lies within the data, so the segment readers
// need to check only against their payload size.
uint32_t IppJpegD::SegmentLength() {
    if (position_ > size_ || size_ - position_ < 2) throw Error(kStreamError);
    const uint32_t length = byteorder::LoadBE16(data_ + position_);
    if (length < 2) throw Error(kMarkerError);
    if (length > size_ - position_) throw Error(kStreamError);
    position_ += 2;
    return length - 2;
}

// Runs twice per picture. ReadHeader stops it after the first scan header, leaving position_ on
// the coded data and scanPending_ set; ReadData decodes that scan and calls it again to run to the
// end of the image. The result is false when no start of image or no frame header was met.
bool IppJpegD::ReadMarkers(bool stopAtScan) {
    for (;;) {
        // A marker that DecodeScan ran into has already been consumed from the data, so it is
        // taken from here before any search. Clearing it at once keeps it from being handled
        // twice.
        int marker = pendingMarker_;
        pendingMarker_ = 0;
        if (!marker) {
            try {
                marker = NextMarker();
            } catch (const Error& e) {
                if (e.GetCode() != kStreamError) throw;
                marker = 0xD9;  // the data ended: as if the image ended here
                dataEndedEarly_ = true;
            }
        }
        switch (marker) {
            case 0xD8:
                soiSeen_ = true;
                continue;
            case 0xD9:
                // Progressive coefficients become pixels only here, once the scans are in. In the
                // header pass buffersReady_ is still false, so an end marker produces nothing
                // then.
                if (progressive_ && buffersReady_ && !progressiveDone_) ProduceProgressive();
                return soiSeen_ && frameSeen_;
            case 0xC0:
            case 0xC1:
            case 0xC2: {
                const uint32_t n = SegmentLength();
                const uint32_t start = position_;
                ReadFrameHeader(n, marker == 0xC2);
                position_ = start + n;
                continue;
            }
            case 0xC3:
            case 0xC5:
            case 0xC6:
            case 0xC7:
            case 0xC9:
            case 0xCA:
            case 0xCB:
            case 0xCD:
            case 0xCE:
            case 0xCF:
                throw Error(kNotSupported);
            case 0xDA: {
                // Counted across both passes: the scan that ended the header pass is not met
                // again, because ReadData resumes behind its header.
                if (++scans_ > pj::kMaxScans) throw Error(kTooManyScans);
                const uint32_t n = SegmentLength();
                const uint32_t start = position_;
                ReadScanHeader(n);
                position_ = start + n;
                scanPending_ = true;
                if (stopAtScan) return soiSeen_ && frameSeen_;
                DecodeScan();
                continue;
            }
            case 0xD0:
            case 0xD1:
            case 0xD2:
            case 0xD3:
            case 0xD4:
            case 0xD5:
            case 0xD6:
            case 0xD7:
            case 0x01:
                continue;  // stray restart markers carry no segment
            default:
                break;
        }
        uint32_t n = 0;
        try {
            n = SegmentLength();
        } catch (const Error& e) {
            // Data cut inside a segment once the picture is under way end the image there.
            if (e.GetCode() != kStreamError || !buffersReady_) throw;
            pendingMarker_ = 0xD9;
            dataEndedEarly_ = true;
            continue;
        }
        // The segment readers never move position_; it is set from the declared length afterwards,
        // so bytes a reader ignores are skipped.
        const uint32_t start = position_;
        switch (marker) {
            case 0xC4:
                ReadHuffmanTables(n);
                break;
            case 0xDB:
                ReadQuantTables(n);
                break;
            case 0xDD:
                ReadRestartInterval(n);
                break;
            case 0xE0:
                ReadApp0(n);
                break;
            case 0xE1:
                ReadApp1(n);
                break;
            case 0xE2:
                ReadApp2(n);
                break;
            case 0xEE:
                ReadApp14(n);
                break;
            default:
                break;  // comments and other segments are skipped
        }
        position_ = start + n;
    }
}

void IppJpegD::ReadApp0(uint32_t n) {
    const BYTE* p = data_ + position_;
    if (n >= 14 && std::memcmp(p, "JFIF\0", 5) == 0) {
        jfifSeen_ = true;
    } else if (n >= 7 && std::memcmp(p, "NOTAB\0", 6) == 0) {
        // Byte 6 is the quality from which the standard tables are built. Quantization or Huffman
        // segments that come later overwrite them slot by slot.
        SetStandardTables(p[6]);
    }
}

void IppJpegD::ReadApp1(uint32_t n) {
    const BYTE* p = data_ + position_;
    if (n < 10 || std::memcmp(p, "Exif\0", 5) != 0) return;
    // Offsets inside the Exif block count from here, six bytes into the payload. The value is
    // never 0 once set, which lets ReadExif reuse it as a non-zero thumbnail mark.
    exifOffset_ = position_ + 6;
    exifLength_ = n - 6;
    ReadExif();
}

void IppJpegD::ReadApp2(uint32_t n) {
    const BYTE* p = data_ + position_;
    if (!iccProfile_ || n < 14 || std::memcmp(p, "ICC_PROFILE\0", 12) != 0) return;
    // Bytes 12 and 13 are left out and the rest is appended, so a profile split over several
    // segments is joined in the order they appear in the stream.
    iccProfile_->insert(iccProfile_->end(), p + 14, p + n);
}

void IppJpegD::ReadApp14(uint32_t n) {
    const BYTE* p = data_ + position_;
    if (n < 12 || std::memcmp(p, "Adobe\0", 6) != 0) return;
    adobeSeen_ = true;
    adobeTransform_ = p[11];
}

void IppJpegD::ReadQuantTables(uint32_t n) {
    const BYTE* p = data_ + position_;
    // One segment may hold several tables, each an id byte and 64 values. Two tables make a
    // payload of 130.
    while (n > 0) {
        const int pq = p[0];
        if (pq > 3) throw Error(kBadQuantTable);  // 16-bit precision or no such table
        if (n < 65) throw Error(kMarkerError);
        SetQuantTable(pq, p + 1);
        p += 65;
        n -= 65;
    }
}

// Overwrites the slot in place. ReconstructRow reads the table when it makes samples, so a
// progressive picture uses whatever definition stands at its end.
void IppJpegD::SetQuantTable(int id, const uint8_t raw[64]) {
    QuantTable& q = quantTables_[id];
    q.id = id;
    q.precision = 0;
    std::memcpy(q.raw, raw, 64);
    pj::InverseQuantTable(q.raw, q.table);
}

void IppJpegD::ReadHuffmanTables(uint32_t n) {
    const BYTE* p = data_ + position_;
    // A table takes 17 bytes plus its symbols, so 12 symbols use 29. The guard keeps n - 17 below
    // from wrapping; a remainder of 1 to 16 bytes is an error after the loop.
    while (n > 16) {
        const int tc = p[0] >> 4, th = p[0] & 15;
        int total = 0;
        for (int i = 0; i < 16; ++i) total += p[1 + i];
        if (total > 256 || uint32_t(total) > n - 17 || th > 3) throw Error(kBadHuffmanTable);
        SetHuffmanTable(tc, th, p + 1, p + 17);
        p += 17 + total;
        n -= 17 + uint32_t(total);
    }
    if (n > 0) throw Error(kMarkerError);
}

// Copies as many values as the counts add up to, so the caller must have bounded that sum and the
// id first, as ReadHuffmanTables does.
void IppJpegD::SetHuffmanTable(int tableClass, int id, const uint8_t counts[16], const uint8_t* values) {
    HuffmanTable& t = tableClass == 0 ? dcTables_[id] : acTables_[id];
    t.tableClass = tableClass == 0 ? 0 : 1;
    t.id = uint32_t(id);
    std::memcpy(t.bits, counts, 16);
    int total = 0;
    for (int i = 0; i < 16; ++i) total += counts[i];
    std::memcpy(t.values, values, size_t(total));
    if (!t.table) {
        t.table.reset(new (std::nothrow) pj::HuffmanDecodeTable);
        if (!t.table) throw Error(kOutOfMemory);
    }
    const int status = pj::HuffmanDecodeTableInit(t.bits, t.values, *t.table);
    if (status < 0) {
        // With the table dropped, DecodeTable treats the slot as never defined instead of handing
        // out one whose setup failed.
        t.table.reset();
        throw IppError(status);
    }
}

void IppJpegD::SetStandardTables(int quality) {
    uint8_t raw[64];
    for (int id = 0; id < 2; ++id) {
        StandardQuantTable(id, quality, raw);
        SetQuantTable(id, raw);
    }
    SetHuffmanTable(0, 0, pj::kLuminanceDc.counts, pj::kLuminanceDc.symbols);
    SetHuffmanTable(0, 1, pj::kChrominanceDc.counts, pj::kChrominanceDc.symbols);
    SetHuffmanTable(1, 0, pj::kLuminanceAc.counts, pj::kLuminanceAc.symbols);
    SetHuffmanTable(1, 1, pj::kChrominanceAc.counts, pj::kChrominanceAc.symbols);
}

void IppJpegD::ReadRestartInterval(uint32_t n) {
    if (n != 2) throw Error(kMarkerError);
    // Counted in MCUs, 0 for no restarts. DecodeScan loads it into the countdown, so a new value
    // applies from the next scan.
    restartInterval_ = int(byteorder::LoadBE16(data_ + position_));
}

void IppJpegD::ReadFrameHeader(uint32_t n, bool progressive) {
    // A second frame would replace components whose buffers may be in use.
    if (frameSeen_) throw Error(kBadFrame);
    const BYTE* p = data_ + position_;
    if (n < 6) throw Error(kBadFrame);
    if (p[0] != 8) throw Error(kNotSupported);
    height_ = int(byteorder::LoadBE16(p + 1));
    width_ = int(byteorder::LoadBE16(p + 3));
    const int count = p[5];
    // Six fixed bytes and three per component: a three-component frame has a payload of exactly
    // 15.
    if (n != 6 + 3 * uint32_t(count)) throw Error(kBadFrame);
    if (count < 1 || count > 4 || width_ == 0 || height_ == 0) throw Error(kBadFrame);
    components_.clear();
    componentIndex_.fill(-1);
    for (int i = 0; i < count; ++i) {
        const BYTE* c = p + 6 + 3 * i;
        auto component = std::make_unique<Component>();
        component->id = c[0];
        // The high four bits are the horizontal factor, the low four the vertical: 0x21 gives h =
        // 2 and v = 1.
        component->h = c[1] >> 4;
        component->v = c[1] & 15;
        component->quantTable = c[2];
        if (component->h == 0 || component->v == 0 || component->h > 4 || component->v > 4 ||
            component->quantTable > 3 || componentIndex_[c[0]] >= 0)
            throw Error(kBadFrame);
        componentIndex_[c[0]] = int16_t(i);
        components_.push_back(std::move(component));
    }
    componentCount_ = count;
    progressive_ = progressive ? 1 : 0;
    frameSeen_ = true;
}

void IppJpegD::ReadScanHeader(uint32_t n) {
    const BYTE* p = data_ + position_;
    if (n < 1) throw Error(kBadScan);
    const int count = p[0];
    if (count < 1 || count > 4 || n != 4 + 2 * uint32_t(count)) throw Error(kBadScan);
    // DecodeSequentialScan runs once and reconstructs rows as it goes, so a sequential frame must
    // have every component in one scan.
    if (!progressive_ && count < componentCount_) throw Error(kNotSupported);
    Scan scan;
    scan.count = count;
    for (int i = 0; i < count; ++i) {
        const int index = componentIndex_[p[1 + 2 * i]];
        if (index < 0) throw Error(kBadScan);
        for (int j = 0; j < i; ++j)
            if (scan.components[j].index == index) throw Error(kBadScan);
        scan.components[i] = {index, p[2 + 2 * i] >> 4, p[2 + 2 * i] & 15};
        if (scan.components[i].dcTable > 3 || scan.components[i].acTable > 3) throw Error(kBadScan);
    }
    const BYTE* q = p + 1 + 2 * count;
    scan.ss = q[0];
    scan.se = q[1];
    scan.ah = q[2] >> 4;
    scan.al = q[2] & 15;
    // A progressive scan carries either DC alone (ss and se both 0), for one or more components,
    // or a range of AC coefficients for exactly one.
    if (progressive_) {
        const bool dc = scan.ss == 0;
        if (scan.ss > scan.se || scan.se > 63 || (dc && scan.se != 0) || (!dc && count != 1) ||
            scan.ah > 13 || scan.al > 13)
            throw Error(kBadScan);
    }
    // Stored only after every check has passed, so a refused header leaves the previous scan_
    // intact.
    scan_ = scan;
    restartCountdown_ = restartInterval_;
}

void IppJpegD::ReadHeader(const Source& source, JpegImageParams& out) {
    if (headerRead_) throw Error(kSecondHeader);
    data_ = source.data;
    size_ = source.data ? source.size : 0;
    position_ = start_ = std::min(source.start, size_);
    pendingMarker_ = 0;
    // A stream begins with its start-of-image marker. Anything else is refused from its
    // first bytes, not searched through for a marker: that would read every byte of a
    // large file that is no picture at all.
    if (size_ - position_ < 2 || data_[position_] != 0xFF || data_[position_ + 1] != 0xD8)
        throw Error(kNotJpeg);
    if (!ReadMarkers(true)) throw Error(kNotJpeg);

    maxH_ = maxV_ = 1;
    for (const auto& c : components_) {
        // Needs its own test: if every component had a factor of 3, the ratios below would all be
        // 1 and pass.
        if (c->h == 3 || c->v == 3) throw Error(kNotSupported);
        maxH_ = std::max(maxH_, c->h);
        maxV_ = std::max(maxV_, c->v);
    }
    for (const auto& c : components_) {
        c->hRatio = maxH_ / c->h;
        c->vRatio = maxV_ / c->v;
        // Only halving and full size are reconstructed.
        if (maxH_ % c->h || maxV_ % c->v || c->hRatio > 2 || c->vRatio > 2) throw Error(kNotSupported);
    }
    mcuWidth_ = 8 * maxH_;
    mcuHeight_ = bandHeight_ = 8 * maxV_;
    // Rounded up to whole MCUs: a width of 100 with maxH_ 2 gives 16-pixel MCUs, 7 per row and a
    // padded width of 112.
    mcusPerRow_ = (width_ + mcuWidth_ - 1) / mcuWidth_;
    paddedWidth_ = mcusPerRow_ * mcuWidth_;
    mcuRows_ = (height_ + mcuHeight_ - 1) / mcuHeight_;

    // Whatever its tables, coded data spend at least one bit on every block of every
    // component: a picture its data cannot fill is refused here, before a caller allocates
    // anything for it.
    uint64_t blocks = 0;
    // For 100 x 50 with chroma halved both ways, luma has 13 x 7 = 91 blocks and each chroma
    // component 7 x 4 = 28. The 147 blocks need 147 / 8 = 18 bytes, compared with everything from
    // the stream's start, headers included.
    for (const auto& c : components_) {
        const uint64_t w = (uint64_t(width_) * uint64_t(c->h) + uint64_t(maxH_) - 1) / uint64_t(maxH_);
        const uint64_t h = (uint64_t(height_) * uint64_t(c->v) + uint64_t(maxV_) - 1) / uint64_t(maxV_);
        blocks += ((w + 7) / 8) * ((h + 7) / 8);
    }
    if (blocks / 8 > uint64_t(size_ - std::min(source.start, size_))) throw Error(kStreamError);

    if (adobeSeen_) {
        switch (adobeTransform_) {
            case 0:
                color_ = componentCount_ == 1   ? JC_GRAY
                         : componentCount_ == 3 ? JC_RGB
                         : componentCount_ == 4 ? JC_CMYK
                                                : JC_UNKNOWN;
                break;
            case 1:
                color_ = JC_YCBCR;
                break;
            case 2:
                color_ = JC_YCCK;
                break;
            default:
                color_ = JC_UNKNOWN;
                break;
        }
    } else {
        // Without an Adobe segment the component count alone decides; two or four components stay
        // JC_UNKNOWN.
        color_ = componentCount_ == 1 ? JC_GRAY : componentCount_ == 3 ? JC_YCBCR : JC_UNKNOWN;
    }
    headerRead_ = true;
    out.width = width_;
    out.height = height_;
    out.channels = componentCount_;
    out.color = color_;
}

void IppJpegD::ReadExif() {
    uint32_t thumbnail = 0, length = 0;
    ReadExifBlock(data_ + exifOffset_, exifLength_, cameraInfo_, thumbnail, length);
    if (thumbnail == 0 || length == 0) {
        thumbnailOffset_ = thumbnailLength_ = 0;
        thumbnailOutside_ = false;
        return;
    }
    // A thumbnail that does not lie inside the Exif segment is refused when it is asked for.
    thumbnailOutside_ = !(thumbnail < exifLength_ && length <= exifLength_ - thumbnail);
    // Inside the segment, so within the data; an outside one keeps a non-zero offset that
    // only marks its presence.
    thumbnailOffset_ = thumbnailOutside_ ? exifOffset_ : exifOffset_ + thumbnail;
    // With exifOffset_ 30 and exifLength_ 1000, a thumbnail at 600 of length 400 gets offset 630.
    // At length 500 it exceeds the 400 bytes left, so the offset becomes 30 and the length 0.
    thumbnailLength_ = thumbnailOutside_ ? 0 : length;
}

// ---- The handle --------------------------------------------------------------------------

IppJpegDecoder::IppJpegDecoder() : main_(std::make_unique<IppJpegD>()) {}
IppJpegDecoder::~IppJpegDecoder() = default;

// One handle serves one picture: a second call throws kSecondHeader once a header was read, but
// only after info and icc have been reset.
void IppJpegDecoder::ReadHeader(const BYTE* data, uint32_t size, JpegImageParams& out, CameraInfo* info,
                                std::vector<BYTE>* icc) {
    if (info) ResetCameraInfo(*info);
    if (icc) icc->clear();
    data_ = data;
    size_ = size;
    // Must come before the header is read, since the Exif and ICC segments are stored as they are
    // met.
    main_->Attach(info, icc);
    main_->ReadHeader({data, size, 0}, out);
}

bool IppJpegDecoder::ReadData(const JpegImageParams& params) {
    return main_->ReadData(params);
}

bool IppJpegDecoder::ReadRows(const JpegImageParams& params, const IppJpegD::RowSink& sink) {
    return main_->ReadRows(params, sink);
}

bool IppJpegDecoder::ReadThumbnailHeader(JpegImageParams& out) {
    if (main_->ThumbnailOffset() == 0) return false;
    if (main_->ThumbnailOutside()) throw IppJpeg::Error(IppJpeg::kStreamError);
    // Replaces any earlier thumbnail decoder. Its size argument is the thumbnail's end, not its
    // length: offset 630 and length 400 pass a size of 1030 and a start of 630.
    thumbnail_ = std::make_unique<IppJpegD>();
    // The thumbnail decoder sees only the thumbnail's bytes.
    thumbnail_->ReadHeader(
        {data_, main_->ThumbnailOffset() + main_->ThumbnailLength(), main_->ThumbnailOffset()}, out);
    return true;
}

bool IppJpegDecoder::ReadThumbnailData(const JpegImageParams& params) {
    // If ReadThumbnailHeader failed while reading, thumbnail_ exists without a header, and
    // ReadData then throws the same kNoHeader.
    if (!thumbnail_) throw IppJpeg::Error(IppJpeg::kNoHeader);
    return thumbnail_->ReadData(params);
}
