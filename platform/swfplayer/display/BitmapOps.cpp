/*
 * Pixel loops behind a script's bitmap operations. Those with a source and a destination first
 * pass through Clip and leave early, with nothing written, when no pixel is left. Most then take a
 * full copy of the source part with ReadUnmultiplied, so a bitmap can be its own source;
 * CopyPixels reads as it goes instead. Results are written raw, which does not raise the bitmap's
 * generation, so operations that write into a caller's bitmap finish with Changed(). Work is
 * reported through platform::Checkpoint along the way, mostly once a row.
 */
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/display/BitmapOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/NumberCast.h"
#include "platform/swfplayer/display/FlashRandom.h"

namespace swfplayer::bitmapops {

namespace {

std::uint32_t Channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 255;
}

// The shift of a channel flag (1 red, 2 green, 4 blue, 8 alpha); -1 for others.
int ShiftOf(int channel) {
    switch (channel) {
        case 1:
            return 16;
        case 2:
            return 8;
        case 4:
            return 0;
        case 8:
            return 24;
        default:
            return -1;
    }
}

// The source's pixels of a transfer, unmultiplied, read before the destination changes.
std::vector<std::uint32_t> ReadUnmultiplied(const BitmapData& source, const QRect& r) {
    // Filled row by row from the left; callers walk it with one running index, so their loops have
    // to visit the pixels in this same order.
    std::vector<std::uint32_t> out;
    out.reserve(std::size_t(r.width()) * r.height());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = r.left(); x <= r.right(); ++x) out.push_back(source.Get32(x, y));
    }
    return out;
}

}  // namespace

// For example, a 5x5 rectangle at (-2, 0) of a 10x10 source, sent to (-3, 0) of a 10x10
// destination: the source cut leaves 3 columns and moves the point to x = -1, the destination cut
// drops one more, and the result is the 2x5 part at (1, 0) landing on (0, 0).
Transfer Clip(const QRect& sourceBounds, QRect sourceRect, const QRect& destBounds, QPoint destPoint) {
    Transfer t;
    // The part of the rectangle outside the source moves the destination point with it.
    const QRect inSource = sourceRect.intersected(sourceBounds);
    // Held far outside any bitmap, so points a script gives at the ends of the int range
    // cannot overflow.
    constexpr int kFar = 1 << 24;
    destPoint = QPoint(ClampedInt(double(destPoint.x()) + inSource.left() - sourceRect.left(), -kFar, kFar),
                       ClampedInt(double(destPoint.y()) + inSource.top() - sourceRect.top(), -kFar, kFar));
    QRect dest(destPoint, inSource.size());
    const QRect inDest = dest.intersected(destBounds);
    // The untouched Transfer has an empty source rectangle, which is what Empty() tests.
    if (inSource.isEmpty() || inDest.isEmpty()) return t;
    t.source = QRect(inSource.topLeft() + (inDest.topLeft() - dest.topLeft()), inDest.size());
    t.dest = inDest.topLeft();
    return t;
}

// Replaces pixels, alpha included, without blending. QRect's bottom() and right() are the last row
// and column inside, hence the <= in loops over a rectangle.
void FillRect(BitmapData& b, const QRect& rect, std::uint32_t argb) {
    const QRect r = rect.intersected(b.Rect());
    if (r.isEmpty()) return;
    const std::uint32_t stored = b.Stored(argb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        std::fill_n(b.Line(y) + r.left(), r.width(), stored);
    }
    b.Changed();
}

