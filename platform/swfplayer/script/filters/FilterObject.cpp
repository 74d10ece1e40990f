// The nine filter classes of flash.filters and their base BitmapFilter: each property a
// native getter and setter on the class's prototype (listed by for..in, as Flash lists
// them), the constructors taking them in Flash's order, clone, and the conversion to the
// filters a display object draws (in the fixed-point form a movie's filter records hold).
#include "platform/swfplayer/script/filters/FilterObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/bitmap/BitmapDataObject.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// A field's number ties three things together. It indexes kFieldNames, it is the native data that
// Get and Set receive, and it selects the case in SetField and GetField. BlurX is 8 and
// kFieldNames[8] is "blurX", so a field added here needs its name at the same position there.
enum Field {
    Distance,
    Angle,
    ColorField,
    Alpha,
    HighlightColor,
    HighlightAlpha,
    ShadowColor,
    ShadowAlpha,
    BlurX,
    BlurY,
    Strength,
    Quality,
    Inner,
    Knockout,
    HideObject,
    TypeField,
    Colors,
    Alphas,
    Ratios,
    MatrixX,
    MatrixY,
    MatrixField,
    Divisor,
    Bias,
    PreserveAlpha,
    ClampField,
    MapBitmap,
    MapPoint,
    ComponentX,
    ComponentY,
    ScaleX,
    ScaleY,
    ModeField,
};

constexpr const char* kFieldNames[] = {
    "distance",      "angle",       "color",      "alpha",    "highlightColor", "highlightAlpha",
    "shadowColor",   "shadowAlpha", "blurX",      "blurY",    "strength",       "quality",
    "inner",         "knockout",    "hideObject", "type",     "colors",         "alphas",
    "ratios",        "matrixX",     "matrixY",    "matrix",   "divisor",        "bias",
    "preserveAlpha", "clamp",       "mapBitmap",  "mapPoint", "componentX",     "componentY",
    "scaleX",        "scaleY",      "mode"};

// One row per filter class. The two lists hold the same fields but may differ in order: for
// DropShadowFilter, Quality is the eighth constructor argument but the fifth property defined.
// Reordering one list therefore must not be carried over to the other.
struct ClassInfo {
    FilterClass kind;
    const char* name;
    std::vector<Field> arguments;  // the constructor's, in order
    std::vector<Field> listed;     // the prototype's properties, as defined (for..in lists them newest first)
};

// Built on the first call and kept for the life of the program, so the pointers InfoOf hands out
// stay valid.
const std::vector<ClassInfo>& Classes() {
    static const std::vector<ClassInfo> classes = {
        {FilterClass::DropShadow,
         "DropShadowFilter",
         {Distance, Angle, ColorField, Alpha, BlurX, BlurY, Strength, Quality, Inner, Knockout, HideObject},
         {Distance, Angle, ColorField, Alpha, Quality, Inner, Knockout, BlurX, BlurY, Strength, HideObject}},
        {FilterClass::Blur, "BlurFilter", {BlurX, BlurY, Quality}, {BlurX, BlurY, Quality}},
        {FilterClass::Glow,
         "GlowFilter",
         {ColorField, Alpha, BlurX, BlurY, Strength, Quality, Inner, Knockout},
         {ColorField, Alpha, Quality, Inner, Knockout, BlurX, BlurY, Strength}},
        {FilterClass::Bevel,
         "BevelFilter",
         {Distance, Angle, HighlightColor, HighlightAlpha, ShadowColor, ShadowAlpha, BlurX, BlurY, Strength,
          Quality, TypeField, Knockout},
         {Distance, Angle, HighlightColor, HighlightAlpha, ShadowColor, ShadowAlpha, Quality, Strength,
          Knockout, BlurX, BlurY, TypeField}},
        {FilterClass::GradientGlow,
         "GradientGlowFilter",
         {Distance, Angle, Colors, Alphas, Ratios, BlurX, BlurY, Strength, Quality, TypeField, Knockout},
         {Distance, Angle, Colors, Alphas, Ratios, BlurX, BlurY, Quality, Strength, Knockout, TypeField}},
        {FilterClass::GradientBevel,
         "GradientBevelFilter",
         {Distance, Angle, Colors, Alphas, Ratios, BlurX, BlurY, Strength, Quality, TypeField, Knockout},
         {Distance, Angle, Colors, Alphas, Ratios, BlurX, BlurY, Quality, Strength, Knockout, TypeField}},
        {FilterClass::Convolution,
         "ConvolutionFilter",
         {MatrixX, MatrixY, MatrixField, Divisor, Bias, PreserveAlpha, ClampField, ColorField, Alpha},
         {MatrixX, MatrixY, MatrixField, Divisor, Bias, PreserveAlpha, ClampField, ColorField, Alpha}},
        {FilterClass::ColorMatrix, "ColorMatrixFilter", {MatrixField}, {MatrixField}},
        {FilterClass::DisplacementMap,
         "DisplacementMapFilter",
         {MapBitmap, MapPoint, ComponentX, ComponentY, ScaleX, ScaleY, ModeField, ColorField, Alpha},
         {MapBitmap, MapPoint, ComponentX, ComponentY, ScaleX, ScaleY, ModeField, ColorField, Alpha}},
    };
    return classes;
}

