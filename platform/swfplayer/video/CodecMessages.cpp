#include "platform/swfplayer/video/CodecMessages.h"

extern "C" {
#include <libavutil/log.h>
}

namespace swfplayer::video {

void KeepCodecMessagesOff() {
    av_log_set_level(AV_LOG_QUIET);
}

}  // namespace swfplayer::video
