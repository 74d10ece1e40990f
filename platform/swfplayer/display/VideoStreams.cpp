#include "platform/swfplayer/display/VideoStreams.h"

namespace swfplayer {

const QImage& VideoStreams::Show(std::uint64_t serial, const VideoCharacter& v, int ratio, int deblocking,
                                 const std::function<void(const std::string&)>& note) {
    Entry& entry = streams_[serial];
    if (!entry.stream) {
        std::vector<video::NumberedPacket> packets;
        packets.reserve(v.packets.size());
        for (const auto& p : v.packets) packets.push_back({p.frame, p.bytes});
        video::VideoDecoder::Options options;
        options.deblock = deblocking != 1;
        options.budget = budget_;
        entry.stream = std::make_unique<video::VideoStream>(v.codec, std::move(packets), options, note);
    }
    entry.used = ++clock_;
    const QImage& picture = entry.stream->Show(ratio);
    entry.pixels = (long long)picture.width() * picture.height();
    long long total = 0;
    for (const auto& [s, e] : streams_) total += e.pixels;
    while (total > kMaxPixels) {
        auto oldest = streams_.end();
        for (auto it = streams_.begin(); it != streams_.end(); ++it)
            if (it->first != serial && (oldest == streams_.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest == streams_.end()) break;
        total -= oldest->second.pixels;
        streams_.erase(oldest);
    }
    return picture;
}

}  // namespace swfplayer
