// flash.display.BitmapData: the class, its size and pixels, clone, dispose and loadBitmap;
// the other methods are in BitmapDataMethods.cpp and BitmapDataDrawing.cpp.
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/bitmap/BitmapDataObject.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// The prototype is looked up through the globals at each call, so a class replaced by a script
// takes effect. Without a usable one the plain object prototype serves.
avm1::Object* ProtoOf(Interp& in) {
    const Value c = FindGlobal(in, "flash.display.BitmapData");
    const Value p = c.IsObject() ? in.GetMember(c, in.N().prototype) : Value();
    return p.IsObject() ? p.o : in.protos.object;
}

// The object starts without pixels. Until Construct or NewBitmapData gives it data, its members
// answer undefined.
avm1::Object* Allocate(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<BitmapDataObject>(proto);
}

// A new bitmap's pixel against a plain one, filled or copied: the memory is fresh from the
// system now and then (the largest bitmaps are mapped a page at a time).
constexpr double kNewWeight = 8;
// A clone's copy, made on its first write into memory fresh from the system, and let go with
// the clone (measured on the largest bitmaps, written once each).
constexpr double kCloneWeight = 24;

// A number as a whole pixel count or coordinate (NaN is 0).
int Whole(Interp& in, const Value& v) {
    return in.ToInt32(v);
}

Value Construct(Interp& in, Value self, Args args) {
    BitmapDataObject* b = AsBitmapData(self);
    if (!b) return {};
    // Fractions are dropped before the size is checked: 10.9 gives 10, and 0.5 gives 0.
    const double w = std::trunc(in.ToNumber(Arg(args, 0))), h = std::trunc(in.ToNumber(Arg(args, 1)));
    const bool transparent = args.size() > 2 ? in.ToBoolean(args[2]) : true;
    // Without a fill the bitmap is opaque white, also when it is transparent.
    const std::uint32_t fill = args.size() > 3 ? in.ToUint32(args[3]) : 0xFFFFFFFFu;
    // Checked while the sides are still doubles, since converting one outside the range of int
    // would be undefined.
    if (!BitmapData::ValidSize(w, h)) {
        in.Log("BitmapData of " + in.ToString(Value(w))->ToUtf8() + " x " + in.ToString(Value(h))->ToUtf8() +
               " pixels refused: a side must be 1 to 2880 pixels");
        // new gives undefined then, as in Flash.
        return Value::Null();
    }
    // Counted before the pixels are made, so the cost is charged ahead of the work.
    const PixelWork work(in, PixelUnits(w * h, kNewWeight));
    b->data = std::make_shared<BitmapData>(int(w), int(h), transparent, fill);
    in.Charge(b->data->Bytes());
    return self;
}

// The members of an invalid bitmap are undefined, those of a disposed one -1.
template <class F>
Value Live(const Value& self, F&& f) {
    BitmapDataObject* b = AsBitmapData(self);
    // No data means the bitmap was refused or not constructed; a disposed one still has its data
    // object, which is how the two answers are told apart.
    if (!b || !b->data) return {};
    if (b->data->Disposed()) return Value(-1);
    return f(*b->data);
}

Value GetWidth(Interp&, Value self, Args) {
    return Live(self, [](BitmapData& d) { return Value(d.Width()); });
}

Value GetHeight(Interp&, Value self, Args) {
    return Live(self, [](BitmapData& d) { return Value(d.Height()); });
}

Value GetTransparent(Interp&, Value self, Args) {
    return Live(self, [](BitmapData& d) { return Value(d.Transparent()); });
}

// A rectangle made by constructor (flash.geom.Rectangle as the globals held it), or a plain
// object with its four members when that is no object.
Value RectangleBy(Interp& in, const Value& constructor, const QRect& r) {
    // The order serves both ways below: as the constructor's arguments and, index by index, as the
    // values of the four named members.
    const Value args[] = {Value(r.x()), Value(r.y()), Value(r.width()), Value(r.height())};
    if (constructor.IsObject()) return in.Construct(constructor, args);
    avm1::Object* o = in.NewObject(in.protos.object);
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) in.SetMember(Value(o), in.Intern(names[i]), args[i]);
    return Value(o);
}

