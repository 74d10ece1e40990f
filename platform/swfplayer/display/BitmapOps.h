#pragma once
// What BitmapData's methods do to pixels, as Flash Player 8 does it: rectangles are
// clipped to both bitmaps, colours are taken and given unmultiplied unless said otherwise,
// and a source may be the bitmap written to (it is read whole before the writing).

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/swfplayer/display/BitmapData.h"
#include "platform/swfplayer/movie/Records.h"

namespace swfplayer::bitmapops {

// A source rectangle clipped to its bitmap and moved to a destination point, clipped to
// the destination: the source part and where it lands; empty when nothing is left.
struct Transfer {
    QRect source;
    QPoint dest;
    bool Empty() const { return source.isEmpty(); }
};
Transfer Clip(const QRect& sourceBounds, QRect sourceRect, const QRect& destBounds, QPoint destPoint);

void FillRect(BitmapData& b, const QRect& rect, std::uint32_t argb);

// alpha: a bitmap whose alpha channel, read from alphaPoint on, scales the source's.
void CopyPixels(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
                const BitmapData* alpha, QPoint alphaPoint, bool mergeAlpha);

// Channels: 1 red, 2 green, 4 blue, 8 alpha.
void CopyChannel(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
                 int sourceChannel, int destChannel);

// span is told of each run of a row filled, by its pixels, before the next is begun: what it
// throws ends the fill there (the runs filled so far stay filled).
void FloodFill(BitmapData& b, int x, int y, std::uint32_t argb,
               const std::function<void(int pixels)>& span = {});

// The colour transform on every pixel of rect.
void ApplyColorTransform(BitmapData& b, const QRect& rect, const ColorTransform& color);

// Moves the pixels by (dx, dy); what is uncovered keeps its old pixels.
void Scroll(BitmapData& b, int dx, int dy);

// Returns how many pixels passed the test. op: "<", "<=", ">", ">=", "==", "!=".
std::optional<long> Threshold(BitmapData& dest, const BitmapData& source, const QRect& sourceRect,
                              QPoint destPoint, std::string_view op, std::uint32_t threshold,
                              std::uint32_t color, std::uint32_t mask, bool copySource);

// A table per channel (unset: the channel stays); each pixel becomes the sum of its
// channels' entries.
using Palette = std::array<std::optional<std::array<std::uint32_t, 256>>, 4>;  // red, green, blue, alpha
void PaletteMap(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
                const Palette& palette);

// Each channel mixed as (source * m + dest * (256 - m)) / 256; m in red, green, blue, alpha.
void Merge(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
           const std::array<std::uint32_t, 4>& multipliers);

// The bounds of the pixels where (pixel & mask) == color (or != when not find).
QRect ColorBounds(const BitmapData& b, std::uint32_t mask, std::uint32_t color, bool find);

// Random channels in [low, high], from Flash's generator and seed.
void Noise(BitmapData& b, std::int32_t seed, int low, int high, int channels, bool gray);

// Fills numPixels of the rectangle (at most all of it) from source (or with fill when
// source is dest) in Flash's seeded order; returns the seed to pass next time to go on.
std::int32_t PixelDissolve(BitmapData& dest, const BitmapData& source, const QRect& sourceRect,
                           QPoint destPoint, std::int32_t seed, long numPixels, std::uint32_t fill);

// The difference of two bitmaps of one size: null when they are equal.
std::optional<BitmapData> Compare(const BitmapData& a, const BitmapData& b);

}  // namespace swfplayer::bitmapops
