/*
 * Turns a RIFF WAVE file into 16-bit mono or stereo frames. Open runs Parse, which walks the
 * chunks, lets ParseFormat judge the format and sets up the codec for compressed data, then
 * SeekToData, which sets dataLeft_ and so must come before the first read. ReadRaw serves bytes
 * from pending_ with Refill as its source, which decodes one block through RefillPcm or
 * RefillCompressed. dataLeft_ bounds what is read from the file, and framesLeft_ what the codec
 * may deliver. AFWaveform at the end delivers zeros without a file.
 */
#include "audio/WaveFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

constexpr std::size_t kMaxFormatBytes = 4096;  // far more than any real "fmt " chunk
constexpr std::size_t kPcmFrames = 4096;       // frames per PCM refill
constexpr std::size_t kCompressedBytes = 32768;

using byteorder::LoadLE16;
using byteorder::LoadLE32;

// The sizes a streaming writer leaves when it cannot seek back.
bool IsPlaceholder(DWORD size) {
    return size == 0 || size == 0xFFFFFFFFu;
}

bool IsId(const BYTE* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

std::int16_t Saturate(std::int64_t v) {
    return std::int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

// Speaker positions (WAVEFORMATEXTENSIBLE channel mask bits), in channel order.
enum : DWORD {
    FL = 0x1,
    FR = 0x2,
    FC = 0x4,
    LFE = 0x8,
    BL = 0x10,
    BR = 0x20,
    FLC = 0x40,
    FRC = 0x80,
    BC = 0x100,
    SL = 0x200,
    SR = 0x400,
    TC = 0x800,
    TFL = 0x1000,
    TFC = 0x2000,
    TFR = 0x4000,
    TBL = 0x8000,
    TBC = 0x10000,
    TBR = 0x20000
};

// Used when the file gives no usable mask. Counts without an entry, such as 9, get 0, and
// DownmixGains then sends every channel to both sides.
DWORD DefaultMask(WORD channels) {
    switch (channels) {
        case 3:
            return FL | FR | FC;
        case 4:
            return FL | FR | BL | BR;
        case 5:
            return FL | FR | FC | BL | BR;
        case 6:
            return FL | FR | FC | LFE | BL | BR;
        case 7:
            return FL | FR | FC | LFE | BC | SL | SR;
        case 8:
            return FL | FR | FC | LFE | BL | BR | SL | SR;
        default:
            return 0;
    }
}

// Left and right gains per channel; each side's gains sum to at most 1 so nothing clips.
std::vector<float> DownmixGains(WORD channels, DWORD mask) {
    const float c = 0.70710678f;
    std::vector<float> g(std::size_t(channels) * 2, 0.0f);
    // Channels are stored in ascending order of their mask bits, so each takes the next set bit.
    // Once the bits run out, the shift leaves bit at 0 and the remaining channels have no
    // position.
    DWORD bit = 1;
    for (WORD ch = 0; ch < channels; ++ch) {
        while (bit && !(mask & bit)) bit <<= 1;
        const DWORD position = bit;
        if (bit) bit <<= 1;
        float l = 0.5f, r = 0.5f;  // a channel without position goes to both sides
        switch (position) {
            case FL:
            case FLC:
                l = 1, r = 0;
                break;
            case FR:
            case FRC:
                l = 0, r = 1;
                break;
            case BL:
            case SL:
            case TFL:
            case TBL:
                l = c, r = 0;
                break;
            case BR:
            case SR:
            case TFR:
            case TBR:
                l = 0, r = c;
                break;
            case FC:
            case BC:
            case TC:
            case TFC:
            case TBC:
                l = c, r = c;
                break;
            case LFE:
                l = 0, r = 0;
                break;
            default:
                break;
        }
        g[std::size_t(ch) * 2] = l;
        g[std::size_t(ch) * 2 + 1] = r;
    }
    float sumL = 0, sumR = 0;
    for (WORD ch = 0; ch < channels; ++ch) sumL += g[ch * 2u], sumR += g[ch * 2u + 1];
    // The 1.0 in the maximum keeps quiet mixes from being raised. For FL, FR, FC, LFE, BL and BR
    // the left side sums to 1 + 0.7071 + 0.7071 = 2.4142, so scale is 0.4142 and FC ends at 0.2929
    // per side.
    const float scale = 1.0f / std::max({1.0f, sumL, sumR});
    for (auto& v : g) v *= scale;
    return g;
}

}  // namespace

WaveFile::WaveFile() = default;
WaveFile::~WaveFile() {
    // header_ and the buffers it was prepared with are still alive here; they are destroyed after
    // this body.
    converter_.Close(header_);
}

void WaveFile::Open(const std::wstring& path) {
    bool ok = false;
    try {
        // Parse throws or returns true, so ok is false only when the seek to the data fails.
        ok = Parse(path) && SeekToData();
    } catch (...) {
        Close();
        throw;
    }
    if (!ok) {
        Close();
        throw Error(1, Error::kOpenFailed);
    }
}

void WaveFile::Close() {
    file_.Close();
    converter_.Close(header_);
    pending_.Clear();
}

bool WaveFile::Parse(const std::wstring& path) {
    Close();
    sourceSampleCount_ = 0;
    compressed_ = false;
    float_ = false;
    downmix_.clear();
    lastResult_ = 0;
    if (int e = file_.Open(path)) throw Error(SoundOpenErrorCode(e), Error::kOpenFailed);
    BYTE riff[12];
    if (file_.Read(riff, 12) != 12 || !IsId(riff, "RIFF") || !IsId(riff + 8, "WAVE")) {
        Close();
        throw Error(66, Error::kOpenFailed);
    }
    // Writers streaming to a pipe cannot go back to fill in sizes: they leave 0 or
    // 0xFFFFFFFF (ffmpeg) or a guess (sox). Such files are read as sox and ffmpeg read them:
    // the data runs to the end of the file.
    const std::uint64_t fileSize = file_.Size();
    const DWORD riffSize = LoadLE32(riff + 4);
    // The RIFF size counts from byte 8, and the sum is 64-bit so that a size near 4 GB does not
    // wrap.
    const std::uint64_t riffEnd = IsPlaceholder(riffSize) ? fileSize : 8 + std::uint64_t(riffSize);
    std::uint64_t pos = 12;
    std::vector<BYTE> fmt;
    bool haveFmt = false, haveData = false;
    DWORD factCount = 0;
    // The first "fmt " and the first "data" chunk count, and unknown ones are skipped. A 16-byte
    // "fmt " at 12 moves pos to 12 + 8 + 16 = 36, so a "data" chunk there has its bytes at 44.
    while (pos + 8 <= riffEnd) {
        BYTE head[8];
        if (!file_.Seek(pos) || file_.Read(head, 8) != 8) break;  // a truncated file ends the walk
        const DWORD size = LoadLE32(head + 4);
        const std::uint64_t body = pos + 8;
        // Handled before the check against riffEnd, so a data chunk that claims too much is cut
        // instead of refused: a body at 44 claiming 1000 bytes in a file of 544 gives dataSize_
        // 500.
        if (IsId(head, "data") && !haveData) {
            haveData = true;
            dataOffset_ = body;
            // Only the bytes the file really holds count, whatever the RIFF size says.
            const std::uint64_t end = IsPlaceholder(size) ? fileSize : std::min(body + size, fileSize);
            dataSize_ = end > body ? end - body : 0;
            if (IsPlaceholder(size)) break;  // nothing after it can be found
            pos = body + size + (size & 1);
            continue;
        }
        // A header chunk longer than the file is a damaged format, whatever the data's coding.
        if (body + size > riffEnd) throw Error(66, Error::kOpenFailed);
        if (IsId(head, "fmt ") && !haveFmt) {
            if (size < 16) throw Error(66, Error::kOpenFailed);
            // The cap keeps a huge declared size from being allocated; pos still moves by the full
            // size.
            fmt.resize(std::min<std::size_t>(std::size_t(size), kMaxFormatBytes));
            if (file_.Read(fmt.data(), fmt.size()) != fmt.size()) {
                lastResult_ = 261;
                throw Error(66, Error::kOpenFailed);
            }
            haveFmt = true;
        } else if (IsId(head, "fact") && factCount == 0 && size >= 4) {
            BYTE b[4];
            if (file_.Read(b, 4) == 4) factCount = LoadLE32(b);
        }
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt || !haveData || dataSize_ == 0) throw Error(66, Error::kOpenFailed);
    ParseFormat(fmt);

    if (!compressed_) {
        // A trailing partial frame is not counted; ParseFormat has made sure blockAlign_ is not 0.
        sourceSampleCount_ = DWORD(std::min<std::uint64_t>(dataSize_ / blockAlign_, 0xFFFFFFFFu));
    } else {
        if (channels_ > 2) throw Error(67, Error::kOpenFailed);
        if (!ACMConverter::IsCodecInstalled(tag_)) throw Error(65, Error::kOpenFailed);
        if (factCount == 0) throw Error(66, Error::kOpenFailed);  // compressed data must state its length
        const auto destination = MakePcm16Format(sourceFormat_.sampleRate, channels_);
        try {
            converter_.Open(std::span<const BYTE>(fmt.data(), fmt.size()), destination);
        } catch (const ACMConverter::Error&) {
            throw Error(66, Error::kOpenFailed);  // the codec refuses the file's parameters
        }
        // A block align of 1152 gives 28 blocks, 32256 bytes; one above 32768 still gets a single
        // whole block.
        try {
            // Whole blocks, about 32 KB of compressed data per conversion.
            compressedBuffer_.assign(std::max<std::size_t>(1, kCompressedBytes / blockAlign_) * blockAlign_,
                                     0);
            converter_.PrepareHeader(header_, compressedBuffer_, decodedBuffer_);
        } catch (const ACMConverter::Error&) {
            converter_.Close(header_);
            throw Error(68, Error::kOpenFailed);
        }
        // A "fact" count beyond what the data can hold is cut to it.
        const std::uint64_t possible = converter_.DestinationSize(std::size_t(dataSize_)) / (2u * channels_);
        sourceSampleCount_ = DWORD(std::min<std::uint64_t>(factCount, possible));
        kept_ = 0;
        drain_ = false;
        framesLeft_ = sourceSampleCount_;
    }
    return true;
}

// Needs at least 16 bytes, which Parse has checked. The tag is settled before anything is judged
// by it, because an extensible header carries the real one further in.
void WaveFile::ParseFormat(const std::vector<BYTE>& fmt) {
    tag_ = LoadLE16(fmt.data());
    channels_ = LoadLE16(fmt.data() + 2);
    const DWORD rate = LoadLE32(fmt.data() + 4);
    blockAlign_ = LoadLE16(fmt.data() + 12);
    bits_ = LoadLE16(fmt.data() + 14);
    DWORD mask = 0;
    if (tag_ == WAVE_FORMAT_EXTENSIBLE) {
        static const BYTE kBase[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // 16 bytes of basic fields, 2 for the extension size and 22 of extension make the 40; the
        // reads up to byte 39 below depend on it.
        if (fmt.size() < 40 || LoadLE16(fmt.data() + 16) < 22) throw Error(66, Error::kOpenFailed);
        if (std::memcmp(fmt.data() + 26, kBase, 14) != 0) throw Error(65, Error::kOpenFailed);
        mask = LoadLE32(fmt.data() + 20);
        tag_ = LoadLE16(fmt.data() + 24);
    }
    if (channels_ < 1 || channels_ > kMaxChannels || rate < kMinRate || rate > kMaxRate || blockAlign_ == 0)
        throw Error(66, Error::kOpenFailed);
    compressed_ = !(tag_ == WAVE_FORMAT_PCM || tag_ == WAVE_FORMAT_IEEE_FLOAT);
    if (!compressed_) {
        const bool pcmBits =
            tag_ == WAVE_FORMAT_PCM && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32);
        const bool floatBits = tag_ == WAVE_FORMAT_IEEE_FLOAT && (bits_ == 32 || bits_ == 64);
        if (!pcmBits && !floatBits) throw Error(67, Error::kOpenFailed);  // e.g. 12-bit samples
        // RefillPcm steps through a frame by bits_ / 8 per channel, so the align must match
        // exactly, for example 2 x 3 = 6 for 24-bit stereo.
        if (blockAlign_ != channels_ * (bits_ / 8)) throw Error(66, Error::kOpenFailed);
        float_ = floatBits;
        if (channels_ > 2) {
            if (mask == 0 || std::popcount(mask) < channels_) mask = DefaultMask(channels_);
            downmix_ = DownmixGains(channels_, mask);
        }
        raw_.resize(kPcmFrames * blockAlign_);
        pcm_.resize(kPcmFrames * 2);
    }
    sourceFormat_ = PcmFormat(rate, channels_ >= 2);
}

bool WaveFile::SeekToData() {
    if (!file_.Seek(dataOffset_)) return false;
    dataLeft_ = dataSize_;
    pending_.Clear();
    return true;
}

std::size_t WaveFile::ReadRaw(void* buffer, std::size_t bytes) {
    // The refill is refused once the file is closed; since Close also clears pending_, nothing
    // stale is delivered.
    return pending_.Deliver(static_cast<BYTE*>(buffer), bytes, [&] { return file_.IsOpen() && Refill(); });
}

bool WaveFile::Refill() {
    return compressed_ ? RefillCompressed() : RefillPcm();
}

bool WaveFile::RefillPcm() {
    const std::size_t frames = std::size_t(std::min<std::uint64_t>(kPcmFrames, dataLeft_ / blockAlign_));
    if (frames == 0) return false;
    const std::size_t got = file_.Read(raw_.data(), frames * blockAlign_);
    dataLeft_ -= got;
    const std::size_t n = got / blockAlign_;
    // Nothing usable came although dataLeft_ promised it, so the data is declared finished and
    // later calls return at once.
    if (n == 0) {
        dataLeft_ = 0;
        return false;
    }
    const std::size_t bytesPerSample = bits_ / 8;
    const std::size_t outChannels = channels_ == 1 ? 1 : 2;
    auto sample16 = [&](const BYTE* p) -> std::int16_t {
        if (float_) {
            const double v = bits_ == 32 ? double(std::bit_cast<float>(LoadLE32(p)))
                                         : std::bit_cast<double>(std::uint64_t(LoadLE32(p)) |
                                                                 std::uint64_t(LoadLE32(p + 4)) << 32);
            // Clamping comes before the cast, because casting a value beyond 64 bits is undefined;
            // 40000 lies outside the 16-bit range, so Saturate still sets the limit. 1.0 becomes
            // 32768 and then 32767, and NaN becomes 0.
            const double s = std::nearbyint(v * 32768.0);
            return s != s ? 0 : Saturate(std::int64_t(std::clamp(s, -40000.0, 40000.0)));
        }
        switch (bits_) {
            case 8:
                // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
                // becomes 32512.
                return std::int16_t((int(p[0]) - 128) << 8);
            case 16:
                return std::int16_t(LoadLE16(p));
            case 24: {
                // The three bytes go to the top of the word, so that the shift back by 8 copies
                // the sign: FF FF FF gives -1.
                const std::int32_t v =
                    std::int32_t(DWORD(p[0]) << 8 | DWORD(p[1]) << 16 | DWORD(p[2]) << 24) >> 8;
                // Adding half a step rounds to nearest; the largest value, 8388607, would round to
                // 32768, hence Saturate.
                return Saturate((std::int64_t(v) + 128) >> 8);
            }
            default:
                return Saturate((std::int64_t(std::int32_t(LoadLE32(p))) + 0x8000) >> 16);
        }
    };
    // Keeps the fraction that sample16 rounds away, so a mixed frame is rounded once, after the
    // sum.
    auto unit = [&](const BYTE* p) -> double {  // in 16-bit steps, before rounding
        if (float_) {
            const double v = bits_ == 32 ? double(std::bit_cast<float>(LoadLE32(p)))
                                         : std::bit_cast<double>(std::uint64_t(LoadLE32(p)) |
                                                                 std::uint64_t(LoadLE32(p + 4)) << 32);
            return v == v ? std::clamp(v, -2.0, 2.0) * 32768.0 : 0.0;
        }
        switch (bits_) {
            case 8:
                return double((int(p[0]) - 128) * 256);
            case 16:
                return double(std::int16_t(LoadLE16(p)));
            case 24:
                return double(std::int32_t(DWORD(p[0]) << 8 | DWORD(p[1]) << 16 | DWORD(p[2]) << 24) >> 8) /
                       256.0;
            default:
                return double(std::int32_t(LoadLE32(p))) / 65536.0;
        }
    };
    const BYTE* src = raw_.data();
    std::int16_t* dst = pcm_.data();
    for (std::size_t f = 0; f < n; ++f, src += blockAlign_, dst += outChannels) {
        if (downmix_.empty()) {
            for (std::size_t c = 0; c < outChannels; ++c) dst[c] = sample16(src + c * bytesPerSample);
        } else {
            double l = 0, r = 0;
            for (std::size_t c = 0; c < channels_; ++c) {
                const double v = unit(src + c * bytesPerSample);
                l += v * downmix_[2 * c];
                r += v * downmix_[2 * c + 1];
            }
            dst[0] = Saturate(std::int64_t(std::nearbyint(std::clamp(l, -40000.0, 40000.0))));
            dst[1] = Saturate(std::int64_t(std::nearbyint(std::clamp(r, -40000.0, 40000.0))));
        }
    }
    pending_.Set(reinterpret_cast<const BYTE*>(pcm_.data()), n * outChannels * 2);
    return true;
}

bool WaveFile::RefillCompressed() {
    // Each round fills the buffer behind the kept bytes, converts and moves the unused rest to the
    // front. It repeats when the codec took input without giving a whole frame.
    while (true) {
        if (framesLeft_ == 0) return false;
        std::size_t read = 0;
        // After a full destination the codec may hold more output, so the next round converts
        // without reading.
        const bool draining = drain_;
        if (!draining) {
            const std::size_t room = compressedBuffer_.size() - kept_;
            const std::size_t want = std::size_t(std::min<std::uint64_t>(room, dataLeft_));
            read = file_.Read(compressedBuffer_.data() + kept_, want);
            dataLeft_ -= read;
            if (read < want) dataLeft_ = 0;
        }
        header_.cbSrcLength = DWORD(kept_ + read);
        try {
            converter_.Convert(header_);
        } catch (const ACMConverter::Error&) {
            framesLeft_ = 0;  // damaged data ends the sound here
            return false;
        }
        const std::size_t used = header_.cbSrcLengthUsed;
        kept_ = header_.cbSrcLength - used;
        // The ranges may overlap, hence memmove. If 32000 of 32768 bytes were used, 768 move to
        // the front and the next read has room for 32000.
        if (kept_ && used) std::memmove(compressedBuffer_.data(), compressedBuffer_.data() + used, kept_);
        std::size_t produced = header_.cbDstLengthUsed;
        drain_ = produced > 0 && produced == header_.cbDstLength;
        const std::size_t frame = 2u * channels_;
        // With stereo, 8192 bytes are 2048 frames; if framesLeft_ is 1000, only 1000 are passed
        // on.
        const std::size_t frames = std::size_t(std::min<std::uint64_t>(produced / frame, framesLeft_));
        if (frames > 0) {
            framesLeft_ -= frames;
            pending_.Set(decodedBuffer_.data(), frames * frame);
            return true;
        }
        if (!drain_ && !draining && read == 0) return false;  // nothing more in the file or the codec
        if (!drain_ && kept_ == compressedBuffer_.size()) return false;  // a block the codec cannot take
    }
}

void AFWaveform::Open(const std::wstring&) {
    sourceFormat_ = PcmFormat(11025, true);
    sourceSampleCount_ = 11025000;
}

std::size_t AFWaveform::ReadRaw(void* buffer, std::size_t bytes) {
    // Zeros are silence in signed 16-bit samples. The request is met in full each time, so a
    // reader has to stop by sourceSampleCount_.
    std::memset(buffer, 0, bytes);
    return bytes;
}