// Gives null for a kind without a row. Construct checks for that, but NewFilterObject uses the
// result at once, so each kind it can choose needs a row in Classes().
const ClassInfo* InfoOf(FilterClass kind) {
    for (const ClassInfo& c : Classes())
        if (c.kind == kind) return &c;
    return nullptr;
}

// In degrees, the unit scripts see; FilterOf turns it into radians for drawing.
constexpr double kDefaultAngle = 45;
// Bounds on what a script's arrays may hold: a gradient's stops, a convolution's cells.
constexpr std::size_t kMaxStops = 255;
// The largest grid matrixX and matrixY can describe, since SetField holds each of them to
// kMaxConvolutionSide.
constexpr std::size_t kMaxCells = kMaxConvolutionSide * kMaxConvolutionSide;
constexpr int kMaxQuality = 15;

// Keeps the low 24 bits: 0xFF112233 becomes 0x112233, and -1 becomes 0xFFFFFF. Alpha is held in a
// field of its own.
std::uint32_t Rgb(Interp& in, const Value& v) {
    return static_cast<std::uint32_t>(in.ToInt32(v)) & 0xFFFFFF;
}

// Held in 1/255 steps, cut toward zero.
double AlphaOf(Interp& in, const Value& v) {
    // 0.5 gives 127.5, cut to 127, so the property reads back as 127/255, about 0.498. Infinities
    // end at 0 or 1 through the clamp.
    const double a = in.ToNumber(v);
    if (std::isnan(a)) return 0;
    return std::trunc(std::clamp(a, 0.0, 1.0) * 255) / 255;
}

// NaN stays, as Flash keeps it; the rest is held to [lo, hi].
double Clamped(double v, double lo, double hi) {
    // A NaN blur or strength thus reads back to the script as NaN; it becomes 0 only when FilterOf
    // passes it through Fixed16 or Fixed8.
    return std::isnan(v) ? v : std::clamp(v, lo, hi);
}

