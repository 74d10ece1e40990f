// MovieClip's drawing methods (clear, lineStyle, lineGradientStyle, beginFill,
// beginGradientFill, beginBitmapFill, moveTo, lineTo, curveTo, endFill): what they draw goes
// into the clip's Drawing, which the renderer draws as a shape beneath the children.
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/avm1/Array.h"
#include "platform/swfplayer/avm1/PropertyMap.h"
#include "platform/swfplayer/display/Drawing.h"
#include "platform/swfplayer/script/bitmap/BitmapDataObject.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Flash's gradient square is 32768 twips a side, centred on the origin.
constexpr double kGradientSide = 32768;
// The most colours a gradient of the format holds.
constexpr std::uint32_t kMaxStops = 15;

Clip* SelfClip(Interp& in, const Value& self) {
    return self.IsObject() ? HostOf(in).ClipOf(self.o) : nullptr;
}

Drawing& DrawingOf(Clip& clip) {
    if (!clip.drawing) {
        clip.drawing = std::make_unique<Drawing>(clip.runtime.SharedBudget());
        clip.drawing->wholeLineWidth = clip.runtime.GetMovie().version < 8;
    }
    return *clip.drawing;
}

// Pixels to twips as the drawing stores them: whole twips cut toward zero (100.229 is
// 100.2), NaN as 0.
double Twips(double pixels) {
    if (std::isnan(pixels)) return 0;
    return std::trunc(std::clamp(pixels * 20, -2147483648.0, 2147483647.0));
}

QPointF PointArgs(Interp& in, Args args, std::size_t first) {
    return {Twips(in.ToNumber(Arg(args, first))), Twips(in.ToNumber(Arg(args, first + 1)))};
}

// A colour number (0xRRGGBB) and an alpha in percent (100 when left out).
QColor ColorOf(Interp& in, const Value& rgb, const Value& alpha) {
    const double n = in.ToNumber(rgb);
    const auto bits = std::isfinite(n) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) : 0u;
    double a = alpha.IsUndefined() ? 100 : in.ToNumber(alpha);
    if (std::isnan(a)) a = 0;
    const int alpha255 = static_cast<int>(std::lround(std::clamp(a, 0.0, 100.0) * 2.55));
    return QColor((bits >> 16) & 0xff, (bits >> 8) & 0xff, bits & 0xff, alpha255);
}

double Number(Interp& in, const Value& object, const char* name) {
    return in.ToNumber(in.GetMember(object, in.Intern(name)));
}

// The gradient's matrix from a box ({matrixType: "box", x, y, w, h, r}), a matrix
// ({a, b, c, d, tx, ty}) or a 3 x 3 matrix ({a, b, d, e, g, h}), in pixels; gradient
// square twips to the clip's twips.
QTransform GradientMatrix(Interp& in, const Value& m) {
    if (!m.IsObject()) return QTransform::fromScale(0, 0);
    const Value type = in.GetMember(m, in.Intern("matrixType"));
    if (type.IsString() && type.s->ToUtf8() == "box") {
        const double x = Number(in, m, "x"), y = Number(in, m, "y"), w = Number(in, m, "w"),
                     h = Number(in, m, "h"), r = Number(in, m, "r");
        // Turned first, then stretched to the box (as Matrix.createGradientBox builds it).
        QTransform t = QTransform().rotateRadians(r);
        t *= QTransform::fromScale(w * 20 / kGradientSide, h * 20 / kGradientSide);
        t *= QTransform::fromTranslate((x + w / 2) * 20, (y + h / 2) * 20);
        return t;
    }
    // The older 3 x 3 form {a, b, d, e, g, h} maps a unit square centred on the origin.
    if (in.GetMember(m, in.Intern("tx")).IsUndefined() && !in.GetMember(m, in.Intern("g")).IsUndefined()) {
        const double unit = 20 / kGradientSide;
        return QTransform(Number(in, m, "a") * unit, Number(in, m, "b") * unit, Number(in, m, "d") * unit,
                          Number(in, m, "e") * unit, Number(in, m, "g") * 20, Number(in, m, "h") * 20);
    }
    return QTransform(Number(in, m, "a"), Number(in, m, "b"), Number(in, m, "c"), Number(in, m, "d"),
                      Number(in, m, "tx") * 20, Number(in, m, "ty") * 20);
}

avm1::ArrayObject* ArrayArg(const Value& v) {
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Array) ? static_cast<avm1::ArrayObject*>(v.o) : nullptr;
}

