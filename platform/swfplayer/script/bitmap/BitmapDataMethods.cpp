// BitmapData's methods over pixels: filling, copying, channels, noise, thresholds, colour
// transforms, scrolling, palettes, merging, comparing and hit tests.
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/display/BitmapOps.h"
#include "platform/swfplayer/display/PerlinNoise.h"
#include "platform/swfplayer/script/bitmap/BitmapDataObject.h"
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// A lattice value of perlinNoise (one pixel, octave and channel) costs about two actions.
constexpr std::uint64_t kNoiseUnits = 2;

int Whole(Interp& in, const Value& v) {
    return in.ToInt32(v);
}

Value FillRect(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 2, answer);
    QRect r;
    if (!d || !ReadRect(in, args[0], r)) return answer;
    const PixelWork work(in, PixelUnits(Area(r.intersected(d->Rect()))));
    bitmapops::FillRect(*d, r, in.ToUint32(args[1]));
    return Value(0);
}

// The source, its rectangle and the destination point most methods start with.
struct Source {
    BitmapData* dest = nullptr;
    BitmapData* source = nullptr;
    QRect rect;
    QPoint point;
    std::optional<PixelWork> work;  // the method's, charged by the source's pixels
};

// What a pixel of the methods costs against a plain one, measured on 2,880 x 2,880 bitmaps
// (bench/swfplayer/pixel_bench.cpp): the blending, channel, lookup and random loops run five
// to thirty times slower, compare's (which makes a bitmap) seventy.
constexpr double kCopyWeight = 6, kBlendedCopyWeight = 16, kChannelWeight = 20, kThresholdWeight = 20,
                 kPaletteWeight = 18, kMergeWeight = 28, kColorTransformWeight = 24, kNoiseWeight = 30,
                 kColorBoundsWeight = 7, kCompareWeight = 70, kHitTestWeight = 5;
// floodFill is charged run by run as it fills: a run's pixels (filled, and the rows above
// and below it looked along) and the run itself, as many pixels' worth as kFloodRunPixels
// (a seed kept and taken, rows reached out of the cache: a maze of one-pixel columns is all
// runs).
constexpr double kFloodWeight = 2, kFloodRunPixels = 64;
// pixelDissolve reads its source whole, then steps a counter over a square of a power of
// two's side, a scattered write for each place in the rectangle.
constexpr double kDissolveReadWeight = 4, kDissolveStepWeight = 48;

// False with the method's answer when it cannot act: a source that is no live bitmap
// answers -3. The source's pixels are charged at the method's weight.
bool ReadSource(Interp& in, const Value& self, Args args, std::size_t least, Source& s, Value& answer,
                double weight) {
    s.dest = Acting(self, args, least, answer);
    if (!s.dest) return false;
    s.source = LivePixels(args[0]);
    answer = Value(-3);
    if (!s.source) return false;
    answer = Value(-1);
    if (!ReadRect(in, args[1], s.rect)) return false;
    s.point = ReadPoint(in, Arg(args, 2));
    s.work.emplace(in, PixelUnits(Area(s.rect.intersected(s.source->Rect())), weight));
    return true;
}

Value CopyPixels(Interp& in, Value self, Args args) {
    Source s;
    Value answer;
    // Blending (over an opaque bitmap, or merging alpha) and an alpha bitmap cost more.
    const BitmapData* dest = LivePixels(self);
    const bool blended =
        LivePixels(Arg(args, 3)) || in.ToBoolean(Arg(args, 5)) || (dest && !dest->Transparent());
    if (!ReadSource(in, self, args, 3, s, answer, blended ? kBlendedCopyWeight : kCopyWeight)) return answer;
    const BitmapData* alpha = LivePixels(Arg(args, 3));
    const QPoint alphaPoint = ReadPoint(in, Arg(args, 4));
    const bool merge = in.ToBoolean(Arg(args, 5));
    bitmapops::CopyPixels(*s.dest, *s.source, s.rect, s.point, alpha, alphaPoint, merge);
    return Value(0);
}

Value CopyChannel(Interp& in, Value self, Args args) {
    Source s;
    Value answer;
    if (!ReadSource(in, self, args, 5, s, answer, kChannelWeight)) return answer;
    bitmapops::CopyChannel(*s.dest, *s.source, s.rect, s.point, Whole(in, args[3]), Whole(in, args[4]));
    return Value(-1);
}

Value FloodFill(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 3, answer);
    if (!d) return answer;
    const PixelWork work(in, 1);
    bitmapops::FloodFill(*d, Whole(in, args[0]), Whole(in, args[1]), in.ToUint32(args[2]),
                         [&](int pixels) { in.Work(PixelUnits(kFloodRunPixels + pixels, kFloodWeight)); });
    return Value(1);
}

Value Noise(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 1, answer);
    if (!d) return answer;
    const PixelWork work(in, PixelUnits(Area(d->Rect()), kNoiseWeight));
    const int low = args.size() > 1 ? Whole(in, args[1]) : 0;
    const int high = args.size() > 2 ? Whole(in, args[2]) : 255;
    const int channels = args.size() > 3 ? Whole(in, args[3]) : 7;
    bitmapops::Noise(*d, Whole(in, args[0]), low, high, channels, in.ToBoolean(Arg(args, 4)));
    return Value(0);
}

