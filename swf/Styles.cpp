/*
 * Serialises fill and line styles into the byte layout a shape record expects. An array writes its
 * count and then lets each style write itself through its virtual Write, passing withAlpha down
 * until it reaches the colours. Styles keep the order in which they were added, which is what
 * makes the index returned by Add valid in the written shape.
 */
#include "swf/Styles.h"

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

void FGradRecord::Write(FOutputStream& stream, bool withAlpha) const {
    stream.WriteU8(ratio);
    color.Write(stream, withAlpha);
}

void FGradient::Write(FOutputStream& stream, bool withAlpha) const {
    stream.WriteU8(records.size() & 0xFF);
    for (const FGradRecord& r : records) r.Write(stream, withAlpha);
}

void FFillStyleSolid::Write(FOutputStream& stream, bool withAlpha) const {
    stream.WriteU8(0x00);
    color.Write(stream, withAlpha);
}

void FFillStyleGradient::Write(FOutputStream& stream, bool withAlpha) const {
    // The type byte is the one place where linear and radial fills differ in the output.
    stream.WriteU8(linear ? 0x10 : 0x12);
    matrix.Write(stream);
    gradient.Write(stream, withAlpha);
}

void FFillStyleBitmap::Write(FOutputStream& stream, bool) const {
    // Bit 0 marks a clipped fill and bit 1 an unsmoothed one, so repeating and smoothed gives
    // 0x40, while clipped and unsmoothed gives 0x43. A bitmap fill holds no colour, hence the
    // unnamed alpha parameter.
    stream.WriteU8(0x40 | (repeating ? 0 : 1) | (smoothed ? 0 : 2));
    stream.WriteU16(bitmapId);
    matrix.Write(stream);
}

void FLineStyle::Write(FOutputStream& stream, bool withAlpha) const {
    stream.WriteU16(width);
    color.Write(stream, withAlpha);
}

namespace {
void WriteCount(FOutputStream& stream, std::size_t count) {
    // 255 itself needs the long form, because the byte 0xFF announces it: 254 is written as one
    // byte, 255 as 0xFF followed by a u16 of 255.
    if (count < 255) {
        stream.WriteU8(static_cast<std::uint32_t>(count));
    } else {
        stream.WriteU8(0xFF);
        stream.WriteU16(static_cast<std::uint32_t>(count));
    }
}
}  // namespace

int FFillStyleArray::Add(std::unique_ptr<FFillStyle> style) {
    // The check runs before the push, so the array can reach 65,535 styles, the most a u16 count
    // can hold, and a refused style leaves it unchanged. Write calls through every stored pointer,
    // so style must not be null.
    if (styles_.size() >= 0xFFFF)
        throw ErrorSWF(L"Too many fill styles", VEX_WHERE("swf::FFillStyleArray::Add"));
    styles_.push_back(std::move(style));
    return Count();
}

void FFillStyleArray::Write(FOutputStream& stream, bool withAlpha) const {
    WriteCount(stream, styles_.size());
    for (const auto& s : styles_) s->Write(stream, withAlpha);
}

int FLineStyleArray::Add(std::unique_ptr<FALineStyle> style) {
    // Same limit as for fill styles, since both arrays share WriteCount.
    if (styles_.size() >= 0xFFFF)
        throw ErrorSWF(L"Too many line styles", VEX_WHERE("swf::FLineStyleArray::Add"));
    styles_.push_back(std::move(style));
    return Count();
}

void FLineStyleArray::Write(FOutputStream& stream, bool withAlpha) const {
    WriteCount(stream, styles_.size());
    for (const auto& s : styles_) s->Write(stream, withAlpha);
}

}  // namespace swf
