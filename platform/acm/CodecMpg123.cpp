// MPEG audio through libmpg123's feed interface.
#include <mpg123.h>

#include <algorithm>

#include "platform/acm/Codec.h"

namespace acm {

namespace {

bool LibraryReady() {
    // The static runs mpg123_init once, on the first call, and a failure is remembered for the
    // rest of the process.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

class Mpg123Codec : public Codec {
  public:
    Mpg123Codec(const WAVEFORMATEX& source, const WAVEFORMATEX& destination)
        : channels_(destination.nChannels), rate_(destination.nSamplesPerSec) {
        if (!LibraryReady()) throw CodecFailure{MPG123_ERR};
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_) throw CodecFailure{error};
        long flags = MPG123_QUIET;
        if (channels_ == 1) flags |= MPG123_MONO_MIX;
        if (channels_ == 2) flags |= MPG123_FORCE_STEREO;
        // mpg123_format_none clears every output format before the single wanted one is added, so
        // the decoder can only deliver 16-bit samples at this rate and channel count. The feed is
        // opened last, once the settings are in place.
        if (mpg123_param(handle_, MPG123_ADD_FLAGS, flags, 0) != MPG123_OK ||
            mpg123_format_none(handle_) != MPG123_OK ||
            mpg123_format(handle_, long(rate_), channels_ == 1 ? MPG123_MONO : MPG123_STEREO,
                          MPG123_ENC_SIGNED_16) != MPG123_OK ||
            mpg123_open_feed(handle_) != MPG123_OK) {
            // The code is read while the handle still exists. The handle is deleted here because a
            // constructor that throws does not run the destructor.
            error = mpg123_errcode(handle_);
            mpg123_delete(handle_);
            throw CodecFailure{error ? error : MPG123_ERR};
        }
        // DestinationSize divides by this, so the floor also covers a header that gives a rate of
        // 0.
        sourceBytesPerSecond_ = std::max<DWORD>(source.nAvgBytesPerSec, 1000);  // 8 kbit/s at the least
    }
    ~Mpg123Codec() override { mpg123_delete(handle_); }

    // Takes all the source in one go and returns as much decoded audio as fits. A call with no
    // source bytes only drains what the decoder already holds.
    std::size_t Convert(const BYTE* src, std::size_t srcBytes, std::size_t& used, BYTE* dst,
                        std::size_t dstBytes) override {
        used = 0;
        if (srcBytes) {
            int r = mpg123_feed(handle_, src, srcBytes);
            if (r != MPG123_OK) throw CodecFailure{r};
        }
        used = srcBytes;  // the decoder buffers what it cannot decode yet
        const std::size_t frame = 2 * channels_;
        // Only whole frames are asked for: with stereo, 4099 bytes become 4096.
        dstBytes -= dstBytes % frame;
        std::size_t written = 0;
        int idle = 0;
        while (written < dstBytes) {
            std::size_t done = 0;
            int r = mpg123_read(handle_, dst + written, dstBytes - written, &done);
            written += done;
            if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
            if (r == MPG123_NEW_FORMAT || r == MPG123_OK) {
                // A read may succeed or announce a format without giving any bytes. Nine such
                // reads in a row end the loop, so it cannot spin forever.
                idle = done ? 0 : idle + 1;
                if (idle > 8) break;
                continue;
            }
            throw CodecFailure{r == MPG123_ERR ? mpg123_errcode(handle_) : r};
        }
        return written;
    }

    // Scales by the two byte rates, adds a quarter, then adds room for four 1152-sample frames at
    // double length. For 1000 bytes at 16000 bytes per second into 44100 Hz stereo: 13781 + 18432
    // = 32213, cut to 32212 for whole frames. The estimate is capped before the cast so that a
    // huge value still fits.
    std::size_t DestinationSize(std::size_t sourceBytes) const override {
        const double decodedPerSecond = double(rate_) * 2.0 * channels_;
        const double estimate = double(sourceBytes) * decodedPerSecond / double(sourceBytesPerSecond_) * 1.25;
        const std::size_t frames = 4 * 1152 * 2 * channels_;
        const std::size_t size = std::size_t(std::min(estimate, 64.0 * 1024 * 1024)) + frames;
        return size - size % (2 * channels_);
    }

  private:
    mpg123_handle* handle_ = nullptr;
    unsigned channels_;
    DWORD rate_;
    DWORD sourceBytesPerSecond_;
};

}  // namespace

bool Mpg123Handles(WORD tag) {
    // The tag is tested first, so other formats do not initialise the library.
    return (tag == WAVE_FORMAT_MPEGLAYER3 || tag == WAVE_FORMAT_MPEG) && LibraryReady();
}

std::unique_ptr<Codec> MakeMpg123Codec(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
    return std::make_unique<Mpg123Codec>(source, destination);
}

}  // namespace acm