Value PerlinNoise(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 6, answer);
    if (!d) return answer;
    PerlinOptions o;
    o.baseX = in.ToNumber(Arg(args, 0));
    o.baseY = in.ToNumber(Arg(args, 1));
    o.octaves = std::clamp(Whole(in, Arg(args, 2)), 0, 32);
    o.seed = Whole(in, Arg(args, 3));
    o.stitch = in.ToBoolean(Arg(args, 4));
    o.fractal = in.ToBoolean(Arg(args, 5));
    o.channels = args.size() > 6 ? Whole(in, args[6]) : 7;
    o.gray = in.ToBoolean(Arg(args, 7));
    if (const Value offsets = Arg(args, 8); offsets.IsObject())
        for (int i = 0; i < o.octaves; ++i) {
            const Value p = in.GetMember(offsets, in.NumberToString(i));
            if (!p.IsObject()) break;
            o.offsets.push_back(
                {in.ToNumber(in.GetMember(p, in.Intern("x"))), in.ToNumber(in.GetMember(p, in.Intern("y")))});
        }
    // Charged row by row, so that one long call stops part way when the budget is spent.
    const int channels = (o.gray ? 1 : std::popcount(unsigned(o.channels & 7))) +
                         ((o.channels & 8) && d->Transparent() ? 1 : 0);
    const std::uint64_t row =
        std::uint64_t(d->Width()) * std::max(1, o.octaves) * std::max(1, channels) * kNoiseUnits + 1;
    DrawPerlinNoise(*d, o, [&] { in.Work(row); });
    return Value(0);
}

Value Threshold(Interp& in, Value self, Args args) {
    Source s;
    Value answer;
    if (!ReadSource(in, self, args, 5, s, answer, kThresholdWeight)) return answer;
    const std::string op = in.ToString(Arg(args, 3))->ToUtf8();
    const std::uint32_t threshold = in.ToUint32(Arg(args, 4));
    const std::uint32_t color = in.ToUint32(Arg(args, 5));
    const std::uint32_t mask = args.size() > 6 ? in.ToUint32(args[6]) : 0xFFFFFFFFu;
    const bool copy = in.ToBoolean(Arg(args, 7));
    const auto count =
        bitmapops::Threshold(*s.dest, *s.source, s.rect, s.point, op, threshold, color, mask, copy);
    return count ? Value(double(*count)) : Value(0);
}

Value ColorTransformMethod(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 2, answer);
    QRect r;
    ColorTransform c;
    if (!d || !ReadRect(in, args[0], r) || !ReadColorTransform(in, args[1], c)) return answer;
    const PixelWork work(in, PixelUnits(Area(r.intersected(d->Rect())), kColorTransformWeight));
    bitmapops::ApplyColorTransform(*d, r, c);
    return Value(-1);
}

Value Scroll(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 2, answer);
    if (!d) return answer;
    const PixelWork work(in, PixelUnits(Area(d->Rect())));
    bitmapops::Scroll(*d, Whole(in, args[0]), Whole(in, args[1]));
    return Value(0);
}

Value PaletteMap(Interp& in, Value self, Args args) {
    Source s;
    Value answer;
    if (!ReadSource(in, self, args, 3, s, answer, kPaletteWeight)) return answer;
    bitmapops::Palette palette;
    for (int k = 0; k < 4; ++k) {
        const Value table = Arg(args, 3 + k);
        if (!table.IsObject()) continue;
        auto& entries = palette[k].emplace();
        for (int i = 0; i < 256; ++i) entries[i] = in.ToUint32(in.GetMember(table, in.NumberToString(i)));
    }
    bitmapops::PaletteMap(*s.dest, *s.source, s.rect, s.point, palette);
    return Value(-1);
}

Value PixelDissolve(Interp& in, Value self, Args args) {
    Source s;
    Value answer;
    if (!ReadSource(in, self, args, 4, s, answer, kDissolveReadWeight)) return answer;
    const std::int32_t seed = Whole(in, Arg(args, 3));
    const long pixels = args.size() > 4 ? Whole(in, args[4]) : long(s.rect.width()) * s.rect.height() / 30;
    const std::uint32_t fill = in.ToUint32(Arg(args, 5));
    const double total = Area(bitmapops::Clip(s.source->Rect(), s.rect, s.dest->Rect(), s.point).source);
    double side = 1;
    while (side * side < total) side *= 2;
    const double steps = total > 0 ? std::clamp(double(pixels), 0.0, total) * side * side / total : 0;
    const PixelWork stepping(in, PixelUnits(steps, kDissolveStepWeight));
    return Value(double(bitmapops::PixelDissolve(*s.dest, *s.source, s.rect, s.point, seed, pixels, fill)));
}

