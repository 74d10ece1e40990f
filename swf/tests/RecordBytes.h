/*
 * Pairs rectangles, matrices and colour transforms with their packed bit fields. The width of the
 * fields is stated ahead of them, and the last byte is filled up with zero bits.
 */
#pragma once
// One table of records and the bytes each is written as. The writer's tests write each
// value and expect the bytes; the reader's tests read the bytes and expect the value.

#include "swf/Records.h"

namespace swf::test {

struct RectBytes {
    const char* name;
    FRect value;
    const char* bytes;
};

// Fields go out as left, right, top, bottom, not in constructor order. The stage takes 15 bits a
// field, since 11000 needs 14 and a sign: 78 begins with 01111.
inline const RectBytes kRectBytes[] = {
    {"empty", FRect(0, 0, 0, 0), "08 00"},
    {"550 x 400 stage", FRect(0, 0, 11000, 8000), "78 00 05 5F 00 00 0F A0 00"},
    {"negative corner", FRect(-20, -40, 65535, 1), "8F FF B1 FF FF FF D8 00 00 80"},
    {"widest field", FRect(-1073741823, 5, 1073741823, -5),
     "FC 00 00 00 17 FF FF FF E0 00 00 01 7F FF FF FD 80"},
};

struct MatrixBytes {
    const char* name;
    FMatrix value;
    const char* bytes;
};

inline FMatrix MakeMatrix(int scaleX, int scaleY, int skew0, int skew1, int x, int y) {
    FMatrix m(x, y);
    m.scaleX = scaleX;
    m.scaleY = scaleY;
    m.rotateSkew0 = skew0;
    m.rotateSkew1 = skew1;
    return m;
}

// Scales are 16.16 fixed point. One flag covers both, so the y-only row also writes x as 0x10000,
// in 19 bits because 0x20000 takes 18 and a sign.
inline const MatrixBytes kMatrixBytes[] = {
    {"identity", FMatrix(), "02 00"},
    {"translation", FMatrix(200, 100), "12 C8 32 00"},
    {"scale y only", MakeMatrix(0x10000, 0x20000, 0, 0, 0, 0), "CC 80 00 20 00 00 40"},
    {"scale and translation", MakeMatrix(0x20000, 0x8000, 0, 0, -300, 7), "CD 00 00 08 00 02 AD 40 1C"},
    {"turned 0.7 radians", MakeMatrix(50124, 50124, 42219, -42219, 0, 0), "C5 87 98 C3 CC C5 49 D7 5B 15 08"},
};

struct TransformBytes {
    const char* name;
    FAlphaTransform value;
    const char* bytes;
};

// Factors are 8.8 fixed point, 256 being 1.0. The limit 16383 takes 15 bits with its sign, the
// most a 4-bit width can state.
inline const TransformBytes kTransformBytes[] = {
    {"identity", FAlphaTransform(), "00"},
    {"half alpha", FAlphaTransform(256, 256, 256, 128, 0, 0, 0, 0), "69 00 40 10 02 00"},
    {"red added", FAlphaTransform(256, 256, 256, 256, 255, 0, 0, 0), "A5 FE 00 00 00 00"},
    {"both terms at the limits", FAlphaTransform(-100, 300, 0, 16383, -16383, 1, 2, 3),
     "FF FC E0 12 C0 00 0F FF E0 00 80 01 00 04 00 0C"},
};

}  // namespace swf::test
