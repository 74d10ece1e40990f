#pragma once
// An MPEG audio decoder (libmpg123) fed piece by piece; output is always 16-bit stereo. Fed
// whole frames (a stream's blocks, an FLV file's packets), it decodes each as it comes
// instead of waiting for the next frame's header to confirm the first.

#include <cstdint>
#include <span>
#include <vector>

struct mpg123_handle_struct;

namespace swfplayer {

class Mp3Feed {
  public:
    explicit Mp3Feed(bool wholeFrames = false);
    ~Mp3Feed();
    Mp3Feed(const Mp3Feed&) = delete;
    Mp3Feed& operator=(const Mp3Feed&) = delete;

    // Appends what the bytes complete to out, keeping out at most capFrames frames: what
    // comes past them is decoded and dropped or, with stopAtCap, left undecoded (a sound cut
    // there). False when the data is not MPEG audio the decoder can go on with. Between
    // blocks of samples it looks whether its work is to end (platform::Checkpoint).
    bool Feed(std::span<const std::uint8_t> in, std::vector<std::int16_t>& out, std::size_t capFrames,
              bool stopAtCap = false);
    // The rate of the frames decoded, 0 before the first.
    int Rate() const { return rate_; }

  private:
    mpg123_handle_struct* handle_ = nullptr;
    int rate_ = 0;
};

}  // namespace swfplayer