// Made by flash.geom.Rectangle as the globals hold it now; -1 when that is no function.
Value GetRectangle(Interp& in, Value self, Args) {
    return Live(self, [&](BitmapData& d) {
        const Value rectangle = FindGlobal(in, "flash.geom.Rectangle");
        // Stricter than RectangleBy, so its fallback to a plain object is not reached from this
        // getter.
        if (!rectangle.IsObject() || !rectangle.o->Is(avm1::ObjectKind::Function)) return Value(-1);
        return RectangleBy(in, rectangle, d.Rect());
    });
}

Value GetPixel(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 2, answer);
    if (!d) return answer;
    // The alpha is masked off: a pixel of 0x80FF0000 reads as 0xFF0000, which is 16711680.
    return Value(double(d->Get32(Whole(in, args[0]), Whole(in, args[1])) & 0xFFFFFF));
}

Value GetPixel32(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 2, answer);
    if (!d) return answer;
    // Signed, unlike getPixel: opaque red, 0xFFFF0000, reads as -65536 and opaque white as -1.
    return Value(double(std::int32_t(d->Get32(Whole(in, args[0]), Whole(in, args[1])))));
}

Value SetPixel(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 3, answer);
    if (!d) return answer;
    const int x = Whole(in, args[0]), y = Whole(in, args[1]);
    const std::uint32_t rgb = in.ToUint32(args[2]) & 0xFFFFFF;
    // The pixel's own alpha stays and that of the given colour is ignored: 0x80112233 set to
    // 0xFF0000 becomes 0x80FF0000. A point outside the bitmap changes nothing, and the answer is
    // still 0.
    if (d->Rect().contains(x, y)) d->Set32(x, y, (d->Get32(x, y) & 0xFF000000u) | rgb);
    return Value(0);
}

Value SetPixel32(Interp& in, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 3, answer);
    if (!d) return answer;
    // Takes the whole value, alpha included, so -1 is opaque white.
    d->Set32(Whole(in, args[0]), Whole(in, args[1]), in.ToUint32(args[2]));
    return Value(0);
}

Value Clone(Interp& in, Value self, Args) {
    BitmapDataObject* b = AsBitmapData(self);
    if (!b || !b->data) return {};
    if (b->data->Disposed()) return Value(-1);
    // The copy is made when either is first written to: paid here.
    const PixelWork work(in, PixelUnits(Area(b->data->Rect()), kCloneWeight));
    // The clone gets a BitmapData of its own, so disposing of one leaves the other's data object
    // alone.
    return NewBitmapData(in, std::make_shared<BitmapData>(*b->data));
}

Value Dispose(Interp&, Value self, Args args) {
    Value answer;
    BitmapData* d = Acting(self, args, 0, answer);
    if (!d) return answer;
    // The data object stays attached after this, so later calls find it disposed and answer -1
    // rather than undefined. A second dispose gives -1 too.
    d->Dispose();
    return {};
}

// BitmapData.loadBitmap(name): a bitmap the movie exports under that name.
Value LoadBitmap(Interp& in, Value, Args args) {
    const std::string name = in.ToString(Arg(args, 0))->ToUtf8();
    RuntimeHost& host = HostOf(in);
    avm1::Object* target = in.CurrentTarget();
    DisplayObject* d = target ? host.DisplayOf(target) : nullptr;
    // The name is looked up in the movie of the clip the script is running for; when there is
    // none, in that of level 0.
    const Runtime* runtime = d ? &d->runtime : host.LevelRuntime(0);
    if (!runtime) return {};
    const Movie& movie = runtime->GetMovie();
    const auto it = movie.exports.find(name);
    const Character* c = it == movie.exports.end() ? nullptr : movie.Find(it->second);
    // The kind must be tested before the static_cast below, since an exported name can stand for
    // other characters as well.
    if (!c || c->kind != CharacterKind::Bitmap) return {};
    const auto& bitmap = static_cast<const BitmapCharacter&>(*c);
    const QImage& picture = bitmap.Image();
    if (picture.isNull() || !BitmapData::ValidSize(picture.width(), picture.height())) {
        in.Log("loadBitmap: the bitmap \"" + name + "\" could not be made");
        return {};
    }
    // Multiplied as doubles, so a large picture cannot overflow an int.
    const PixelWork work(in, PixelUnits(double(picture.width()) * picture.height(), kNewWeight));
    return NewBitmapData(in, std::make_shared<BitmapData>(picture, !bitmap.opaque));
}