void CopyPixels(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
                const BitmapData* alpha, QPoint alphaPoint, bool mergeAlpha) {
    const Transfer t = Clip(source.Rect(), sourceRect, dest.Rect(), destPoint);
    if (t.Empty()) return;
    const QRect& s = t.source;
    // Measured from the corner of the rectangle as given, not as clipped, so clipping does not
    // shift the mask. With sourceRect at (10, 10) and alphaPoint (0, 0), source pixel (12, 10)
    // takes its alpha from (2, 0).
    const QPoint alphaOffset = alphaPoint - sourceRect.topLeft();
    // An opaque destination always takes the source over what it holds.
    const bool blend = mergeAlpha || !dest.Transparent();
    // Row by row and left to right, reading the source as it stands then: a bitmap copied
    // onto itself repeats what it already copied, as Flash's does.
    for (int y = 0; y < s.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        std::uint32_t* line = dest.Line(t.dest.y() + y) + t.dest.x();
        for (int x = 0; x < s.width(); ++x) {
            std::uint32_t px = source.Raw(s.left() + x, s.top() + y);
            if (alpha) {
                const QPoint at = QPoint(s.left() + x, s.top() + y) + alphaOffset;
                // Places outside the alpha bitmap count as alpha 0, so the source adds nothing
                // there. Since the pixel is premultiplied, its colour channels are scaled along
                // with its alpha.
                const std::uint32_t a = alpha->Rect().contains(at) ? alpha->Raw(at.x(), at.y()) >> 24 : 0;
                auto scale = [a](std::uint32_t c) { return (c * a * 2 + 255) / 510; };
                px = (scale(px >> 24) << 24) | (scale(Channel(px, 16)) << 16) | (scale(Channel(px, 8)) << 8) |
                     scale(px & 255);
            }
            if (blend) {
                // Source over destination, premultiplied.
                const std::uint32_t under = line[x], keep = 255 - (px >> 24);
                // Half red 0x80800000 over white: keep is 127, so alpha and red become 128 + 127 =
                // 255 and green and blue 127, giving 0xFFFF7F7F. The limit of 255 stops a channel
                // stored above its alpha from spilling into its neighbour.
                auto over = [&](int shift) {
                    return std::min<std::uint32_t>(
                        255, Channel(px, shift) + (Channel(under, shift) * keep * 2 + 255) / 510);
                };
                px = (over(24) << 24) | (over(16) << 16) | (over(8) << 8) | over(0);
            }
            if (!dest.Transparent()) px = Unmultiply(px) | 0xFF000000u;
            line[x] = px;
        }
    }
    dest.Changed();
}

void CopyChannel(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
                 int sourceChannel, int destChannel) {
    const int from = ShiftOf(sourceChannel), to = ShiftOf(destChannel);
    if (from < 0 || to < 0) return;
    // An opaque bitmap has no alpha to set, so the call ends before reading anything.
    if (to == 24 && !dest.Transparent()) return;
    const Transfer t = Clip(source.Rect(), sourceRect, dest.Rect(), destPoint);
    if (t.Empty()) return;
    const std::vector<std::uint32_t> pixels = ReadUnmultiplied(source, t.source);
    std::size_t i = 0;
    for (int y = 0; y < t.source.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = 0; x < t.source.width(); ++x, ++i) {
            const int dx = t.dest.x() + x, dy = t.dest.y() + y;
            const std::uint32_t value = Channel(pixels[i], from);
            // The old pixel is unmultiplied, has one channel replaced and is stored again, so a
            // new alpha also rescales the stored colour. A pixel at alpha 0 reads as 0, so raising
            // its alpha gives black, not an earlier colour.
            const std::uint32_t old = dest.Get32(dx, dy);
            dest.SetRaw(dx, dy, dest.Stored((old & ~(255u << to)) | (value << to)));
        }
    }
    dest.Changed();
}

void FloodFill(BitmapData& b, int x, int y, std::uint32_t argb, const std::function<void(int pixels)>& span) {
    if (!b.Rect().contains(x, y)) return;
    const std::uint32_t from = b.Raw(x, y), to = b.Stored(argb);
    // Needed for the fill to end: runs are recognised by still holding the old colour, and if both
    // were equal, filled runs would seed each other forever. Stored values are compared, so two
    // script colours that round to the same pixel count as one.
    if (from == to) return;
    // Told changed even when a run's work ends the fill part way.
    struct Changed {
        BitmapData& b;
        ~Changed() { b.Changed(); }
    } changed{b};
    // Span by span: the stack holds a seed for each run of the colour still to fill, so it
    // stays small whatever the shape.
    std::vector<QPoint> seeds{{x, y}};
    while (!seeds.empty()) {
        platform::Checkpoint(platform::kRowWork);
        const QPoint p = seeds.back();
        seeds.pop_back();
        std::uint32_t* line = b.Line(p.y());
        // Another seed's run may have covered this place since it was pushed.
        if (line[p.x()] != from) continue;
        int left = p.x(), right = p.x();
        while (left > 0 && line[left - 1] == from) --left;
        while (right + 1 < b.Width() && line[right + 1] == from) ++right;
        // Called before the run is written, so if it throws, this run keeps its old colour.
        if (span) span(right - left + 1);
        std::fill(line + left, line + right + 1, to);
        for (int row : {p.y() - 1, p.y() + 1}) {
            if (row < 0 || row >= b.Height()) continue;
            const std::uint32_t* other = b.Line(row);
            // Pushes the first pixel of each matching run under or over this one: with left 0 and
            // right 9, matches at 2 to 4 and at 7 give seeds 2 and 7. Only columns left to right
            // are looked at, so the fill does not pass through diagonal corners.
            for (int i = left; i <= right; ++i)
                if (other[i] == from && (i == left || other[i - 1] != from)) seeds.push_back({i, row});
        }
    }
}