// A gradient from the arguments of beginGradientFill and lineGradientStyle: type, colours,
// alphas, ratios, matrix, spread, interpolation, focal point. None when the type is
// unknown, the three lists differ in length or the matrix is no object.
std::optional<FillStyle> Gradient(Interp& in, Args args) {
    const std::string type = in.ToString(Arg(args, 0))->ToUtf8();
    avm1::ArrayObject* colors = ArrayArg(Arg(args, 1));
    avm1::ArrayObject* alphas = ArrayArg(Arg(args, 2));
    avm1::ArrayObject* ratios = ArrayArg(Arg(args, 3));
    if ((type != "linear" && type != "radial") || !colors || !alphas || !ratios || !Arg(args, 4).IsObject())
        return std::nullopt;
    const std::uint32_t count = colors->Count();
    if (alphas->Count() != count || ratios->Count() != count || count == 0) return std::nullopt;
    FillStyle fill;
    fill.type = type == "linear" ? FillStyle::Linear : FillStyle::Radial;
    in.Work(count);
    for (std::uint32_t i = 0; i < std::min(count, kMaxStops); ++i) {
        double ratio = in.ToNumber(ratios->Get(in, i));
        if (std::isnan(ratio)) ratio = 0;
        fill.stops.push_back({static_cast<float>(std::clamp(ratio, 0.0, 255.0) / 255),
                              ColorOf(in, colors->Get(in, i), alphas->Get(in, i))});
    }
    fill.matrix = GradientMatrix(in, Arg(args, 4));
    const std::string spread = args.size() > 5 ? in.ToString(args[5])->ToUtf8() : std::string();
    fill.spread = spread == "reflect" ? 1 : spread == "repeat" ? 2 : 0;
    fill.linearRgb = args.size() > 6 && in.ToString(args[6])->ToUtf8() == "linearRGB";
    if (fill.type == FillStyle::Radial && args.size() > 7) {
        const double focal = in.ToNumber(args[7]);
        if (std::isfinite(focal) && focal != 0) {
            fill.type = FillStyle::Focal;
            fill.focal = static_cast<float>(std::clamp(focal, -1.0, 1.0));
        }
    }
    return fill;
}

void NoteIfFull(Clip& clip) {
    if (clip.drawing && clip.drawing->TakeOverflow())
        clip.runtime.Note("a clip's drawing passed " + std::to_string(Drawing::kMaxEdges) +
                          " edges; the edges past them are left out");
}

Value Clear(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self); c && c->drawing) c->drawing->Clear();
    return {};
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit)
Value LineStyleFn(Interp& in, Value self, Args args) {
    Clip* c = SelfClip(in, self);
    if (!c) return {};
    if (Arg(args, 0).IsUndefined()) {
        DrawingOf(*c).SetLine(std::nullopt);
        return {};
    }
    double thickness = in.ToNumber(args[0]);
    if (std::isnan(thickness)) thickness = 0;
    LineStyle style;
    style.width = static_cast<float>(std::round(std::clamp(thickness, 0.0, 255.0) * 20));
    style.color = ColorOf(in, Arg(args, 1), Arg(args, 2));
    // The version 8 arguments: scaling, ends, joins and the miter limit (pixel hinting is
    // left to the antialiasing).
    // "vertical": widened only by a vertical scale, "horizontal" only by a horizontal one.
    const std::string scaling = args.size() > 4 ? in.ToString(args[4])->ToUtf8() : std::string();
    style.noHScale = scaling == "none" || scaling == "vertical";
    style.noVScale = scaling == "none" || scaling == "horizontal";
    const std::string caps = args.size() > 5 ? in.ToString(args[5])->ToUtf8() : std::string();
    style.cap = caps == "none" ? Qt::FlatCap : caps == "square" ? Qt::SquareCap : Qt::RoundCap;
    const std::string joints = args.size() > 6 ? in.ToString(args[6])->ToUtf8() : std::string();
    style.join = joints == "miter" ? Qt::MiterJoin : joints == "bevel" ? Qt::BevelJoin : Qt::RoundJoin;
    if (args.size() > 7) {
        const double miter = in.ToNumber(args[7]);
        if (!std::isnan(miter)) style.miter = static_cast<float>(std::clamp(miter, 1.0, 255.0));
    }
    DrawingOf(*c).SetLine(style);
    return {};
}

