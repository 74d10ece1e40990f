/*
 * Reads the audio of a media file through the wm reader. Open takes the first audio stream with a
 * usable format, records its format and length, and selects it for reading. ReadRaw then fetches
 * one sample at a time into sampleBytes_ and copies from there, with readPosition_ marking what
 * has been handed out, so samples and requests need not match in size. The reader's exceptions
 * become sound errors with numeric codes, except in Close, which drops them.
 */
#include "audio/wm/AFWma.h"

#include <cstring>

namespace {

// The sound error that names the runtime's reason: a file that is not there, one that may
// not be read, a name that leads to no regular file, protected content, or anything the
// runtime cannot read as a media file.
int OpenErrorCode(std::int32_t code) {
    switch (code) {
        case wm::E_FILE_NOT_FOUND:
            return 2;
        case wm::E_ACCESSDENIED:
            return 3;
        case wm::E_BAD_FILE_TYPE:
            return 5;
        case wm::NS_E_PROTECTED_CONTENT:
            return 70;
        case wm::NS_E_INVALID_DATA:
        case wm::NS_E_INVALID_INPUT_FORMAT:
            return 66;
        default:
            return 1;
    }
}

}  // namespace

AFWma::~AFWma() = default;

void AFWma::Open(const std::wstring& path) {
    // Bytes left from an earlier file must not come out ahead of the new one's.
    sampleBytes_.clear();
    readPosition_ = 0;
    try {
        reader_.Open(path);
        WMProfile profile = reader_.GetProfile();
        const DWORD count = profile.GetStreamCount();
        bool found = false;
        for (DWORD i = 0; i < count && !found; ++i) {
            WMStreamConfig config = profile.GetStream(i);
            wm::WM_MEDIA_TYPE type;
            config.GetMediaType(type);
            WAVEFORMATEX wave;
            if (!type.IsAudio() || !type.GetWaveFormat(wave)) continue;
            if (wave.nSamplesPerSec == 0) continue;
            // More than two channels come out of the runtime mixed down to two.
            sourceFormat_ = PcmFormat(wave.nSamplesPerSec, wave.nChannels >= 2);
            streamNumber_ = config.GetStreamNumber();
            found = true;
        }
        if (!found) throw Error(66, Error::kOpenFailed);
        reader_.SelectStream(streamNumber_, 2);
        // False asks for decoded output instead of the stream's compressed samples; ReadRaw passes
        // on what arrives without decoding it.
        reader_.SetReadStreamSamples(streamNumber_, false);
        std::uint64_t duration = reader_.GetDuration(0);
        // The duration counts 100 ns units, so 3 minutes are 1800000000; times 44100 this needs 64
        // bits before the division gives 7938000 frames.
        sourceSampleCount_ = DWORD(std::uint64_t(sourceFormat_.sampleRate) * duration / 10000000u);
    } catch (const WMException& e) {
        throw Error(OpenErrorCode(e.code), Error::kOpenFailed);
    }
}

void AFWma::Close() {
    try {
        reader_.Close();
    } catch (const WMException&) {
    }
    sampleBytes_.clear();
    readPosition_ = 0;
}

std::size_t AFWma::ReadRaw(void* buffer, std::size_t bytes) {
    auto* out = static_cast<BYTE*>(buffer);
    std::size_t delivered = 0;
    while (delivered < bytes) {
        std::size_t available = sampleBytes_.size() - readPosition_;
        if (available > 0) {
            std::size_t n = std::min(available, bytes - delivered);
            std::memcpy(out + delivered, sampleBytes_.data() + readPosition_, n);
            readPosition_ += n;
            delivered += n;
            continue;
        }
        try {
            WMNextSample next = reader_.GetNextSample();
            BYTE* data = nullptr;
            DWORD length = 0;
            next.sample.GetBufferAndLength(data, length);
            // Copied, because next goes out of scope with this block while later passes and calls
            // still read the bytes.
            sampleBytes_.assign(data, data + length);
            readPosition_ = 0;
            if (length == 0) break;
        } catch (const WMException& e) {
            sampleBytes_.clear();
            readPosition_ = 0;
            // The end of the stream is no error: the caller gets a short count, or 0 once nothing
            // is left.
            if (e.code == wm::NS_E_NO_MORE_SAMPLES) break;
            throw Error(69, Error::kReadFailed);
        }
    }
    return delivered;
}
