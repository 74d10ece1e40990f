/*
 * Plays one character's key frames, one movie frame per Step call. Key frames are kept in rising
 * frame order, which the binary search in Step depends on. Step takes its counter as the current
 * frame, picks or interpolates a pose, and turns it into a matrix and colour transform for a place
 * or move tag. Past the last key frame it removes the character and returns true, after which the
 * owner should drop the animator.
 */
#include "moviebuilder/movie/FlashDance.h"

#include <algorithm>
#include <cmath>

namespace {

int Near(double v) {
    return static_cast<int>(v + 0.5);
}

}  // namespace

FlashDance::FlashDance(int characterId, int depth, int width, int height)
    : characterId_(characterId), width_(width), height_(height), depth_(depth) {}

void FlashDance::AddKeyFrame(const DanceKeyFrame& keyFrame, int offset) {
    // The copy is made first because Hold passes a reference into keyFrames_, which push_back may
    // reallocate.
    DanceKeyFrame k = keyFrame;
    k.frame = keyFrames_.empty() ? 0 : keyFrames_.back().frame + offset;
    keyFrames_.push_back(k);
}

void FlashDance::Hold(int frames) {
    if (frames != 0 && !keyFrames_.empty()) AddKeyFrame(keyFrames_.back(), frames);
}

void FlashDance::Append(const FlashDance& other) {
    // With a last frame of 10, the other's frames 0 and 5 become 10 and 15, so two key frames
    // share frame 10.
    const int base = GetLastFrame();
    for (DanceKeyFrame k : other.keyFrames_) {
        k.frame += base;
        keyFrames_.push_back(k);
    }
}

void FlashDance::ScaleAll(double factor) {
    for (auto& k : keyFrames_) {
        k.scaleX *= factor;
        k.scaleY *= factor;
    }
}

int FlashDance::GetLastFrame() const {
    return keyFrames_.empty() ? 0 : keyFrames_.back().frame;
}

void FlashDance::SetDelay(int frames) {
    // A delay of 3 makes three Step calls return without tags; the fourth places the character.
    // Set it before stepping starts, since it overwrites the counter.
    step_ = -frames;
}

bool FlashDance::Step(swf::FDisplayList& list) {
    const int c = step_;
    if (c < 0) {
        ++step_;
        return false;
    }
    auto q = std::lower_bound(keyFrames_.begin(), keyFrames_.end(), c,
                              [](const DanceKeyFrame& k, int frame) { return k.frame < frame; });
    const auto depth = static_cast<std::uint16_t>(depth_);
    if (q == keyFrames_.end()) {
        list.RemoveObject(depth);
        return true;
    }
    DanceKeyFrame pose;
    if (q->frame == c) {
        pose = *q;
    } else {
        const DanceKeyFrame& p = *(q - 1);  // c > 0 here, and frame 0 is the first key frame
        if (p.SameState(*q)) {
            ++step_;
            return false;
        }
        // The frame right after a key frame repeats its pose; the next key frame's pose
        // comes on its own frame. q and p are at least two frames apart here.
        const double t = double(c - p.frame - 1) / double(q->frame - p.frame - 1);
        // Between key frames 0 and 5, frame 3 gives t = 2/4, so x from 100 to 180 stands at 140.
        pose.x = p.x + Near((q->x - p.x) * t);
        pose.y = p.y + Near((q->y - p.y) * t);
        pose.scaleX = p.scaleX + (q->scaleX - p.scaleX) * t;
        pose.scaleY = p.scaleY + (q->scaleY - p.scaleY) * t;
        pose.rotation = p.rotation + (q->rotation - p.rotation) * t;
        pose.fade = p.fade + (q->fade - p.fade) * t;
    }

    swf::FMatrix m(pose.scaleX, 0.0, 0.0, pose.scaleY, 0.0, 0.0);
    // Poses give the centre, the matrix the top left corner: width 400 at scale 0.5 gives hw 100,
    // so x 300 places the edge at 200.
    const int hw = static_cast<int>(width_ * pose.scaleX * 0.5);
    const int hh = static_cast<int>(height_ * pose.scaleY * 0.5);
    if (pose.rotation == 0.0) {
        m.translateX = pose.x - hw;
        m.translateY = pose.y - hh;
    } else {
        // The centre is moved to the origin before the rotation, so the character turns about its
        // middle.
        m.translateX = -hw;
        m.translateY = -hh;
        m.Rotate(pose.rotation);
        m.translateX += pose.x;
        m.translateY += pose.y;
    }

    const bool faded = pose.fade != 0.0;
    const swf::FAlphaTransform cx(256, 256, 256, 256 - static_cast<int>(pose.fade * 256), 0, 0, 0, 0);
    const auto id = static_cast<std::uint16_t>(characterId_);
    if (c == 0) {
        if (faded)
            list.PlaceObject(id, depth, m, cx);
        else
            list.PlaceObject(id, depth, m);
    } else if (faded || colourApplied_) {
        // A visible pose after a faded one writes the identity transform: a move without one
        // would keep the last partial alpha.
        list.MoveObject(depth, m, cx);
    } else {
        list.MoveObject(depth, m);
    }
    colourApplied_ = faded;
    ++step_;
    return false;
}
