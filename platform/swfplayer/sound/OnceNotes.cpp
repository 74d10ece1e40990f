/*
 * Passes each distinct line on once; the 65th is replaced by a closing message and later ones are
 * dropped.
 */
#include "platform/swfplayer/sound/OnceNotes.h"

#include <algorithm>

namespace swfplayer {

void OnceNotes::operator()(const std::string& line) {
    if (said_.size() > kMaxLines || std::find(said_.begin(), said_.end(), line) != said_.end()) return;
    said_.push_back(line);
    if (!out_) return;
    out_(said_.size() > kMaxLines ? "more problems with this sound are not noted" : line);
}

}  // namespace swfplayer