// Returns at most max items from the front of the array. Anything that is not an array gives an
// empty list, so assigning such a value to colors, alphas or ratios clears what was held before
// FitStops runs.
std::vector<Value> ArrayItems(Interp& in, const Value& v, std::size_t max) {
    std::vector<Value> items;
    if (!v.IsObject() || !v.o->Is(avm1::ObjectKind::Array)) return items;
    auto* array = static_cast<avm1::ArrayObject*>(v.o);
    const std::size_t count = std::min<std::size_t>(array->Count(), max);
    in.Work(count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(array->Get(in, static_cast<std::uint32_t>(i)));
    return items;
}

// The gradient's alphas and ratios follow its colours in number.
void FitStops(FilterObject& f) {
    // resize cuts as well as pads: with three colours and two alphas the third stop gets alpha 1,
    // and with one colour the second alpha is dropped. A stop without a ratio gets 0.
    f.alphas.resize(f.colors.size(), 1);
    f.ratios.resize(f.colors.size(), 0);
}

// The constructor arguments and the property setters both come through here, so a value is
// converted and limited the same way by either route. What is stored is what GetField reports;
// limits that matter only for drawing are applied later, in FilterOf.
void SetField(Interp& in, FilterObject& f, Field field, const Value& v) {
    switch (field) {
        case Distance:
            f.distance = in.ToNumber(v);
            break;
        case Angle:
            // fmod keeps the sign: 405 becomes 45 and -405 becomes -45. An infinite angle becomes
            // NaN, which FilterOf draws as 0.
            f.angle = std::fmod(in.ToNumber(v), 360);
            break;
        case ColorField:
            f.color = Rgb(in, v);
            break;
        case Alpha:
            f.alpha = AlphaOf(in, v);
            break;
        case HighlightColor:
            f.highlightColor = Rgb(in, v);
            break;
        case HighlightAlpha:
            f.highlightAlpha = AlphaOf(in, v);
            break;
        case ShadowColor:
            f.shadowColor = Rgb(in, v);
            break;
        case ShadowAlpha:
            f.shadowAlpha = AlphaOf(in, v);
            break;
        case BlurX:
            f.blurX = Clamped(in.ToNumber(v), 0, 255);
            break;
        case BlurY:
            f.blurY = Clamped(in.ToNumber(v), 0, 255);
            break;
        // 1.7 * 256 is 435.2, cut to 435, so 1.7 is held as 1.69921875.
        case Strength: {
            // Held in 1/256 steps.
            const double s = Clamped(in.ToNumber(v), 0, 255);
            f.strength = std::isnan(s) ? s : std::trunc(s * 256) / 256;
            break;
        }
        // 40 is held as 15 and -3 as 0. FilterOf passes the number on unchanged as the count of
        // passes.
        case Quality:
            // A 32-bit integer first (the infinities are 0), then held to the passes there are.
            f.quality = std::clamp<int>(in.ToInt32(v), 0, kMaxQuality);
            break;
        case Inner:
            f.inner = in.ToBoolean(v);
            break;
        case Knockout:
            f.knockout = in.ToBoolean(v);
            break;
        case HideObject:
            f.hideObject = in.ToBoolean(v);
            break;
        case TypeField: {
            const std::string type = in.ToString(v)->ToUtf8();
            // The comparison is exact and case-sensitive; any other string selects Full, so there
            // is no failing input.
            f.type = type == "inner"   ? FilterObject::Inner
                     : type == "outer" ? FilterObject::Outer
                                       : FilterObject::Full;
            break;
        }
        case Colors:
            // The colours decide how many stops there are. Going from two to three keeps the first
            // two alphas and ratios and adds a stop with alpha 1 and ratio 0; going from three to
            // two drops the last ones, and adding a colour later does not bring them back.
            f.colors.clear();
            for (const Value& c : ArrayItems(in, v, kMaxStops)) f.colors.push_back(Rgb(in, c));
            FitStops(f);
            break;
        case Alphas:
            f.alphas.clear();
            // At most one alpha per colour is read, so the colours must be set first: on a filter
            // without colours this stores nothing. The constructor lists keep that order.
            for (const Value& a : ArrayItems(in, v, f.colors.size())) {
                const double n = in.ToNumber(a);
                // Rounded, where AlphaOf cuts: 0.5 is held here as 128/255 but as 127/255 in a
                // single alpha property.
                f.alphas.push_back(std::isnan(n) ? 0 : std::round(std::clamp(n, 0.0, 1.0) * 255) / 255);
            }
            FitStops(f);
            break;
        case Ratios:
            f.ratios.clear();
            // Limited by the number of colours as the alphas are; each ratio is a whole number
            // from 0 to 255.
            for (const Value& r : ArrayItems(in, v, f.colors.size()))
                f.ratios.push_back(ClampedInt<int>(in.ToNumber(r), 0, 255));
            FitStops(f);
            break;
        case MatrixX:
            // Changing a side leaves f.matrix as it is. FilterOf brings the cells and the two
            // sides into agreement when it builds the kernel, so scripts may set them in either
            // order.
            f.matrixX = ClampedInt<int>(in.ToNumber(v), 0, kMaxConvolutionSide);
            break;
        case MatrixY:
            f.matrixY = ClampedInt<int>(in.ToNumber(v), 0, kMaxConvolutionSide);
            break;
        case MatrixField: {
            // The colour matrix always has its 20 cells (NaN where the array has none).
            const bool colorMatrix = f.kind == FilterClass::ColorMatrix;
            // A value that is not an array leaves a colour matrix untouched, so a new filter keeps
            // its identity matrix. For a convolution the same value goes on and empties the
            // matrix.
            if (colorMatrix && !(v.IsObject() && v.o->Is(avm1::ObjectKind::Array))) break;
            std::vector<Value> items = ArrayItems(in, v, colorMatrix ? 20 : kMaxCells);
            if (colorMatrix) items.resize(20);
            f.matrix.clear();
            for (const Value& m : items) f.matrix.push_back(in.ToNumber(m));
            break;
        }
        case Divisor:
            // Held as given, so NaN or an infinity reads back; FilterOf puts 1 in its place for
            // drawing.
            f.divisor = in.ToNumber(v);
            break;
        case Bias:
            f.bias = in.ToNumber(v);
            break;
        case PreserveAlpha:
            f.preserveAlpha = in.ToBoolean(v);
            break;
        case ClampField:
            f.clamp = in.ToBoolean(v);
            break;
        case MapBitmap:
            // Any object is accepted and reads back. Whether it really is a bitmap is decided in
            // FilterOf, which leaves the map unset if it is not.
            f.mapBitmap = v.IsObject() ? v : Value();
            break;
        case MapPoint:
            // Only the two numbers are taken from the point, so changing the script's point object
            // afterwards does not move the map.
            f.mapPointX = NumberMember(in, v, "x");
            f.mapPointY = NumberMember(in, v, "y");
            if (std::isnan(f.mapPointX)) f.mapPointX = 0;
            if (std::isnan(f.mapPointY)) f.mapPointY = 0;
            break;
        case ComponentX:
            f.componentX = ClampedInt<int>(in.ToNumber(v));
            break;
        case ComponentY:
            f.componentY = ClampedInt<int>(in.ToNumber(v));
            break;
        case ScaleX:
            f.scaleX = in.ToNumber(v);
            break;
        case ScaleY:
            f.scaleY = in.ToNumber(v);
            break;
        case ModeField: {
            const std::string mode = in.ToString(v)->ToUtf8();
            // As with the type, the match is exact and any unknown string falls back to Wrap.
            f.mode = mode == "clamp"    ? FilterObject::Clamp
                     : mode == "ignore" ? FilterObject::Ignore
                     : mode == "color"  ? FilterObject::Color
                                        : FilterObject::Wrap;
            break;
        }
    }
}

// Builds a new array on each read. A script that changes an element of f.colors changes only its
// copy; it has to assign the whole array back for the filter to take it.
template <class T>
Value NumberArray(Interp& in, const std::vector<T>& items) {
    avm1::ArrayObject* array = in.NewArray();
    for (const T& item : items) array->Push(in, Value(static_cast<double>(item)));
    return array;
}

// The reading side of SetField: it returns the held values, after conversion and limits. Arrays
// and the map point are built anew, while mapBitmap gives back the held object itself.
Value GetField(Interp& in, const FilterObject& f, Field field) {
    switch (field) {
        case Distance:
            return f.distance;
        case Angle:
            return f.angle;
        case ColorField:
            return double(f.color);
        case Alpha:
            return f.alpha;
        case HighlightColor:
            return double(f.highlightColor);
        case HighlightAlpha:
            return f.highlightAlpha;
        case ShadowColor:
            return double(f.shadowColor);
        case ShadowAlpha:
            return f.shadowAlpha;
        case BlurX:
            return f.blurX;
        case BlurY:
            return f.blurY;
        case Strength:
            return f.strength;
        case Quality:
            return f.quality;
        case Inner:
            return f.inner;
        case Knockout:
            return f.knockout;
        case HideObject:
            return f.hideObject;
        case TypeField:
            return in.Intern(f.type == FilterObject::Inner   ? "inner"
                             : f.type == FilterObject::Outer ? "outer"
                                                             : "full");
        case Colors:
            return NumberArray(in, f.colors);
        case Alphas:
            return NumberArray(in, f.alphas);
        case Ratios:
            return NumberArray(in, f.ratios);
        case MatrixX:
            return f.matrixX;
        case MatrixY:
            return f.matrixY;
        case MatrixField:
            return NumberArray(in, f.matrix);
        case Divisor:
            return f.divisor;
        case Bias:
            return f.bias;
        case PreserveAlpha:
            return f.preserveAlpha;
        case ClampField:
            return f.clamp;
        case MapBitmap:
            return f.mapBitmap;
        case MapPoint:
            // A new point each time, so setting x on the returned object leaves the filter as it
            // was.
            return geom::NewPoint(in, f.mapPointX, f.mapPointY);
        case ComponentX:
            return f.componentX;
        case ComponentY:
            return f.componentY;
        case ScaleX:
            return f.scaleX;
        case ScaleY:
            return f.scaleY;
        case ModeField: {
            const char* modes[] = {"wrap", "clamp", "ignore", "color"};
            // Indexed by f.mode, so these names must stay in the order of FilterObject::Mode.
            return in.Intern(modes[f.mode]);
        }
    }
    return {};
}

// One native serves every property of every filter class. InstallFilters gives each function
// object its Field number, which NativeData returns here. On an object that is not a filter, the
// property reads as undefined.
Value Get(Interp& in, Value self, Args) {
    FilterObject* f = AsFilter(self);
    return f ? GetField(in, *f, static_cast<Field>(in.NativeData())) : Value();
}

// On an object that is not a filter the assignment does nothing.
Value Set(Interp& in, Value self, Args args) {
    if (FilterObject* f = AsFilter(self)) SetField(in, *f, static_cast<Field>(in.NativeData()), Arg(args, 0));
    return {};
}

// An allocator is handed just the prototype, so the class is fixed as a template argument. The
// object has its kind and that kind's defaults before Construct runs, and Construct relies on the
// kind to find its argument list.
template <FilterClass K>
avm1::Object* Allocate(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<FilterObject>(proto, K);
}

// The arguments given set their properties in the constructor's order; the rest keep
// their defaults.
Value Construct(Interp& in, Value self, Args args) {
    FilterObject* f = AsFilter(self);
    if (!f) return {};
    const ClassInfo* info = InfoOf(f->kind);
    if (!info) return {};
    // A filter's constructors leave its __constructor__ listed by for..in.
    if (avm1::Property* p = f->Own().Find(in.N().ctor, true)) p->SetFlags(0);
    // Arguments past the list are ignored. One passed explicitly as undefined still counts as
    // given and goes through SetField's conversion instead of keeping the default.
    for (std::size_t i = 0; i < args.size() && i < info->arguments.size(); ++i)
        SetField(in, *f, info->arguments[i], args[i]);
    return {};
}

// Copies member by member into an object with the same prototype and kind, so a member added to
// FilterObject needs a line here or clones will show its default. The number lists become separate
// copies, but mapBitmap refers to the same bitmap object in both filters; NewFilterObject, by
// contrast, copies the bitmap.
Value Clone(Interp& in, Value self, Args) {
    FilterObject* f = AsFilter(self);
    if (!f) return {};
    auto* copy = in.GetHeap().Make<FilterObject>(f->Proto(), f->kind);
    FilterObject& c = *copy;
    c.distance = f->distance;
    c.angle = f->angle;
    c.color = f->color;
    c.highlightColor = f->highlightColor;
    c.shadowColor = f->shadowColor;
    c.alpha = f->alpha;
    c.highlightAlpha = f->highlightAlpha;
    c.shadowAlpha = f->shadowAlpha;
    c.blurX = f->blurX;
    c.blurY = f->blurY;
    c.strength = f->strength;
    c.quality = f->quality;
    c.inner = f->inner;
    c.knockout = f->knockout;
    c.hideObject = f->hideObject;
    c.type = f->type;
    c.colors = f->colors;
    c.alphas = f->alphas;
    c.ratios = f->ratios;
    c.matrixX = f->matrixX;
    c.matrixY = f->matrixY;
    c.matrix = f->matrix;
    c.divisor = f->divisor;
    c.bias = f->bias;
    c.preserveAlpha = f->preserveAlpha;
    c.clamp = f->clamp;
    c.mapBitmap = f->mapBitmap;
    c.mapPointX = f->mapPointX;
    c.mapPointY = f->mapPointY;
    c.componentX = f->componentX;
    c.componentY = f->componentY;
    c.scaleX = f->scaleX;
    c.scaleY = f->scaleY;
    c.mode = f->mode;
    // Has to come after the lists are assigned, because Bytes() counts their capacity and they
    // were still without these contents when Make created the object.
    in.Charge(copy->Bytes());  // the arrays it took on
    return copy;
}

Value ConstructBase(Interp&, Value, Args) {
    return {};
}

// The record's fixed-point forms.
float Fixed16(double v) {
    // Cuts toward zero to steps of 1/65536 and holds the range to 32767 either way. NaN is caught
    // first, since clamping would not remove it.
    if (std::isnan(v)) return 0;
    return static_cast<float>(std::trunc(std::clamp(v, -32767.0, 32767.0) * 65536) / 65536);
}
// Steps of 1/256 with a range of 127 either way, narrower than the 0 to 255 SetField accepts: a
// strength of 200 still reads as 200 on the script's object but becomes 127 in the drawn filter.
float Fixed8(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<float>(std::trunc(std::clamp(v, -127.0, 127.0) * 256) / 256);
}
// Joins the script's separate colour and alpha into one QColor, with alpha as a whole number from
// 0 to 255: 0.5 would give 127.
QColor ColorOf(std::uint32_t rgb, double alpha) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF,
                  ClampedInt<int>(std::trunc(alpha * 255), 0, 255));
}
// Leaves the alpha out; NewFilterObject reads that separately, divided by 255.
std::uint32_t RgbOf(const QColor& c) {
    return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) | std::uint32_t(c.blue());
}
double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

}  // namespace

