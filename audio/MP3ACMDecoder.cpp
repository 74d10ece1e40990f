#include "audio/MP3ACMDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

// The first frame must start within this many bytes after the tag.
constexpr std::size_t kMaxSearchBytes = std::size_t(1) << 20;

using byteorder::LoadBE32;

// The header search's test on the second byte, then a usable header.
bool HeaderAt(const BYTE* p, std::size_t left, MP3FrameHeader& h) {
    if (left < 4 || p[0] != 0xFF) return false;
    const BYTE b2 = p[1];
    if ((b2 & 0xE0) != 0xE0 || (b2 & 0x18) == 0x08 || (b2 & 0x06) == 0) return false;
    h = MP3FrameHeader(LoadBE32(p));
    return h.IsValid();
}

bool SameStream(const MP3FrameHeader& a, const MP3FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRateIndex == b.sampleRateIndex;
}

// A header is believed when the next frame starts with a header of the same stream (or
// the data ends there).
bool ConfirmedHeaderAt(const BYTE* data, std::size_t size, std::size_t at, MP3FrameHeader& h) {
    if (!HeaderAt(data + at, size - at, h)) return false;
    const int length = h.FrameLength();
    if (length == 0) return true;  // free format: nothing to check against
    const std::size_t next = at + std::size_t(length);
    if (next + 4 > size) return true;
    MP3FrameHeader n;
    return HeaderAt(data + next, size - next, n) && SameStream(h, n);
}

}  // namespace

MP3ACMDecoder::MP3ACMDecoder() = default;
MP3ACMDecoder::~MP3ACMDecoder() {
    converter_.Close(header_);
    file_.Close();
}

void MP3ACMDecoder::Close() {
    file_.Close();
    converter_.Close(header_);
    pending_.Clear();
}

std::uint64_t MP3ACMDecoder::TagSamples(const BYTE* data, std::size_t size, std::size_t at) {
    MP3FrameHeader first;
    if (!HeaderAt(data + at, size - at, first)) return 0;
    const std::uint64_t spf = std::uint64_t(first.SamplesPerFrame());
    const std::size_t firstEnd = at + std::size_t(first.FrameLength());

    // Xing/Info (LAME and others) after the side information; VBRI 32 bytes after the header.
    const std::size_t xing = at + 4 + (first.protection ? 0 : 2) + std::size_t(first.SideInfoLength());
    if (first.layer == 1 && xing + 12 <= size &&
        (std::memcmp(data + xing, "Xing", 4) == 0 || std::memcmp(data + xing, "Info", 4) == 0)) {
        const DWORD flags = LoadBE32(data + xing + 4);
        if (flags & 1) {
            std::uint64_t samples = std::uint64_t(LoadBE32(data + xing + 8)) * spf;
            // The LAME tag's encoder delay and padding, which the decoder leaves out.
            const std::size_t lame =
                xing + 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
            if (lame + 24 <= size && lame + 24 <= firstEnd) {
                const BYTE* d = data + lame + 21;
                const std::uint64_t cut =
                    ((std::uint64_t(d[0]) << 4) | (d[1] >> 4)) + (((d[1] & 15u) << 8) | d[2]);
                if (cut < samples) samples -= cut;
            }
            return samples;
        }
    }
    const std::size_t vbri = at + 4 + 32;
    if (vbri + 18 <= size && std::memcmp(data + vbri, "VBRI", 4) == 0)
        return std::uint64_t(LoadBE32(data + vbri + 14)) * spf;
    return 0;
}

std::uint64_t MP3ACMDecoder::WalkFrames(std::uint64_t start, std::uint64_t end) {
    // Frame by frame through a window of the file; junk between frames is skipped up to the
    // next header of the same stream; a frame cut by the end of the file does not decode.
    std::vector<BYTE> window(std::size_t(1) << 16);
    std::uint64_t windowStart = 0;
    std::size_t windowLength = 0;
    auto bytesAt = [&](std::uint64_t pos, std::size_t n) -> const BYTE* {
        if (pos < windowStart || pos + n > windowStart + windowLength) {
            if (!file_.Seek(pos)) return nullptr;
            windowStart = pos;
            windowLength = file_.Read(window.data(), window.size());
            if (windowLength < n) return nullptr;
        }
        return window.data() + (pos - windowStart);
    };
    std::uint64_t frames = 0;
    std::uint64_t pos = start;
    while (pos + 4 <= end) {
        const BYTE* p = bytesAt(pos, 4);
        if (!p) break;
        MP3FrameHeader h;
        if (HeaderAt(p, 4, h) && SameStream(h, first_) && h.FrameLength() > 0) {
            if (pos + std::uint64_t(h.FrameLength()) > end) break;
            ++frames;
            pos += std::uint64_t(h.FrameLength());
            continue;
        }
        const BYTE* tag = bytesAt(pos, 3);
        if (tag && std::memcmp(tag, "TAG", 3) == 0 && end - pos == 128) break;  // ID3v1
        ++pos;
    }
    return frames * std::uint64_t(first_.SamplesPerFrame());
}