// The null setter leaves the property read-only; the flags keep it out of for..in and from being
// deleted.
void Accessor(Interp& in, avm1::Object* proto, const char* name, avm1::NativeFn getter) {
    avm1::DefineAccessor(in, proto, in.Intern(name), in.NewNative(getter), nullptr,
                         avm1::property::kDontEnum | avm1::property::kDontDelete);
}

}  // namespace

// Turns weighted pixels into units of work, sixteen to a unit, with one added so that even an
// empty area costs something. A new bitmap of 100 x 100 at weight 8 costs 10000 * 8 / 16 + 1 =
// 5001 units. The cap keeps the conversion to an integer defined for huge values.
std::uint64_t PixelUnits(double pixels, double weight) {
    // Past any budget long before a double loses whole units.
    const double units = std::max(0.0, pixels) * weight / 16 + 1;
    return units < 1e18 ? static_cast<std::uint64_t>(units) : std::uint64_t(1e18);
}

BitmapDataObject* AsBitmapData(const Value& v) {
    // The kind is compared first, so the dynamic_cast runs for host objects alone; other values
    // give null.
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Host) ? dynamic_cast<BitmapDataObject*>(v.o) : nullptr;
}

// The common check of the methods: null means return answer at once, undefined for something that
// is no constructed bitmap, -1 for a disposed one or too few arguments. On success answer is left
// at -1, and generateFilterRect returns that when its first argument is no object. The pointer
// belongs to the object and must not outlive its data.
BitmapData* Acting(const Value& self, Args args, std::size_t least, Value& answer) {
    BitmapDataObject* b = AsBitmapData(self);
    answer = Value();
    if (!b || !b->data) return nullptr;
    answer = Value(-1);
    if (b->data->Disposed() || args.size() < least) return nullptr;
    return b->data.get();
}

// Null covers disposed bitmaps, unconstructed ones and other values alike. A caller that must tell
// them apart asks AsBitmapData too, as draw does to answer -3 for a dead source.
BitmapData* LivePixels(const Value& v) {
    BitmapDataObject* b = AsBitmapData(v);
    return b && b->data && !b->data->Disposed() ? b->data.get() : nullptr;
}

// Wraps pixels that already exist, without running Construct, which would make and fill new ones.
// The constructor member is therefore set here by hand, hidden from enumeration.
Value NewBitmapData(Interp& in, std::shared_ptr<BitmapData> data) {
    auto* b = static_cast<BitmapDataObject*>(Allocate(in, ProtoOf(in)));
    const Value c = FindGlobal(in, "flash.display.BitmapData");
    if (c.IsObject()) in.DefineOwn(b, in.N().ctor, c, avm1::property::kDontEnum);
    // Has to come before the move below, which leaves data null.
    in.Charge(data->Bytes());
    b->data = std::move(data);
    return Value(static_cast<avm1::Object*>(b));
}

// Walks the path one name at a time from the global object: "flash.geom.Rectangle" reads flash,
// then geom, then Rectangle. A step through something that is no object gives undefined; the last
// value is returned whatever it is, so callers check it.
Value FindGlobal(Interp& in, const char* dotted) {
    Value at(in.Global());
    std::string_view rest(dotted);
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string_view name = rest.substr(0, dot);
        if (!at.IsObject()) return {};
        at = in.GetMember(at, in.Intern(name));
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    return at;
}

