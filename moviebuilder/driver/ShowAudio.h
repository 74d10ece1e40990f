#pragma once
// The show's sound: which parts it has and the mix the movie's stream plays.

#include "audio/AudioFileMixer.h"
#include "moviebuilder/driver/CreateShow.h"

// The background track or some slide's sound is included and holds clips.
bool HasAnySound(const ShowSource& source);
// Fills the mixer (already in the format): every slide's sound as a sub-mix from its start
// to its end with its envelope, then the background track when it is synchronised with the
// pictures (or asked for), faded and lowered under the slide sounds. Clips that cannot be
// opened are listed with the movie's sound errors and left out.
void MixSoundTrack(const ShowSource& source, AudioFileMixer& mixer, const PcmFormat& format,
                   FlashSlideShow& movie, bool includeBackground);
