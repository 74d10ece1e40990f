/*
 * Converts an object's timing from milliseconds to movie frames and lays out its life as delay,
 * entry, hold and exit. The entry goes straight into the animator, while the exit is gathered in a
 * second one, because the hold between them depends on where the entry ends. Scaling comes last,
 * once all key frames are in place.
 */
#include "moviebuilder/objects/ObjectAnimator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "moviebuilder/movie/FlashDance.h"
#include "moviebuilder/movie/FlashSlideShow.h"

namespace {

// Far beyond any show's length; keeps the frame arithmetic in range for any stored time.
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 24;

// Rounds to the nearest frame: 1300 ms at 12 fps is 15.6 and gives 16. The product is formed in 64
// bits so it cannot overflow before the cap.
int FramesOf(int rate, unsigned milliseconds) {
    return int(std::min<std::int64_t>((std::int64_t(rate) * milliseconds + 500) / 1000, kMaxFrames));
}

void AddPoses(FlashDance& animator, const std::vector<ObjectPose>& poses) {
    for (const ObjectPose& p : poses) {
        DanceKeyFrame k;
        k.x = p.x;
        k.y = p.y;
        k.scaleX = p.scaleX;
        k.scaleY = p.scaleY;
        k.rotation = p.rotation;
        k.fade = p.fade;
        animator.AddKeyFrame(k, p.offset);
    }
}

}  // namespace

void ApplyObjectEffects(FlashDance& animator, const EffectPlan& entry, const EffectPlan& exit,
                        const SlideFrames& slide) {
    int d = FramesOf(slide.rate, entry.startMs);
    // Entry mode 0 counts its start from the end of the slide's transition.
    if (entry.mode == 0) d += slide.transition;
    animator.SetDelay(d);
    AddPoses(animator, entry.poses);
    const int e = animator.GetLastFrame();
    FlashDance leaving(animator.GetCharacterId(), animator.GetDepth(), 0, 0);
    AddPoses(leaving, exit.poses);
    const std::int64_t x = FramesOf(slide.rate, exit.startMs);
    const std::int64_t start = std::int64_t(d) + e;
    std::int64_t hold;
    // By default the exit time counts back from the end of the display, in mode 1 from the end of
    // the next transition. Mode 2 counts on from the end of the entry, mode 3 from the end of the
    // transition. With transition 12, display 60, start 18 and x 6, the default hold is 48, so the
    // exit begins at frame 66 of 72.
    switch (exit.mode) {
        case 1:
            hold = std::int64_t(slide.transition) + slide.nextTransition + slide.display - x - start;
            break;
        case 2:
            hold = x;
            break;
        case 3:
            hold = x + slide.transition - start;
            break;
        default:
            hold = std::int64_t(slide.transition) + slide.display - x - start;
            break;
    }
    // A negative hold means the exit was due before the entry had ended; it then follows the entry
    // at once.
    animator.Hold(int(std::clamp<std::int64_t>(hold, 0, kMaxFrames)));
    if (!leaving.KeyFrames().empty()) animator.Append(leaving);
}

void AddObjectAnimator(FlashSlideShow& movie, int characterId, int depth, int width, int height,
                       const EffectPlan& entry, const EffectPlan& exit, const SlideFrames& slide,
                       double scale) {
    auto animator = std::make_unique<FlashDance>(characterId, depth, width, height);
    ApplyObjectEffects(*animator, entry, exit, slide);
    if (scale != 1.0) animator->ScaleAll(1.0 / scale);
    movie.AddAnimator(std::move(animator));
}
