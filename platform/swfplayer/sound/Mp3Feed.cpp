/*
 * Turns MPEG audio bytes into 16-bit stereo samples through one libmpg123 handle. The constructor
 * fixes the output format and opens the handle for feeding. Feed then hands bytes in and reads
 * until the decoder wants more, so a partial frame waits inside the handle for the next call. When
 * setup failed the handle is null and Feed returns false.
 */
#include "platform/swfplayer/sound/Mp3Feed.h"

#include <mpg123.h>

#include <algorithm>

#include "platform/WorkCheckpoint.h"

namespace swfplayer {

Mp3Feed::Mp3Feed(bool wholeFrames) {
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready) return;
    handle_ = mpg123_new(nullptr, nullptr);
    if (!handle_) return;
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    bool ok = mpg123_param(handle_, MPG123_ADD_FLAGS,
                           MPG123_QUIET | MPG123_FORCE_STEREO | (wholeFrames ? MPG123_NO_READAHEAD : 0),
                           0) == MPG123_OK &&
              mpg123_format_none(handle_) == MPG123_OK;
    // Each supported rate is allowed as it is, so samples come out at the file's own rate.
    for (std::size_t i = 0; ok && i < count; ++i)
        ok = mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
    if (!ok || mpg123_open_feed(handle_) != MPG123_OK) {
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
}

Mp3Feed::~Mp3Feed() {
    mpg123_delete(handle_);
}

bool Mp3Feed::Feed(std::span<const std::uint8_t> in, std::vector<std::int16_t>& out, std::size_t capFrames,
                   bool stopAtCap) {
    if (!handle_) return false;
    if (!in.empty() && mpg123_feed(handle_, in.data(), in.size()) != MPG123_OK) return false;
    std::int16_t buffer[8192];
    // Eight successful reads in a row without samples end the call, so a decoder making no
    // progress cannot hold it here.
    for (int idle = 0; idle < 8;) {
        if (stopAtCap && out.size() >= capFrames * 2) return true;
        platform::Checkpoint(sizeof buffer);
        std::size_t done = 0;
        const int r = mpg123_read(handle_, buffer, sizeof buffer, &done);
        // out may already hold more than the cap; room is then 0 instead of wrapping round.
        const std::size_t room = capFrames * 2 > out.size() ? capFrames * 2 - out.size() : 0;
        const std::size_t samples = std::min(done / 2, room);
        out.insert(out.end(), buffer, buffer + samples);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK) rate_ = int(rate);
            continue;
        }
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) return true;
        if (r != MPG123_OK) return false;
        idle = done ? 0 : idle + 1;
    }
    return true;
}

}  // namespace swfplayer