void MP3ACMDecoder::Open(const std::wstring& path) {
    Close();
    if (int e = file_.Open(path)) throw Error(SoundOpenErrorCode(e), Error::kOpenFailed);
    try {
        // ID3v2: "ID3", version bytes below 0xFF, four sync-safe size bytes.
        std::uint64_t tagLength = 0;
        BYTE id3[10];
        if (file_.Read(id3, 10) == 10 && id3[0] == 'I' && id3[1] == 'D' && id3[2] == '3' && id3[3] < 0xFF &&
            id3[4] < 0xFF && id3[6] < 0x80 && id3[7] < 0x80 && id3[8] < 0x80 && id3[9] < 0x80) {
            const DWORD size = DWORD(id3[6]) << 21 | DWORD(id3[7]) << 14 | DWORD(id3[8]) << 7 | id3[9];
            tagLength = std::uint64_t(size) + 10 + ((id3[5] & 0x10) ? 10 : 0);  // footer flag
        }
        const std::uint64_t fileSize = file_.Size();
        if (tagLength >= fileSize) throw Error(66, Error::kOpenFailed);

        // The first frame lies near the start: search the stream's first megabyte.
        const std::size_t headBytes =
            std::size_t(std::min<std::uint64_t>(fileSize - tagLength, kMaxSearchBytes));
        std::vector<BYTE> head(headBytes);
        if (!file_.Seek(tagLength) || file_.Read(head.data(), headBytes) != headBytes)
            throw Error(66, Error::kOpenFailed);
        std::size_t at = 0;
        for (; at + 4 <= headBytes; ++at)
            if (ConfirmedHeaderAt(head.data(), headBytes, at, first_)) break;
        if (at + 4 > headBytes) throw Error(66, Error::kOpenFailed);

        const int kbps = first_.GetBitRate() ? first_.GetBitRate() : 128;  // free format: assume 128
        const DWORD rate = DWORD(first_.GetSampleRate());
        const WORD channels = WORD(first_.Channels());

        MPEGLAYER3WAVEFORMAT mp3;
        mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        mp3.wfx.nChannels = channels;
        mp3.wfx.nSamplesPerSec = rate;
        mp3.wfx.nAvgBytesPerSec = DWORD(kbps) * 1000 / 8;
        mp3.wfx.nBlockAlign = 1;
        mp3.wfx.wBitsPerSample = 0;
        mp3.wfx.cbSize = 12;
        mp3.wID = MPEGLAYER3_ID_MPEG;
        mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
        const DWORD perFrame = first_.version == 3 ? 144000u : 144000u / 3u;
        mp3.nBlockSize = WORD(std::min<DWORD>(
            DWORD(kbps) * perFrame / rate + DWORD(first_.padding) * (first_.layer == 3 ? 4 : 1), 0xFFFF));
        mp3.nFramesPerBlock = 1;
        mp3.nCodecDelay = 1393;
        try {
            converter_.Open(std::span<const BYTE>(reinterpret_cast<const BYTE*>(&mp3), sizeof mp3),
                            MakePcm16Format(rate, channels));
        } catch (const ACMConverter::Error&) {
            throw Error(65, Error::kOpenFailed);
        }
        try {
            compressedBuffer_.assign(2 * std::size_t(mp3.wfx.nAvgBytesPerSec), 0);
            converter_.PrepareHeader(header_, compressedBuffer_, decodedBuffer_);
        } catch (const ACMConverter::Error&) {
            throw Error(68, Error::kOpenFailed);
        }
        sourceFormat_ = PcmFormat(rate, channels == 2);

        std::uint64_t samples = TagSamples(head.data(), headBytes, at);
        if (samples == 0 && first_.FrameLength() > 0) samples = WalkFrames(tagLength + at, fileSize);
        if (samples == 0)  // free format: the first frame's bit rate (128 kbit/s) decides
            samples =
                std::uint64_t(std::trunc(double(fileSize - tagLength) * 8.0 / (kbps * 1000.0) * rate + 0.5));
        sourceSampleCount_ = DWORD(std::min<std::uint64_t>(samples, 0xFFFFFFFFu));

        // The decoder gets the whole file, tag included.
        if (!file_.Seek(0)) throw Error(66, Error::kOpenFailed);
        pending_.Clear();
        kept_ = 0;
        drain_ = false;
        endOfFile_ = false;
    } catch (...) {
        Close();
        throw;
    }
}

std::size_t MP3ACMDecoder::ReadRaw(void* buffer, std::size_t bytes) {
    return pending_.Deliver(static_cast<BYTE*>(buffer), bytes, [&] {
        if (!file_.IsOpen()) return false;
        std::size_t read = 0;
        if (!drain_ && !endOfFile_) {
            read = file_.Read(compressedBuffer_.data() + kept_, compressedBuffer_.size() - kept_);
            if (read == 0) endOfFile_ = true;
        }
        header_.cbSrcLength = DWORD(kept_ + read);
        try {
            converter_.Convert(header_);
        } catch (const ACMConverter::Error&) {
            // The codec is there (it opened): what it cannot decode is damaged data.
            throw Error(69, Error::kReadFailed);
        }
        const std::size_t used = header_.cbSrcLengthUsed;
        kept_ = header_.cbSrcLength - used;
        if (kept_ && used) std::memmove(compressedBuffer_.data(), compressedBuffer_.data() + used, kept_);
        const std::size_t produced = header_.cbDstLengthUsed;
        pending_.Set(decodedBuffer_.data(), produced);
        // A full destination may leave decoded data in the codec: drain before reading on.
        drain_ = produced > 0 && produced == header_.cbDstLength;
        return produced > 0 || !endOfFile_;
    });
}