// Sets only the defaults that depend on the class; the other members keep their common ones. The
// allocator calls this before any constructor argument is applied, so this is what a script sees
// for arguments it leaves out.
FilterObject::FilterObject(avm1::Object* proto, FilterClass k)
    : Object(proto, avm1::ObjectKind::Host), kind(k) {
    switch (kind) {
        case FilterClass::DropShadow:
        case FilterClass::Bevel:
        case FilterClass::GradientGlow:
        case FilterClass::GradientBevel:
            angle = kDefaultAngle;
            break;
        case FilterClass::Glow:
            color = 0xFF0000;
            blurX = blurY = 6;
            strength = 2;
            break;
        case FilterClass::Convolution:
        case FilterClass::DisplacementMap:
            // With alpha 0 the colour of these two filters is fully transparent until a script
            // sets an alpha.
            alpha = 0;
            break;
        case FilterClass::ColorMatrix:
            // Indexes 0, 6, 12 and 18 are the diagonal of four rows of five, so a new colour
            // matrix passes red, green, blue and alpha through unchanged.
            matrix.assign(20, 0);
            for (int i = 0; i < 4; ++i) matrix[i * 6] = 1;
            break;
        default:
            break;
    }
}

void FilterObject::Trace(avm1::Tracer& tracer) const {
    Object::Trace(tracer);
    // The filter may be what keeps the bitmap object alive; left unmarked, it could be collected
    // while mapBitmap still points to it.
    if (mapBitmap.IsObject()) tracer.Mark(mapBitmap.o);
}

