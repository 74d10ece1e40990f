#pragma once

namespace swfplayer {

// a * b / 255, rounded, for 8-bit values.
inline int Mul255(int a, int b) {
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace swfplayer
