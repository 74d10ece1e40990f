#pragma once
// The key-frame animator of one character on the root timeline: a list of poses (centre,
// scale, rotation, fade) at frame numbers, which it follows once per movie frame by
// placing, moving and finally removing the character. Frames between two key frames of the
// same pose cost no tag.

#include <vector>

#include "content/DanceKeyFrame.h"
#include "swf/DisplayList.h"

class FlashDance {
  public:
    FlashDance(int characterId, int depth, int width, int height);
    virtual ~FlashDance() = default;

    // Appends a copy at the last key frame's frame + offset (the first key frame is frame 0).
    void AddKeyFrame(const DanceKeyFrame& keyFrame, int offset);
    // Holds the last pose for that many frames (0 adds nothing).
    void Hold(int frames);
    // Appends copies of the other's key frames shifted by this one's last frame number.
    // This animator must hold a key frame.
    void Append(const FlashDance& other);
    void ScaleAll(double factor);
    int GetLastFrame() const;
    // The animator starts that many movie frames later.
    void SetDelay(int frames);
    // Emits this frame's tags; true once the animator has finished (the character is then
    // removed).
    bool Step(swf::FDisplayList& list);

    const std::vector<DanceKeyFrame>& KeyFrames() const { return keyFrames_; }
    int GetCharacterId() const { return characterId_; }
    int GetDepth() const { return depth_; }

  private:
    int characterId_;
    int width_;
    int height_;
    int depth_;
    std::vector<DanceKeyFrame> keyFrames_;
    int step_ = 0;
    // The last pose emitted carried a colour transform, so a later fully visible pose must
    // write the identity to undo it.
    bool colourApplied_ = false;
};