std::size_t FilterObject::Bytes() const {
    // Adds this class's own part of the object to the base's figure, then the storage of the
    // lists. Capacity is used rather than size because it is what is actually allocated.
    return Object::Bytes() + sizeof(*this) - sizeof(Object) + colors.capacity() * sizeof(std::uint32_t) +
           alphas.capacity() * sizeof(double) + ratios.capacity() * sizeof(int) +
           matrix.capacity() * sizeof(double);
}

// Null for a value that is no object and for an object of another class, so callers test the
// result instead of checking the value first.
FilterObject* AsFilter(const Value& v) {
    return v.IsObject() ? dynamic_cast<FilterObject*>(v.o) : nullptr;
}

// Turns the script's object into the form that is drawn. The common members are filled for every
// kind, then the switch adds or overrides what the kind needs. NaN and infinities, which the
// script's object may hold, are replaced here. The result is independent of later property changes
// on the object, which is why a script must assign filters again to see them.
std::optional<Filter> FilterOf(const FilterObject& o) {
    Filter f;
    f.blurX = Fixed16(o.blurX);
    f.blurY = Fixed16(o.blurY);
    f.passes = o.quality;
    // 45 degrees is 0.785398 radians, which times 65536 is 51471.85, cut to 51471.
    f.angle = Fixed16(o.angle * std::numbers::pi / 180);
    // Kept beside the cut angle so that reading the filter back gives the script's own number:
    // 51471/65536 radians alone would read as about 44.99925 degrees.
    f.scriptDegrees = o.angle;
    f.distance = Fixed16(o.distance);
    f.strength = Fixed8(o.strength);
    f.knockout = o.knockout;
    // Two flags carry the three types: Inner sets inner, Full sets onTop, Outer sets neither.
    // NewFilterObject undoes this.
    f.inner = o.type == FilterObject::Inner;
    f.onTop = o.type == FilterObject::Full;
    switch (o.kind) {
        case FilterClass::DropShadow:
        case FilterClass::Glow:
            f.kind = o.kind == FilterClass::DropShadow ? FilterKind::DropShadow : FilterKind::Glow;
            f.color = ColorOf(o.color, o.alpha);
            // These two classes have a Boolean inner property instead of a type, so the flags
            // derived from the type above are replaced.
            f.inner = o.inner;
            f.onTop = false;
            f.compositeSource = !o.hideObject;
            break;
        case FilterClass::Blur:
            f.kind = FilterKind::Blur;
            break;
        case FilterClass::Bevel:
            f.kind = FilterKind::Bevel;
            f.color = ColorOf(o.highlightColor, o.highlightAlpha);
            f.shadowColor = ColorOf(o.shadowColor, o.shadowAlpha);
            break;
        case FilterClass::GradientGlow:
        case FilterClass::GradientBevel:
            f.kind =
                o.kind == FilterClass::GradientGlow ? FilterKind::GradientGlow : FilterKind::GradientBevel;
            // The colours set the number of stops; the fallbacks are the same as in FitStops.
            for (std::size_t i = 0; i < o.colors.size(); ++i) {
                f.gradientColors.push_back(ColorOf(o.colors[i], i < o.alphas.size() ? o.alphas[i] : 1));
                f.gradientRatios.push_back(i < o.ratios.size() ? o.ratios[i] : 0);
            }
            break;
        case FilterClass::Convolution: {
            f.kind = FilterKind::Convolution;
            f.matrixX = o.matrixX;
            f.matrixY = o.matrixY;
            // The sides decide the kernel's size, not the script's array. A 3 by 3 filter given
            // five numbers has zeros in its last four cells, numbers past the ninth are ignored,
            // and a side of 0 makes an empty kernel.
            f.kernel.assign(std::size_t(o.matrixX) * o.matrixY, 0);
            for (std::size_t i = 0; i < f.kernel.size() && i < o.matrix.size(); ++i)
                f.kernel[i] = std::isfinite(o.matrix[i]) ? static_cast<float>(o.matrix[i]) : 0;
            f.divisor = std::isfinite(o.divisor) ? static_cast<float>(o.divisor) : 1;
            f.bias = std::isfinite(o.bias) ? static_cast<float>(o.bias) : 0;
            f.defaultColor = ColorOf(o.color, o.alpha);
            f.clamp = o.clamp;
            f.preserveAlpha = o.preserveAlpha;
            break;
        }
        case FilterClass::ColorMatrix:
            f.kind = FilterKind::ColorMatrix;
            // Cells that are NaN, as when the script's array was shorter than 20, are drawn as 0.
            for (std::size_t i = 0; i < 20 && i < o.matrix.size(); ++i)
                f.matrix[i] = std::isfinite(o.matrix[i]) ? static_cast<float>(o.matrix[i]) : 0;
            break;
        case FilterClass::DisplacementMap:
            f.kind = FilterKind::DisplacementMap;
            // The filter takes the bitmap's data without copying the pixels; the copy is made in
            // NewFilterObject. An object that is no bitmap leaves the map unset.
            if (const BitmapDataObject* map = AsBitmapData(o.mapBitmap)) f.map = map->data;
            f.mapPoint = QPoint(ClampedInt<int>(o.mapPointX), ClampedInt<int>(o.mapPointY));
            f.componentX = o.componentX;
            f.componentY = o.componentY;
            f.scaleX = std::isfinite(o.scaleX) ? static_cast<float>(o.scaleX) : 0;
            f.scaleY = std::isfinite(o.scaleY) ? static_cast<float>(o.scaleY) : 0;
            // A plain cast, so FilterObject::Mode and Filter::Outside must number their modes
            // alike. NewFilterObject casts back under the same rule.
            f.outside = static_cast<Filter::Outside>(o.mode);
            f.color = ColorOf(o.color, o.alpha);
            break;
        default:
            // SetDisplayFilters leaves such an object out of the list.
            return std::nullopt;
    }
    return f;
}

