#include "swf/Records.h"

#include <algorithm>
#include <cmath>

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

namespace {
std::int32_t Trunc(double v) {
    return static_cast<std::int32_t>(std::trunc(v));
}

// The width of a bit field must fit its own width field (5 bits: 31, 4 bits: 15).
int Width(int n, int max, const char* where) {
    if (n > max) throw ErrorSWF(L"Value too large for its SWF bit field", where, __FILE__, __LINE__);
    return n;
}
}  // namespace

void FRect::Extend(int x, int y) {
    xmin = std::min(xmin, x);
    ymin = std::min(ymin, y);
    xmax = std::max(xmax, x);
    ymax = std::max(ymax, y);
}

void FRect::Write(FOutputStream& stream) const {
    const int n = Width(SignedBitsNeeded(xmin, xmax, ymin, ymax), 31, "swf::FRect::Write");
    stream.WriteBits(n, 5);
    stream.WriteBits(xmin, n);
    stream.WriteBits(xmax, n);
    stream.WriteBits(ymin, n);
    stream.WriteBits(ymax, n);
    stream.FlushBits();
}

FMatrix::FMatrix(double a, double b, double c, double d, double tx, double ty)
    : scaleX(Trunc(a * 65536)),
      scaleY(Trunc(d * 65536)),
      rotateSkew0(Trunc(b * 65536)),
      rotateSkew1(Trunc(c * 65536)),
      translateX(Trunc(tx)),
      translateY(Trunc(ty)) {}

FMatrix::FMatrix(double sx, double sy, int x, int y)
    : scaleX(Trunc(sx * 65536)), scaleY(Trunc(sy * 65536)), translateX(x), translateY(y) {}

void FMatrix::Rotate(double t) {
    const double s = std::sin(t), c = std::cos(t);
    const std::int32_t sx = Trunc(c * scaleX - s * rotateSkew0);
    const std::int32_t r0 = Trunc(s * scaleX + c * rotateSkew0);
    const std::int32_t r1 = Trunc(c * rotateSkew1 - s * scaleY);
    const std::int32_t sy = Trunc(s * rotateSkew1 + c * scaleY);
    const std::int32_t tx = Trunc(c * translateX - s * translateY);
    const std::int32_t ty = Trunc(s * translateX + c * translateY);
    scaleX = sx;
    rotateSkew0 = r0;
    rotateSkew1 = r1;
    scaleY = sy;
    translateX = tx;
    translateY = ty;
}

void FMatrix::Scale(double sx, double sy) {
    scaleX = Trunc(scaleX * sx);
    rotateSkew1 = Trunc(rotateSkew1 * sx);
    translateX = Trunc(translateX * sx);
    rotateSkew0 = Trunc(rotateSkew0 * sy);
    scaleY = Trunc(scaleY * sy);
    translateY = Trunc(translateY * sy);
}

void FMatrix::Write(FOutputStream& stream) const {
    const bool hasScale = scaleX != 0x10000 || scaleY != 0x10000;
    stream.WriteBit(hasScale);
    if (hasScale) {
        const int n = Width(SignedBitsNeeded(scaleX, scaleY), 31, "swf::FMatrix::Write");
        stream.WriteBits(n, 5);
        stream.WriteBitsPair(scaleX, scaleY, n);
    }
    const bool hasRotate = rotateSkew0 != 0 || rotateSkew1 != 0;
    stream.WriteBit(hasRotate);
    if (hasRotate) {
        const int n = Width(SignedBitsNeeded(rotateSkew0, rotateSkew1), 31, "swf::FMatrix::Write");
        stream.WriteBits(n, 5);
        stream.WriteBitsPair(rotateSkew0, rotateSkew1, n);
    }
    const int n = Width(SignedBitsNeeded(translateX, translateY), 31, "swf::FMatrix::Write");
    stream.WriteBits(n, 5);
    stream.WriteBitsPair(translateX, translateY, n);
    stream.FlushBits();
}

void FColor::Write(FOutputStream& stream, bool withAlpha) const {
    stream.WriteU8(red);
    stream.WriteU8(green);
    stream.WriteU8(blue);
    if (withAlpha) stream.WriteU8(alpha);
}

bool FTransform::IsIdentity() const {
    const int terms = hasAlpha ? 4 : 3;
    for (int i = 0; i < terms; ++i)
        if (mult[i] != 256 || add[i] != 0) return false;
    return true;
}

void FTransform::Write(FOutputStream& stream) const {
    const int terms = hasAlpha ? 4 : 3;
    bool hasMult = false, hasAdd = false;
    int n = 0;
    for (int i = 0; i < terms; ++i) {
        if (mult[i] != 256) hasMult = true;
        if (add[i] != 0) hasAdd = true;
    }
    for (int i = 0; i < terms; ++i) {
        if (hasMult) n = std::max(n, SignedBitsNeeded(mult[i]));
        if (hasAdd) n = std::max(n, SignedBitsNeeded(add[i]));
    }
    Width(n, 15, "swf::FTransform::Write");
    stream.WriteBit(hasAdd);
    stream.WriteBit(hasMult);
    stream.WriteBits(n, 4);
    if (hasMult)
        for (int i = 0; i < terms; ++i) stream.WriteBits(static_cast<std::uint32_t>(mult[i]), n);
    if (hasAdd)
        for (int i = 0; i < terms; ++i) stream.WriteBits(static_cast<std::uint32_t>(add[i]), n);
    stream.FlushBits();
}

FAlphaTransform::FAlphaTransform(int multR, int multG, int multB, int multA, int addR, int addG, int addB,
                                 int addA)
    : FTransform(true) {
    mult[0] = static_cast<std::int16_t>(multR);
    mult[1] = static_cast<std::int16_t>(multG);
    mult[2] = static_cast<std::int16_t>(multB);
    mult[3] = static_cast<std::int16_t>(multA);
    add[0] = static_cast<std::int16_t>(addR);
    add[1] = static_cast<std::int16_t>(addG);
    add[2] = static_cast<std::int16_t>(addB);
    add[3] = static_cast<std::int16_t>(addA);
}

}  // namespace swf