void ApplyColorTransform(BitmapData& b, const QRect& rect, const ColorTransform& c) {
    const QRect r = rect.intersected(b.Rect());
    if (r.isEmpty()) return;
    // Rounds down, then limits to 0..255: 255 * 0.5 + 0 gives 127. It works on unmultiplied
    // channels, and the transformed alpha is dropped by Stored when the bitmap is opaque.
    auto channel = [](std::uint32_t v, float m, float a) {
        return static_cast<std::uint32_t>(std::clamp(int(std::floor(v * m + a)), 0, 255));
    };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = r.left(); x <= r.right(); ++x) {
            const std::uint32_t px = b.Get32(x, y);
            const std::uint32_t out =
                (channel(px >> 24, c.am, c.aa) << 24) | (channel(Channel(px, 16), c.rm, c.ra) << 16) |
                (channel(Channel(px, 8), c.gm, c.ga) << 8) | channel(px & 255, c.bm, c.ba);
            b.SetRaw(x, y, b.Stored(out));
        }
    }
    b.Changed();
}

void Scroll(BitmapData& b, int dx, int dy) {
    // The pixels whose new place is still inside. With width 10 and dx = 3 these are columns 0 to
    // 6, written to 3 to 9; a move by the full width or more leaves none, and the bitmap stays as
    // it was.
    const QRect from = b.Rect().intersected(b.Rect().translated(-dx, -dy));
    if (from.isEmpty()) return;
    // In place, rows taken in the order that reads each before it is written over (memmove
    // within a row).
    const int rows = from.height();
    for (int k = 0; k < rows; ++k) {
        platform::Checkpoint(platform::kRowWork);
        // Moving down starts at the bottom row; from the top, row 0 would overwrite row 1 before
        // row 1 had been copied on.
        const int y = dy > 0 ? rows - 1 - k : k;
        const std::uint32_t* src = b.Line(from.top() + y) + from.left();
        std::memmove(b.Line(from.top() + dy + y) + from.left() + dx, src, std::size_t(from.width()) * 4);
    }
    b.Changed();
}

std::optional<long> Threshold(BitmapData& dest, const BitmapData& source, const QRect& sourceRect,
                              QPoint destPoint, std::string_view op, std::uint32_t threshold,
                              std::uint32_t color, std::uint32_t mask, bool copySource) {
    enum { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual } kind;
    if (op == "<")
        kind = Less;
    else if (op == "<=")
        kind = LessEqual;
    else if (op == ">")
        kind = Greater;
    else if (op == ">=")
        kind = GreaterEqual;
    else if (op == "==")
        kind = Equal;
    else if (op == "!=")
        kind = NotEqual;
    else
        return std::nullopt;
    // The operator is settled before this point, so an unknown one gives no value and leaves dest
    // alone, while a known one with nothing to cover gives 0.
    const Transfer t = Clip(source.Rect(), sourceRect, dest.Rect(), destPoint);
    if (t.Empty()) return 0;
    const std::vector<std::uint32_t> pixels = ReadUnmultiplied(source, t.source);
    const std::uint32_t limit = threshold & mask;
    long count = 0;
    std::size_t i = 0;
    for (int y = 0; y < t.source.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = 0; x < t.source.width(); ++x, ++i) {
            // The masked pixel is compared as one unsigned number, so with several channels in the
            // mask the higher ones weigh most: alpha, then red, green, blue. With mask 0x00FF0000
            // and threshold 0x00800000, pixel 0xFF903020 becomes 0x00900000 and passes ">".
            const std::uint32_t v = pixels[i] & mask;
            bool pass = false;
            switch (kind) {
                case Less:
                    pass = v < limit;
                    break;
                case LessEqual:
                    pass = v <= limit;
                    break;
                case Greater:
                    pass = v > limit;
                    break;
                case GreaterEqual:
                    pass = v >= limit;
                    break;
                case Equal:
                    pass = v == limit;
                    break;
                case NotEqual:
                    pass = v != limit;
                    break;
            }
            const int dx = t.dest.x() + x, dy = t.dest.y() + y;
            if (pass) {
                ++count;
                dest.SetRaw(dx, dy, dest.Stored(color));
            } else if (copySource) {
                // Without copySource, a pixel that fails the test leaves the destination's pixel
                // as it was.
                dest.SetRaw(dx, dy, dest.Stored(pixels[i]));
            }
        }
    }
    dest.Changed();
    return count;
}

