// BitmapData's methods that draw: draw (a clip or another bitmap through the renderer),
// applyFilter and generateFilterRect (the filter objects read by their members).
#include <QPainter>
#include <cmath>

#include "platform/swfplayer/render/BlendModes.h"
#include "platform/swfplayer/render/Filters.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/script/BitmapDataObject.h"
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// The order is the rule here: the name at position i stands for blend mode number i + 1, so
// "multiply" at position 2 is mode 3.
constexpr const char* kBlendNames[] = {"normal", "layer",      "multiply", "screen",   "lighten",
                                       "darken", "difference", "add",      "subtract", "invert",
                                       "alpha",  "erase",      "overlay",  "hardlight"};

// A string is only compared with the names, so the string "3" gives Normal, while the number 3
// goes through BlendModeOf. Null, undefined and unknown names also give Normal.
BlendMode ReadBlendMode(Interp& in, const Value& v) {
    if (v.IsString()) {
        const std::string name = v.s->ToUtf8();
        for (int i = 0; i < 14; ++i)
            if (name == kBlendNames[i]) return BlendModeOf(i + 1);
        return BlendMode::Normal;
    }
    if (v.IsNullish()) return BlendMode::Normal;
    return BlendModeOf(in.ToInt32(v));
}

// The fallback replaces NaN and the infinities, so callers can clamp or cast the result without
// meeting either.
double Number(Interp& in, const Value& object, const char* name, double fallback = 0) {
    const double d = in.ToNumber(in.GetMember(object, in.Intern(name)));
    return std::isfinite(d) ? d : fallback;
}

// The colour keeps its low 24 bits; opacity comes from its own member as a fraction from 0 to 1,
// and one that is not finite counts as opaque.
QColor ColorOf(Interp& in, const Value& object, const char* color, const char* alpha) {
    QColor c = QColor::fromRgb(in.ToUint32(in.GetMember(object, in.Intern(color))) & 0xFFFFFF);
    c.setAlphaF(std::clamp(Number(in, object, alpha, 1), 0.0, 1.0));
    return c;
}

// The class is looked up by name at each call, and when the lookup yields no object the answer is
// false.
bool IsA(Interp& in, const Value& object, const char* cls) {
    const Value c = FindGlobal(in, cls);
    return c.IsObject() && in.InstanceOf(object, c);
}

// Reads at most `most` numbers, whatever length the list claims; a negative length counts as 0. A
// value that is not a list gives an empty vector.
std::vector<double> Numbers(Interp& in, const Value& object, const char* name, std::size_t most) {
    std::vector<double> out;
    const Value list = in.GetMember(object, in.Intern(name));
    if (!list.IsObject()) return out;
    const std::size_t n =
        std::min<std::size_t>(most, std::max(0, in.ToInt32(in.GetMember(list, in.N().length))));
    for (std::size_t i = 0; i < n; ++i) {
        const double d = in.ToNumber(in.GetMember(list, in.NumberToString(double(i))));
        // An entry that is not finite is kept as 0 rather than skipped, so the later ones stay at
        // their positions.
        out.push_back(std::isfinite(d) ? d : 0);
    }
    return out;
}

// Members shared by several filter classes. Blur, strength and quality are clamped here, which
// bounds what scripts can ask for; the angle turns from degrees to radians, so 90 becomes about
// 1.571.
void ReadShadowCommon(Interp& in, const Value& v, Filter& f) {
    f.blurX = float(std::clamp(Number(in, v, "blurX"), 0.0, 255.0));
    f.blurY = float(std::clamp(Number(in, v, "blurY"), 0.0, 255.0));
    f.passes = std::clamp(in.ToInt32(in.GetMember(v, in.Intern("quality"))), 0, 15);
    f.strength = float(std::clamp(Number(in, v, "strength", 1), 0.0, 255.0));
    f.knockout = in.ToBoolean(in.GetMember(v, in.Intern("knockout")));
    f.distance = float(Number(in, v, "distance"));
    f.angle = float(Number(in, v, "angle") * M_PI / 180);
}

// "inner" and "full" each set one flag; any other string leaves both false.
void ReadType(Interp& in, const Value& v, Filter& f) {
    const std::string type = in.ToString(in.GetMember(v, in.Intern("type")))->ToUtf8();
    f.inner = type == "inner";
    f.onTop = type == "full";
}