// The reverse of FilterOf, used when a script reads a display object's filters. Each call makes a
// new object, so changing it does not touch what is drawn. The members are written directly,
// without SetField, as their values come from a filter and not from a script.
Value NewFilterObject(Interp& in, const Filter& f) {
    FilterClass kind = FilterClass::Blur;
    switch (f.kind) {
        case FilterKind::DropShadow:
            kind = FilterClass::DropShadow;
            break;
        case FilterKind::Blur:
            kind = FilterClass::Blur;
            break;
        case FilterKind::Glow:
            kind = FilterClass::Glow;
            break;
        case FilterKind::Bevel:
            kind = FilterClass::Bevel;
            break;
        case FilterKind::GradientGlow:
            kind = FilterClass::GradientGlow;
            break;
        case FilterKind::GradientBevel:
            kind = FilterClass::GradientBevel;
            break;
        case FilterKind::Convolution:
            kind = FilterClass::Convolution;
            break;
        case FilterKind::ColorMatrix:
            kind = FilterClass::ColorMatrix;
            break;
        case FilterKind::DisplacementMap:
            kind = FilterClass::DisplacementMap;
            break;
    }
    const Value made = NewInstance(in, InfoOf(kind)->name, {});
    FilterObject* o = AsFilter(made);
    // Creation goes by class name, so what comes back is checked before its members are filled;
    // anything else is returned as it is.
    if (!o) return made;
    o->blurX = f.blurX;
    o->blurY = f.blurY;
    o->quality = f.passes;
    // NaN in scriptDegrees means there is no script number to return, so the angle is worked out
    // from the radians. An angle a script set to NaN takes the same path and reads back as 0.
    o->angle = std::isnan(f.scriptDegrees) ? Degrees(f.angle) : f.scriptDegrees;
    o->distance = f.distance;
    o->strength = f.strength;
    o->knockout = f.knockout;
    o->inner = f.inner;
    o->hideObject = !f.compositeSource;
    // onTop is tested first because it alone marks Full; inner then separates the other two.
    o->type = f.onTop ? FilterObject::Full : f.inner ? FilterObject::Inner : FilterObject::Outer;
    switch (kind) {
        case FilterClass::DropShadow:
        case FilterClass::Glow:
            o->color = RgbOf(f.color);
            o->alpha = f.color.alpha() / 255.0;
            break;
        case FilterClass::Bevel:
            o->highlightColor = RgbOf(f.color);
            o->highlightAlpha = f.color.alpha() / 255.0;
            o->shadowColor = RgbOf(f.shadowColor);
            o->shadowAlpha = f.shadowColor.alpha() / 255.0;
            break;
        case FilterClass::GradientGlow:
        case FilterClass::GradientBevel:
            o->colors.clear();
            o->alphas.clear();
            for (const QColor& c : f.gradientColors) {
                o->colors.push_back(RgbOf(c));
                o->alphas.push_back(c.alpha() / 255.0);
            }
            o->ratios = f.gradientRatios;
            // Keeps the three lists equal in length even if the filter holds fewer or more ratios
            // than colours.
            FitStops(*o);
            break;
        case FilterClass::Convolution:
            o->matrixX = f.matrixX;
            o->matrixY = f.matrixY;
            // Takes the kernel's length, so a 3 by 3 filter assigned with five numbers reads back
            // with nine, the last four being 0.
            o->matrix.assign(f.kernel.begin(), f.kernel.end());
            o->divisor = f.divisor;
            o->bias = f.bias;
            o->color = RgbOf(f.defaultColor);
            o->alpha = f.defaultColor.alpha() / 255.0;
            o->clamp = f.clamp;
            o->preserveAlpha = f.preserveAlpha;
            break;
        case FilterClass::ColorMatrix:
            o->matrix.assign(std::begin(f.matrix), std::end(f.matrix));
            break;
        case FilterClass::DisplacementMap:
            // A copy of the map, as the filters read back are copies.
            if (f.map && !f.map->Disposed())
                o->mapBitmap = NewBitmapData(in, std::make_shared<BitmapData>(*f.map));
            o->mapPointX = f.mapPoint.x();
            o->mapPointY = f.mapPoint.y();
            o->componentX = f.componentX;
            o->componentY = f.componentY;
            o->scaleX = f.scaleX;
            o->scaleY = f.scaleY;
            o->mode = static_cast<FilterObject::Mode>(f.outside);
            o->color = RgbOf(f.color);
            o->alpha = f.color.alpha() / 255.0;
            break;
        default:
            break;
    }
    return made;
}

