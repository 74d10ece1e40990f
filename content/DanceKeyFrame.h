#pragma once
// One pose of an animated character: where its centre goes, its scale, rotation and fade,
// at a frame counted from the start of the animation. Effect styles make them; the movie's
// key-frame animator follows them.

struct DanceKeyFrame {
    int frame = 0;  // relative to the animation's start
    int x = 0;      // the centre, in the units of the rectangles (twips in the movie)
    int y = 0;
    double scaleX = 1.0;  // 1.0 is the natural size
    double scaleY = 1.0;
    double rotation = 0.0;  // radians about the centre
    double fade = 0.0;      // 0.0 fully visible, 1.0 invisible

    friend bool operator==(const DanceKeyFrame&, const DanceKeyFrame&) = default;
    // Everything but the frame number.
    bool SameState(const DanceKeyFrame& other) const {
        return x == other.x && y == other.y && scaleX == other.scaleX && scaleY == other.scaleY &&
               rotation == other.rotation && fade == other.fade;
    }
};