// False leaves out as it was, which draw takes to mean that no clip rectangle was given.
bool ReadRect(Interp& in, const Value& v, QRect& out) {
    if (!v.IsObject()) return false;
    auto member = [&](const char* name) { return in.ToInt32(in.GetMember(v, in.Intern(name))); };
    out = QRect(member("x"), member("y"), member("width"), member("height"));
    return true;
}

QPoint ReadPoint(Interp& in, const Value& v) {
    // A value that is no object stands for the point 0, 0.
    if (!v.IsObject()) return {};
    return QPoint(in.ToInt32(in.GetMember(v, in.Intern("x"))), in.ToInt32(in.GetMember(v, in.Intern("y"))));
}

// When it returns false, out keeps what the caller put in it. draw relies on this and ignores the
// result, drawing with its default transform.
bool ReadColorTransform(Interp& in, const Value& v, ColorTransform& out) {
    // Flash takes only its own class's objects.
    const Value c = FindGlobal(in, "flash.geom.ColorTransform");
    if (!v.IsObject() || !c.IsObject() || !in.InstanceOf(v, c)) return false;
    auto member = [&](const char* name) {
        return static_cast<float>(in.ToNumber(in.GetMember(v, in.Intern(name))));
    };
    out.rm = member("redMultiplier");
    out.gm = member("greenMultiplier");
    out.bm = member("blueMultiplier");
    out.am = member("alphaMultiplier");
    out.ra = member("redOffset");
    out.ga = member("greenOffset");
    out.ba = member("blueOffset");
    out.aa = member("alphaOffset");
    // Members that are no numbers count as 0, the multipliers included, so a spoiled redMultiplier
    // removes the red instead of leaving it unchanged.
    for (float* f : {&out.rm, &out.gm, &out.bm, &out.am, &out.ra, &out.ga, &out.ba, &out.aa})
        if (std::isnan(*f)) *f = 0;
    return true;
}

QTransform ReadMatrix(Interp& in, const Value& v) {
    // No object gives the identity, but an object without the members gives zeros, which collapses
    // the drawing to a point.
    if (!v.IsObject()) return {};
    auto member = [&](const char* name) {
        const double d = in.ToNumber(in.GetMember(v, in.Intern(name)));
        return std::isfinite(d) ? d : 0.0;
    };
    return QTransform(member("a"), member("b"), member("c"), member("d"), member("tx"), member("ty"));
}

// Unlike the rectangle getter, this gives a plain object when the globals hold no object as the
// class.
Value MakeRectangle(Interp& in, const QRect& r) {
    return RectangleBy(in, FindGlobal(in, "flash.geom.Rectangle"), r);
}

void InstallBitmapData(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "display"), "BitmapData", Construct, Allocate);
    avm1::Object* c = HostOf(in).classes["BitmapData"];
    // loadBitmap goes on the class itself, as it is called without a bitmap; the members below go
    // on the prototype that the bitmaps share.
    Method(in, c, "loadBitmap", LoadBitmap);
    Accessor(in, proto, "width", GetWidth);
    Accessor(in, proto, "height", GetHeight);
    Accessor(in, proto, "rectangle", GetRectangle);
    Accessor(in, proto, "transparent", GetTransparent);
    Method(in, proto, "getPixel", GetPixel);
    Method(in, proto, "getPixel32", GetPixel32);
    Method(in, proto, "setPixel", SetPixel);
    Method(in, proto, "setPixel32", SetPixel32);
    Method(in, proto, "clone", Clone);
    Method(in, proto, "dispose", Dispose);
    // The remaining methods are added to the same prototype, so it must exist by now.
    InstallBitmapDataMethods(in, proto);
    InstallBitmapDataDrawing(in, proto);
}

}  // namespace swfplayer::script