Value LineGradientStyle(Interp& in, Value self, Args args) {
    Clip* c = SelfClip(in, self);
    if (!c) return {};
    if (std::optional<FillStyle> fill = Gradient(in, args)) DrawingOf(*c).SetLineFill(*fill);
    return {};
}

Value BeginFill(Interp& in, Value self, Args args) {
    Clip* c = SelfClip(in, self);
    if (!c) return {};
    std::optional<FillStyle> fill;
    if (!Arg(args, 0).IsUndefined()) {
        fill.emplace();
        fill->color = ColorOf(in, args[0], Arg(args, 1));
    }
    DrawingOf(*c).BeginFill(std::move(fill));
    return {};
}

Value BeginGradientFill(Interp& in, Value self, Args args) {
    if (Clip* c = SelfClip(in, self)) DrawingOf(*c).BeginFill(Gradient(in, args));
    return {};
}

// beginBitmapFill(bitmap, matrix, repeat, smoothing): the bitmap's pixels as they are each
// time the clip is drawn, through the matrix (bitmap pixels to the clip's pixels), tiled or
// with its edge pixels stretched past its sides. What is not a bitmap ends an open fill
// and starts none.
Value BeginBitmapFill(Interp& in, Value self, Args args) {
    Clip* c = SelfClip(in, self);
    if (!c) return {};
    const BitmapDataObject* bitmap = AsBitmapData(Arg(args, 0));
    if (!bitmap || !bitmap->data) {
        DrawingOf(*c).BeginFill(std::nullopt);
        return {};
    }
    const bool repeat = args.size() < 3 || in.ToBoolean(args[2]);
    const bool smoothing = in.ToBoolean(Arg(args, 3));
    FillStyle fill;
    fill.type = repeat ? (smoothing ? FillStyle::RepeatBitmap : FillStyle::RepeatBitmapHard)
                       : (smoothing ? FillStyle::ClippedBitmap : FillStyle::ClippedBitmapHard);
    fill.pixels = bitmap->data;
    const Value m = Arg(args, 1);
    fill.matrix = (m.IsObject() ? ReadMatrix(in, m) : QTransform()) * QTransform::fromScale(20, 20);
    DrawingOf(*c).BeginFill(std::move(fill));
    return {};
}

Value EndFill(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self); c && c->drawing) {
        c->drawing->EndFill();
        NoteIfFull(*c);
    }
    return {};
}

Value MoveTo(Interp& in, Value self, Args args) {
    if (Clip* c = SelfClip(in, self); c && args.size() >= 2) DrawingOf(*c).MoveTo(PointArgs(in, args, 0));
    return {};
}

Value LineTo(Interp& in, Value self, Args args) {
    if (Clip* c = SelfClip(in, self); c && args.size() >= 2) {
        DrawingOf(*c).LineTo(PointArgs(in, args, 0));
        NoteIfFull(*c);
    }
    return {};
}

Value CurveTo(Interp& in, Value self, Args args) {
    if (Clip* c = SelfClip(in, self); c && args.size() >= 4) {
        DrawingOf(*c).CurveTo(PointArgs(in, args, 0), PointArgs(in, args, 2));
        NoteIfFull(*c);
    }
    return {};
}

void Define(Interp& in, avm1::Object* proto, const char* name, avm1::NativeFn fn, std::uint16_t version) {
    in.DefineOwn(proto, in.Intern(name), in.NewNative(fn), avm1::property::kDontEnum | version);
}

}  // namespace

void InstallMovieClipDrawing(Interp& in) {
    avm1::Object* proto = HostOf(in).clipProto;
    using namespace avm1::property;
    Define(in, proto, "clear", Clear, kVersion6);
    Define(in, proto, "lineStyle", LineStyleFn, kVersion6);
    Define(in, proto, "beginFill", BeginFill, kVersion6);
    Define(in, proto, "beginGradientFill", BeginGradientFill, kVersion6);
    Define(in, proto, "moveTo", MoveTo, kVersion6);
    Define(in, proto, "lineTo", LineTo, kVersion6);
    Define(in, proto, "curveTo", CurveTo, kVersion6);
    Define(in, proto, "endFill", EndFill, kVersion6);
    Define(in, proto, "lineGradientStyle", LineGradientStyle, kVersion8);
    Define(in, proto, "beginBitmapFill", BeginBitmapFill, kVersion8);
}

}  // namespace swfplayer::script
