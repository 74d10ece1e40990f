#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer {

const QImage& VideoObject::Picture() const {
    const VideoCharacter& v = Video();
    if (!stream_) {
        std::vector<video::NumberedPacket> packets;
        packets.reserve(v.packets.size());
        for (const auto& p : v.packets) packets.push_back({p.frame, p.bytes});
        video::VideoDecoder::Options options;
        options.deblock = v.deblocking != 1;
        stream_ = std::make_unique<video::VideoStream>(
            v.codec, std::move(packets), options, [&rt = runtime, id = v.id](const std::string& line) {
                rt.Note("video stream " + std::to_string(id) + ": " + line);
            });
    }
    return stream_->Show(ratio);
}

}  // namespace swfplayer
