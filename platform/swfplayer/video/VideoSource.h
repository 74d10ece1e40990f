#pragma once
// What a video object may show in place of its own stream's frames: the pictures of a
// stream played by time (an FLV file's video).

#include <QImage>

namespace swfplayer::video {

class VideoSource {
  public:
    virtual ~VideoSource() = default;
    // The picture to show now; null when there is none yet.
    virtual const QImage& Picture() const = 0;
};

}  // namespace swfplayer::video
