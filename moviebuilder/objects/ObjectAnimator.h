#pragma once
// The animator of an object on the slide: its entry effect, a hold for its time on the
// slide and its exit effect, in movie frames. Kept apart from the effect records, whose key
// frames this file receives as plain poses.

#include <vector>

class FlashDance;
class FlashSlideShow;

// One key frame of an effect, frames counted from the previous one.
struct ObjectPose {
    int offset = 0;
    int x = 0;  // centre, twips
    int y = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;  // radians
    double fade = 0.0;      // 0 visible, 1 invisible
};

// An entry or exit effect ready for the movie: its start and mode and its key frames.
struct EffectPlan {
    unsigned startMs = 0;
    unsigned mode = 0;
    std::vector<ObjectPose> poses;  // at least one
};

// The frame counts of the slide an object belongs to.
struct SlideFrames {
    int rate = 12;
    int transition = 0;
    int display = 0;
    int nextTransition = 0;
};

// Delay, entry key frames, hold and exit key frames, as the slide's timing says.
void ApplyObjectEffects(FlashDance& animator, const EffectPlan& entry, const EffectPlan& exit,
                        const SlideFrames& slide);

// A new animator of the character at the depth, its effects applied and its key frames
// scaled by 1 / scale, handed to the movie.
void AddObjectAnimator(FlashSlideShow& movie, int characterId, int depth, int width, int height,
                       const EffectPlan& entry, const EffectPlan& exit, const SlideFrames& slide,
                       double scale);