void PaletteMap(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
                const Palette& palette) {
    const Transfer t = Clip(source.Rect(), sourceRect, dest.Rect(), destPoint);
    if (t.Empty()) return;
    const std::vector<std::uint32_t> pixels = ReadUnmultiplied(source, t.source);
    static constexpr int kShifts[4] = {16, 8, 0, 24};
    std::size_t i = 0;
    for (int y = 0; y < t.source.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = 0; x < t.source.width(); ++x, ++i) {
            std::uint32_t out = 0;
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t v = Channel(pixels[i], kShifts[k]);
                // Table entries are whole ARGB values and are added, not or-ed, so sums carry into
                // the next channel. If only red has a table, giving 0x0000FF00 for 0x40, pixel
                // 0xFF402010 becomes 0xFF011F10.
                out += palette[k] ? (*palette[k])[v] : v << kShifts[k];
            }
            dest.SetRaw(t.dest.x() + x, t.dest.y() + y, dest.Stored(out));
        }
    }
    dest.Changed();
}

void Merge(BitmapData& dest, const BitmapData& source, const QRect& sourceRect, QPoint destPoint,
           const std::array<std::uint32_t, 4>& m) {
    const Transfer t = Clip(source.Rect(), sourceRect, dest.Rect(), destPoint);
    if (t.Empty()) return;
    const std::vector<std::uint32_t> pixels = ReadUnmultiplied(source, t.source);
    static constexpr int kShifts[4] = {16, 8, 0, 24};
    std::size_t i = 0;
    for (int y = 0; y < t.source.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = 0; x < t.source.width(); ++x, ++i) {
            const int dx = t.dest.x() + x, dy = t.dest.y() + y;
            const std::uint32_t under = dest.Get32(dx, dy);
            std::uint32_t out = 0;
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t s = Channel(pixels[i], kShifts[k]), d = Channel(under, kShifts[k]);
                // A multiplier of 256 takes the source alone and 0 the destination alone; s = 200,
                // d = 100, m = 64 gives (12800 + 19200) / 256 = 125. Multipliers above 256 can
                // pass 255, which the next line limits.
                const std::uint32_t mixed = (s * m[k] + d * (256 - m[k])) / 256;
                out |= std::min<std::uint32_t>(mixed, 255) << kShifts[k];
            }
            dest.SetRaw(dx, dy, dest.Stored(out));
        }
    }
    dest.Changed();
}