void ReadGradient(Interp& in, const Value& v, Filter& f) {
    const auto colors = Numbers(in, v, "colors", 16), alphas = Numbers(in, v, "alphas", 16),
               ratios = Numbers(in, v, "ratios", 16);
    // A gradient stop needs an entry in all three lists, so the shortest decides: 3 colours, 2
    // alphas and 3 ratios give 2 stops.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    for (std::size_t i = 0; i < n; ++i) {
        QColor c = QColor::fromRgb(std::uint32_t(colors[i]) & 0xFFFFFF);
        c.setAlphaF(std::clamp(alphas[i], 0.0, 1.0));
        f.gradientColors.push_back(c);
        f.gradientRatios.push_back(std::clamp(int(ratios[i]), 0, 255));
    }
}

// The filter an object of one of flash.filters' classes stands for; false for others.
bool ReadFilter(Interp& in, const Value& v, Filter& f) {
    if (!v.IsObject()) return false;
    if (IsA(in, v, "flash.filters.BlurFilter")) {
        f.kind = FilterKind::Blur;
        ReadShadowCommon(in, v, f);
        // ReadShadowCommon also reads a distance, which a script could have set on the object; a
        // blur must not be shifted by it.
        f.distance = 0;
        return true;
    }
    if (IsA(in, v, "flash.filters.DropShadowFilter") || IsA(in, v, "flash.filters.GlowFilter")) {
        const bool shadow = IsA(in, v, "flash.filters.DropShadowFilter");
        f.kind = shadow ? FilterKind::DropShadow : FilterKind::Glow;
        ReadShadowCommon(in, v, f);
        f.color = ColorOf(in, v, "color", "alpha");
        f.inner = in.ToBoolean(in.GetMember(v, in.Intern("inner")));
        f.compositeSource = !in.ToBoolean(in.GetMember(v, in.Intern("hideObject")));
        // A glow shares this branch with the drop shadow but has no offset, so any distance read
        // is dropped.
        if (!shadow) f.distance = 0;
        return true;
    }
    if (IsA(in, v, "flash.filters.BevelFilter")) {
        f.kind = FilterKind::Bevel;
        ReadShadowCommon(in, v, f);
        // For a bevel, the main colour holds the highlight and shadowColor the opposite edge.
        f.color = ColorOf(in, v, "highlightColor", "highlightAlpha");
        f.shadowColor = ColorOf(in, v, "shadowColor", "shadowAlpha");
        ReadType(in, v, f);
        return true;
    }
    if (IsA(in, v, "flash.filters.GradientGlowFilter") || IsA(in, v, "flash.filters.GradientBevelFilter")) {
        f.kind = IsA(in, v, "flash.filters.GradientGlowFilter") ? FilterKind::GradientGlow
                                                                : FilterKind::GradientBevel;
        ReadShadowCommon(in, v, f);
        ReadGradient(in, v, f);
        ReadType(in, v, f);
        return true;
    }
    if (IsA(in, v, "flash.filters.ColorMatrixFilter")) {
        f.kind = FilterKind::ColorMatrix;
        const auto m = Numbers(in, v, "matrix", 20);
        // All 20 entries are written, so a short list leaves zeros at the end.
        for (std::size_t i = 0; i < 20; ++i) f.matrix[i] = i < m.size() ? float(m[i]) : 0;
        return true;
    }
    if (IsA(in, v, "flash.filters.ConvolutionFilter")) {
        f.kind = FilterKind::Convolution;
        // Both sides are clamped before the list is read, since their product sets how many
        // numbers are read and how large the kernel is.
        f.matrixX = std::clamp(in.ToInt32(in.GetMember(v, in.Intern("matrixX"))), 0, kMaxConvolutionSide);
        f.matrixY = std::clamp(in.ToInt32(in.GetMember(v, in.Intern("matrixY"))), 0, kMaxConvolutionSide);
        const auto m = Numbers(in, v, "matrix", std::size_t(f.matrixX) * f.matrixY);
        // The kernel has matrixX * matrixY entries however short the list is: a 3 by 3 filter
        // given 5 numbers ends in four zeros. Numbers stops at the same product, so the loop below
        // stays inside it.
        f.kernel.assign(std::size_t(f.matrixX) * f.matrixY, 0);
        for (std::size_t i = 0; i < m.size(); ++i) f.kernel[i] = float(m[i]);
        f.divisor = float(Number(in, v, "divisor", 1));
        f.bias = float(Number(in, v, "bias"));
        f.preserveAlpha = in.ToBoolean(in.GetMember(v, in.Intern("preserveAlpha")));
        f.clamp = in.ToBoolean(in.GetMember(v, in.Intern("clamp")));
        f.defaultColor = ColorOf(in, v, "color", "alpha");
        return true;
    }
    return false;
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing)
Value Draw(Interp& in, Value self, Args args) {
    Value answer;
    if (!Acting(self, args, 0, answer)) return answer;
    if (args.empty()) return Value(-2);
    BitmapData* dest = LivePixels(self);
    const Value source = args[0];
    // A bitmap object whose pixels are gone is answered here with -3, while a source that is
    // neither a bitmap nor a display object gives undefined further down.
    if (AsBitmapData(source) && !LivePixels(source)) return Value(-3);
    const QTransform matrix = ReadMatrix(in, Arg(args, 1));
    ColorTransform color;
    ReadColorTransform(in, Arg(args, 2), color);
    const BlendMode mode = ReadBlendMode(in, Arg(args, 3));
    QRect clip = dest->Rect();
    // The clip rectangle can only narrow the area; when it cannot be read, the whole bitmap is the
    // area.
    if (QRect r; ReadRect(in, Arg(args, 4), r)) clip = clip.intersected(r);
    const bool smoothing = in.ToBoolean(Arg(args, 5));
    if (clip.isEmpty()) return {};
    // The cost is charged before drawing, one unit per 64 pixels plus one: 640 by 480 costs 4801.
    in.Work(std::uint64_t(clip.width()) * clip.height() / 64 + 1);

    BitmapData* bitmap = LivePixels(source);
    DisplayObject* object =
        !bitmap && source.IsObject() && !AsBitmapData(source) ? HostOf(in).DisplayOf(source.o) : nullptr;
    if (!bitmap && !object) return {};
    // Normal drawing goes straight onto the pixels; the other modes through a layer.
    const bool direct = mode == BlendMode::Normal || mode == BlendMode::Layer;
    QImage layer;
    if (!direct) {
        // The layer has the size of the whole bitmap, not of the clip, so both share coordinates
        // and can be combined at (0, 0).
        layer = QImage(dest->Image().size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
    }
    {
        // The block ends this painter before the layer is read or the destination is painted
        // again.
        QPainter p(direct ? &dest->Image() : &layer);
        // Set before the matrix, so the clip is in the destination's pixels; set afterwards it
        // would be moved and scaled along with the picture.
        p.setClipRect(clip);
        if (bitmap) {
            // The copy keeps the colour transform off the source's own pixels, and lets a bitmap
            // be drawn onto itself.
            QImage picture = bitmap->Drawable().copy();
            if (!color.IsIdentity()) TransformColors(picture, color);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
            p.setTransform(matrix);
            p.drawImage(QPointF(0, 0), picture);
        } else {
            Renderer renderer;
            // Display objects measure in twips, 20 to a pixel. The scale by 0.05 applies first,
            // then the script's matrix, so 200 twips become 10 pixels before the matrix acts.
            renderer.DrawSource(p, *object, QTransform::fromScale(0.05, 0.05) * matrix, color);
        }
    }
    if (!direct) {
        // Alpha and erase change the destination through the layer's coverage; the other modes mix
        // the layer with the backdrop first.
        if (mode == BlendMode::Alpha || mode == BlendMode::Erase) {
            MaskGroup(dest->Image(), layer, layer, QPoint(0, 0), mode);
        } else {
            MixWithBackdrop(layer, dest->Image(), mode);
            QPainter p(&dest->Image());
            // Source mode replaces the pixels inside the clip; the default mode would blend the
            // already mixed layer over the backdrop a second time.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setClipRect(clip);
            p.drawImage(QPoint(0, 0), layer);
        }
    }
    // Painting can leave partial alpha, but a bitmap without transparency must stay opaque, so
    // alpha is forced to 255 over the clip. QRect's bottom and right are inclusive, hence the <=.
    if (!dest->Transparent())
        for (int y = clip.top(); y <= clip.bottom(); ++y)
            for (int x = clip.left(); x <= clip.right(); ++x)
                dest->SetRaw(x, y, dest->Raw(x, y) | 0xFF000000u);
    dest->Changed();
    return {};
}

// Answers with number codes: -2 without arguments, -1 with fewer than four or with an unreadable
// rectangle or unknown filter, -3 when the source has no pixels, and 0 on success or when the
// rectangle misses the source.
Value ApplyFilterMethod(Interp& in, Value self, Args args) {
    Value answer;
    if (!Acting(self, args, 0, answer)) return answer;
    if (args.empty()) return Value(-2);
    if (args.size() < 4) return Value(-1);
    BitmapData* dest = LivePixels(self);
    BitmapData* source = LivePixels(args[0]);
    if (!source) return Value(-3);
    QRect rect;
    if (!ReadRect(in, args[1], rect)) return Value(-1);
    const QPoint point = ReadPoint(in, Arg(args, 2));
    const Value filter = Arg(args, 3);
    rect = rect.intersected(source->Rect());
    if (rect.isEmpty()) return Value(0);
    in.Work(std::uint64_t(rect.width()) * rect.height() / 16 + 1);
    // The output is completed here before the destination is written, so source and destination
    // may be the same bitmap.
    QImage result;
    Filter f;
    // The displacement map is handled apart because ReadFilter does not know it; it needs a second
    // bitmap and its own parameters.
    if (IsA(in, filter, "flash.filters.DisplacementMapFilter")) {
        DisplacementMap d;
        if (BitmapData* map = LivePixels(in.GetMember(filter, in.Intern("mapBitmap")))) d.map = map->Image();
        d.mapPoint = ReadPoint(in, in.GetMember(filter, in.Intern("mapPoint")));
        d.componentX = in.ToInt32(in.GetMember(filter, in.Intern("componentX")));
        d.componentY = in.ToInt32(in.GetMember(filter, in.Intern("componentY")));
        d.scaleX = float(Number(in, filter, "scaleX"));
        d.scaleY = float(Number(in, filter, "scaleY"));
        const std::string mode = in.ToString(in.GetMember(filter, in.Intern("mode")))->ToUtf8();
        // Any mode string other than these three means wrap.
        d.mode = mode == "clamp"    ? DisplacementMap::Clamp
                 : mode == "ignore" ? DisplacementMap::Ignore
                 : mode == "color"  ? DisplacementMap::Color
                                    : DisplacementMap::Wrap;
        d.color = ColorOf(in, filter, "color", "alpha");
        result = ApplyDisplacementMap(source->Image().copy(rect), d);
    } else if (ReadFilter(in, filter, f)) {
        // The layer is widened by the filter's reach so the effect has room at the edges. With a
        // reach of 10 on each side, a 50 by 40 rectangle gets a 70 by 60 layer, is drawn at (10,
        // 10) and is cut out again there.
        const QMargins reach = FilterReach(f, 1);
        const QRect grown = rect.marginsAdded(reach);
        // A second charge, as the cost also depends on the filter and the widened area, known only
        // now.
        in.Work(static_cast<std::uint64_t>(FilterWork(f, double(grown.width()) * grown.height())) / 64 + 1);
        QImage layer(grown.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(reach.left(), reach.top()), source->Image(), rect);
        }
        ApplyFilter(layer, f, 1);
        result = layer.copy(QRect(QPoint(reach.left(), reach.top()), rect.size()));
    } else {
        in.Log("applyFilter: the filter is not one of flash.filters");
        return Value(-1);
    }
    // Clipping to the destination keeps both sides in range: with the point at x = -4, writing
    // starts at column 0 and reads the result from column 4.
    const QRect target = QRect(point, rect.size()).intersected(dest->Rect());
    for (int y = target.top(); y <= target.bottom(); ++y)
        for (int x = target.left(); x <= target.right(); ++x) {
            const std::uint32_t px =
                reinterpret_cast<const std::uint32_t*>(result.constScanLine(y - point.y()))[x - point.x()];
            // The result's pixels are premultiplied; an opaque bitmap takes the plain colour with
            // full alpha instead.
            dest->SetRaw(x, y, dest->Transparent() ? px : Unmultiply(px) | 0xFF000000u);
        }
    dest->Changed();
    return Value(0);
}

Value GenerateFilterRect(Interp& in, Value self, Args args) {
    Value answer;
    QRect rect;
    // An unreadable rectangle returns the answer still unset, which is undefined.
    if (!Acting(self, args, 2, answer) || !ReadRect(in, args[0], rect)) return answer;
    Filter f;
    // A filter ReadFilter does not know, the displacement map included, gives the rectangle back
    // unchanged.
    if (!ReadFilter(in, Arg(args, 1), f)) return MakeRectangle(in, rect);
    // Grows by the same reach applyFilter uses: 5 on each side turns a 20 by 20 rectangle at (10,
    // 10) into 30 by 30 at (5, 5).
    return MakeRectangle(in, rect.marginsAdded(FilterReach(f, 1)));
}

}  // namespace

void InstallBitmapDataDrawing(Interp& in, avm1::Object* proto) {
    Method(in, proto, "draw", Draw);
    Method(in, proto, "applyFilter", ApplyFilterMethod);
    Method(in, proto, "generateFilterRect", GenerateFilterRect);
}

}  // namespace swfplayer::script