Value Merge(Interp& in, Value self, Args args) {
    Source s;
    Value answer;
    if (!ReadSource(in, self, args, 7, s, answer, kMergeWeight)) return answer;
    std::array<std::uint32_t, 4> m;
    for (int k = 0; k < 4; ++k) m[k] = std::uint32_t(std::clamp(Whole(in, Arg(args, 3 + k)), 0, 256));
    bitmapops::Merge(*s.dest, *s.source, s.rect, s.point, m);
    return Value(-1);
}

Value Compare(Interp& in, Value self, Args args) {
    Value answer;
    if (!Acting(self, args, 1, answer)) return answer;
    BitmapDataObject* a = AsBitmapData(self);
    BitmapDataObject* b = AsBitmapData(args[0]);
    if (!b || !b->data) return Value(-1);
    if (b->data->Disposed()) return Value(-2);
    if (a->data->Width() != b->data->Width()) return Value(-3);
    if (a->data->Height() != b->data->Height()) return Value(-4);
    const PixelWork work(in, PixelUnits(Area(a->data->Rect()), kCompareWeight));
    auto diff = bitmapops::Compare(*a->data, *b->data);
    if (!diff) return Value(0);
    return NewBitmapData(in, std::make_shared<BitmapData>(std::move(*diff)));
}

Value GetColorBoundsRect(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 2, answer);
    if (!d) return answer;
    const PixelWork work(in, PixelUnits(Area(d->Rect()), kColorBoundsWeight));
    const bool find = args.size() > 2 ? in.ToBoolean(args[2]) : true;
    return MakeRectangle(
        in, bitmapops::ColorBounds(*d, in.ToUint32(Arg(args, 0)), in.ToUint32(Arg(args, 1)), find));
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject, secondBitmapPoint, secondAlphaThreshold):
// the second object a point, a rectangle or another bitmap.
Value HitTest(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 3, answer);
    if (!d) return answer;
    const QPoint first = ReadPoint(in, Arg(args, 0));
    const std::uint32_t threshold = in.ToUint32(Arg(args, 1));
    auto solid = [&](const BitmapData& b, int x, int y, std::uint32_t limit) {
        return b.Rect().contains(x, y) && (b.Raw(x, y) >> 24) >= limit;
    };
    const Value second = Arg(args, 2);
    if (BitmapData* other = LivePixels(second)) {
        const QPoint at = ReadPoint(in, Arg(args, 3));
        const std::uint32_t otherThreshold = args.size() > 4 ? in.ToUint32(args[4]) : 1;
        const QRect both = d->Rect().translated(first).intersected(other->Rect().translated(at));
        const PixelWork work(in, PixelUnits(Area(both), kHitTestWeight));
        // Wide counters: a rectangle ending at the largest int must not wrap.
        for (long long y = both.top(); y <= both.bottom(); ++y) {
            platform::Checkpoint(platform::kRowWork);
            const long long ya = y - first.y(), yb = y - at.y();
            const long long xa = both.left() - first.x(), xb = both.left() - at.x();
            if (ya < 0 || ya >= d->Height() || yb < 0 || yb >= other->Height() || xa < 0 || xb < 0 ||
                xa + both.width() > d->Width() || xb + both.width() > other->Width())
                continue;
            const std::uint32_t* a = std::as_const(*d).Line(int(ya)) + xa;
            const std::uint32_t* b = std::as_const(*other).Line(int(yb)) + xb;
            for (int x = 0; x < both.width(); ++x)
                if ((a[x] >> 24) >= threshold && (b[x] >> 24) >= otherThreshold) return true;
        }
        return false;
    }
    if (!second.IsObject()) return false;
    if (in.GetMember(second, in.Intern("width")).IsUndefined()) {
        const QPoint p = ReadPoint(in, second) - first;
        return solid(*d, p.x(), p.y(), threshold);
    }
    QRect r;
    ReadRect(in, second, r);
    r = r.translated(-first).intersected(d->Rect());
    const PixelWork work(in, PixelUnits(Area(r), kHitTestWeight));
    for (int y = r.top(); y <= r.bottom(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        for (int x = r.left(); x <= r.right(); ++x)
            if (solid(*d, x, y, threshold)) return true;
    }
    return false;
}

}  // namespace

void InstallBitmapDataMethods(Interp& in, avm1::Object* proto) {
    Method(in, proto, "fillRect", FillRect);
    Method(in, proto, "copyPixels", CopyPixels);
    Method(in, proto, "copyChannel", CopyChannel);
    Method(in, proto, "floodFill", FloodFill);
    Method(in, proto, "noise", Noise);
    Method(in, proto, "perlinNoise", PerlinNoise);
    Method(in, proto, "threshold", Threshold);
    Method(in, proto, "colorTransform", ColorTransformMethod);
    Method(in, proto, "scroll", Scroll);
    Method(in, proto, "paletteMap", PaletteMap);
    Method(in, proto, "pixelDissolve", PixelDissolve);
    Method(in, proto, "merge", Merge);
    Method(in, proto, "compare", Compare);
    Method(in, proto, "getColorBoundsRect", GetColorBoundsRect);
    Method(in, proto, "hitTest", HitTest);
}

}  // namespace swfplayer::script