QRect ColorBounds(const BitmapData& b, std::uint32_t mask, std::uint32_t color, bool find) {
    // Starts inside out, so the first hit sets all four sides; right still at -1 afterwards means
    // there was no hit.
    int left = b.Width(), top = b.Height(), right = -1, bottom = -1;
    const std::uint32_t want = color & mask;
    for (int y = 0; y < b.Height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        const std::uint32_t* line = b.Line(y);
        for (int x = 0; x < b.Width(); ++x) {
            const bool equal = (Unmultiply(line[x]) & mask) == want;
            if (equal != find) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return QRect(0, 0, 0, 0);
    // Both corners are inside the rectangle, so a single hit gives a 1x1 result.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Noise(BitmapData& b, std::int32_t seed, int low, int high, int channels, bool gray) {
    low = std::clamp(low, 0, 255);
    high = std::clamp(high, 0, 255);
    if (high < low) std::swap(low, high);
    FlashRandom random(seed);
    // Counts both ends: 10 to 12 gives 3, and equal bounds give 1, not a division by zero.
    const int range = high - low + 1;
    auto next = [&] { return static_cast<std::uint32_t>(low + random.Next() % range); };
    for (int y = 0; y < b.Height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = 0; x < b.Width(); ++x) {
            std::uint32_t px = 0;
            if (gray) {
                const std::uint32_t v = next();
                px = (v << 16) | (v << 8) | v;
            } else {
                // The order of the draws decides the picture for a seed: red, green, blue, then
                // alpha, with nothing drawn for a channel left out. Gray draws once for all three
                // colours and ignores their flags.
                if (channels & 1) px |= next() << 16;
                if (channels & 2) px |= next() << 8;
                if (channels & 4) px |= next();
            }
            px |= (channels & 8) && b.Transparent() ? next() << 24 : 0xFF000000u;
            b.SetRaw(x, y, b.Stored(px));
        }
    }
    b.Changed();
}

std::int32_t PixelDissolve(BitmapData& dest, const BitmapData& source, const QRect& sourceRect,
                           QPoint destPoint, std::int32_t seed, long numPixels, std::uint32_t fill) {
    const Transfer t = Clip(source.Rect(), sourceRect, dest.Rect(), destPoint);
    if (t.Empty() || numPixels <= 0) return seed;
    // Left empty when the bitmap dissolves into itself; below, an empty list means that the fill
    // colour is used.
    const std::vector<std::uint32_t> pixels =
        &dest == &source ? std::vector<std::uint32_t>() : ReadUnmultiplied(source, t.source);
    const long total = long(t.source.width()) * t.source.height();
    auto put = [&](long at, std::uint32_t px) {
        dest.SetRaw(t.dest.x() + int(at % t.source.width()), t.dest.y() + int(at / t.source.width()),
                    dest.Stored(px));
    };
    // Handled apart because the square would have side 1, its only place would be the first pixel,
    // and the loop below, which passes that one over, would never end.
    if (total == 1) {
        put(0, pixels.empty() ? fill : pixels[0]);
        dest.Changed();
        return seed;
    }
    // Flash's order: a counter over a square of side s (a power of two, s * s >= total),
    // each place u = hi * s + lo taken to the pixel (hi ^ ((u * u + 1) mod s)) * s + lo;
    // places past the rectangle and the one that lands on the first pixel are passed over.
    // The counter goes on from the seed, at most one step per pixel of the rectangle, and
    // the last place is returned. The first pixel takes the source's pixel (or the fill
    // colour) every time, besides the count.
    std::uint32_t side = 1;
    while (std::uint64_t(side) * side < std::uint64_t(total)) side *= 2;
    const std::uint32_t last = side * side - 1;
    // With side 4, u = 5 has hi 1 and lo 1; mix is 26 % 4 = 2, and the place is (1 ^ 2) * 4 + 1 =
    // 13. Since mix depends on lo alone, a full turn of the counter reaches each place of the
    // square exactly once.
    auto pixelAt = [&](std::uint32_t u) {
        const std::uint32_t mix = std::uint32_t((std::uint64_t(u) * u + 1) % side);
        return long(((u / side) ^ mix) * side + (u & (side - 1)));
    };
    std::uint32_t u = static_cast<std::uint32_t>(seed);
    for (long n = std::min(numPixels, total); n > 0;) {
        u = (u + 1) & last;
        // Tested before the skip below, so places that are passed over count as work too.
        if ((u & 4095) == 0) platform::Checkpoint(platform::kRowWork);
        const long at = pixelAt(u);
        // Passed-over places do not use up n; only written pixels do.
        if (at >= total || at == 0) continue;
        put(at, pixels.empty() ? fill : pixels[std::size_t(at)]);
        --n;
    }
    put(0, pixels.empty() ? fill : pixels[0]);
    dest.Changed();
    return static_cast<std::int32_t>(u);
}

std::optional<BitmapData> Compare(const BitmapData& a, const BitmapData& b) {
    // Starts fully transparent, so pixels equal in both bitmaps stay 0 in the result.
    BitmapData out(a.Width(), a.Height(), true, 0);
    bool differ = false;
    for (int y = 0; y < a.Height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint32_t p = a.Get32(x, y), q = b.Get32(x, y);
            if (p == q) continue;
            differ = true;
            std::uint32_t d;
            // A colour difference hides an alpha difference: the result is opaque, each channel
            // wrapping, so red 0x10 against 0x20 gives 0xF0. When only alpha differs, the
            // difference becomes the alpha of white: 0x80 against 0x40 gives 0x40FFFFFF.
            if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
                auto diff = [&](int shift) { return (Channel(p, shift) - Channel(q, shift)) & 255; };
                d = 0xFF000000u | (diff(16) << 16) | (diff(8) << 8) | diff(0);
            } else {
                d = (((Channel(p, 24) - Channel(q, 24)) & 255) << 24) | 0xFFFFFF;
            }
            out.SetRaw(x, y, Premultiply(d));
        }
    }
    if (!differ) return std::nullopt;
    return out;
}

}  // namespace swfplayer::bitmapops