// Creates the base class first, because each filter prototype is then linked to it and copies its
// constructor reference.
void InstallFilters(Interp& in) {
    avm1::Object* package = Package(in, "filters");
    avm1::Object* base = PackageClass(in, package, "BitmapFilter", ConstructBase);
    // Defined once on the base and inherited by the nine classes; Clone takes the prototype and
    // kind from the object it is called on.
    ListedMethod(in, base, "clone", Clone);
    for (const ClassInfo& c : Classes()) {
        avm1::Allocator allocate = nullptr;
        switch (c.kind) {
            case FilterClass::DropShadow:
                allocate = Allocate<FilterClass::DropShadow>;
                break;
            case FilterClass::Blur:
                allocate = Allocate<FilterClass::Blur>;
                break;
            case FilterClass::Glow:
                allocate = Allocate<FilterClass::Glow>;
                break;
            case FilterClass::Bevel:
                allocate = Allocate<FilterClass::Bevel>;
                break;
            case FilterClass::GradientGlow:
                allocate = Allocate<FilterClass::GradientGlow>;
                break;
            case FilterClass::GradientBevel:
                allocate = Allocate<FilterClass::GradientBevel>;
                break;
            case FilterClass::Convolution:
                allocate = Allocate<FilterClass::Convolution>;
                break;
            case FilterClass::ColorMatrix:
                allocate = Allocate<FilterClass::ColorMatrix>;
                break;
            default:
                // DisplacementMap comes through the default, so a class added to Classes() needs
                // its own case here or its objects would be made as displacement maps.
                allocate = Allocate<FilterClass::DisplacementMap>;
                break;
        }
        // Each prototype is made as `new BitmapFilter()` makes an object: __constructor__
        // names BitmapFilter and no constructor of its own.
        avm1::Object* proto = PackageClass(in, package, c.name, Construct, allocate);
        proto->SetProto(base);
        // With its own entry removed, looking up constructor on the prototype goes on to the base
        // it was just linked to.
        if (avm1::Property* p = proto->Own().Find(in.N().constructor, true)) proto->Own().Remove(*p);
        in.DefineOwn(proto, in.N().ctor, in.GetMember(avm1::Value(base), in.N().constructor),
                     avm1::property::kDontEnum);
        // Defined in the order of the listed row, with flags of 0 so that for..in shows them. The
        // field number passed to NewNative is what Get and Set read back as NativeData.
        for (Field field : c.listed)
            avm1::DefineAccessor(in, proto, in.Intern(kFieldNames[field]), in.NewNative(Get, field),
                                 in.NewNative(Set, field), 0);
    }
}

}  // namespace swfplayer::script
