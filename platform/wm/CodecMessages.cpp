/*
 * Silences FFmpeg's own logging through its process-wide log level.
 */
#include "platform/wm/CodecMessages.h"

extern "C" {
#include <libavutil/log.h>
}

namespace wm {

void KeepCodecMessagesOff() {
    av_log_set_level(AV_LOG_QUIET);
}

}  // namespace wm
