#pragma once
// The decoders of the video objects on a runtime's stage, within a bound on the pixels
// their pictures hold: past it the decoder drawn longest ago is let go (made again, from
// the key frame before its frame, when its object is drawn next). Their pictures count in
// the movie's budget too.

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/video/VideoStream.h"

namespace swfplayer {

class VideoStreams {
  public:
    static constexpr long long kMaxPixels = 32LL << 20;

    // The picture of the stream frame the ratio names for the object of that serial (its
    // decoder made with the deblocking setting given the first time).
    const QImage& Show(std::uint64_t serial, const VideoCharacter& video, int ratio, int deblocking,
                       const std::function<void(const std::string&)>& note);
    // Where the pictures of decoders made from now on count.
    void SetBudget(std::shared_ptr<MemoryBudget> budget) { budget_ = std::move(budget); }
    // The object is gone.
    void Forget(std::uint64_t serial) { streams_.erase(serial); }
    std::size_t Count() const { return streams_.size(); }

  private:
    struct Entry {
        std::unique_ptr<video::VideoStream> stream;
        std::uint64_t used = 0;
        long long pixels = 0;
    };
    std::unordered_map<std::uint64_t, Entry> streams_;
    std::uint64_t clock_ = 0;
    std::shared_ptr<MemoryBudget> budget_;
};

}  // namespace swfplayer
