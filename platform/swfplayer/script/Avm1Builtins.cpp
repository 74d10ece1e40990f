// Movie-clip properties and the built-in objects: Object, Function, Array, String, Number,
// Boolean, Math, MovieClip, Sound, Key, Mouse and the global functions.
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/Utf8.h"
#include "platform/swfplayer/script/Avm1.h"
#include "platform/NumberCast.h"
#include "platform/swfplayer/render/Renderer.h"

namespace swfplayer::avm1 {

// Reads and writes display object properties by number, and fills the global object with the
// classes and functions a script can call. InstallBuiltins builds the prototypes first, then hangs
// native lambdas on them through small local installers; the lambdas run later, when a script
// calls them, and reach state through the Interpreter they are given. Positions are held in twips,
// 20 to the pixel, and converted where scripts read or write them. Array methods report their work
// and growth to the interpreter, and throw ScriptAbort when a result would pass a limit. Outside
// effects such as links, volume and the cursor go through host callbacks that may be unset.
std::string NumberToString(double n);

namespace {

// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr double kDeg = 180 / 3.14159265358979323846;
// The most arguments an array passes to a function.
constexpr std::uint32_t kMaxArguments = 10000;

// Maps the object's own coordinates to those outside the root. Qt applies the left factor first,
// so the object's matrix comes first and its ancestors' follow outwards; swapping the factors
// would move children wrongly under a scaled or turned parent.
QTransform WorldOf(const DisplayObject* d) {
    QTransform t;
    for (; d; d = d->parent) t = t * d->matrix;
    return t;
}

// A missing argument reads as NaN, which callers test for or let run through the arithmetic.
double Arg(Interpreter& in, std::vector<Value>& a, std::size_t i) {
    return i < a.size() ? in.ToNumber(a[i]) : NAN;
}

std::string SArg(Interpreter& in, std::vector<Value>& a, std::size_t i) {
    return i < a.size() ? in.ToString(a[i]) : std::string();
}

// Gives the sprite behind a script object, or null. The display object is reached through a second
// pointer that can read null while the script still holds its object, so callers must handle null.
// The type test has to come before the cast, as other display objects are not Clips.
Clip* SelfClip(Object* self) {
    if (!self || self->kind != Object::Clip) return nullptr;
    DisplayObject* d = *self->clip;
    return d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
}

// Decodes to wide characters so that the string methods count characters and not UTF-8 bytes. The
// length of a boxed string is reported as work first, since each call decodes the whole string
// again.
std::wstring SelfString(Interpreter& in, Object* self) {
    if (!self) return {};
    if (self->kind == Object::Boxed) in.Work(self->boxed.s.size());
    return utf8::Decode(in.ToString(self->kind == Object::Boxed ? self->boxed : Value(self)));
}

// Leaves out the translation, so moving an object does not discard the scales a script set. Exact
// comparison is enough because the linear part is copied, not recomputed, when only the position
// changes.
bool SameLinearPart(const QTransform& a, const QTransform& b) {
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22();
}

// The scales and rotation a script set while the matrix they made stands, else the matrix's.
DisplayObject::ScriptScale ScaleOf(const DisplayObject& d) {
    const QTransform& m = d.matrix;
    // The matrix alone cannot give back what was set: an xscale of -100 would read as 100 with a
    // half turn, and an xscale of 0 would lose the rotation. Any other change to the linear part
    // makes the stored values stale, and they are then ignored.
    if (d.scriptScale && SameLinearPart(d.scriptScale->made, m)) return *d.scriptScale;
    // Takes the angle of each axis on its own. In a plain rotation the two agree and the skew is
    // 0; in a mirrored placement they differ by half a turn. The skew stays in radians while the
    // rotation is returned in degrees.
    const double xTurn = std::atan2(m.m12(), m.m11()), yTurn = std::atan2(-m.m21(), m.m22());
    return {m, std::hypot(m.m11(), m.m12()) * 100, std::hypot(m.m21(), m.m22()) * 100, xTurn * kDeg,
            yTurn - xTurn};
}

// Builds the matrix from scales and rotation, keeping its translation and the skew of the
// y axis (a mirrored placement stays mirrored), and keeps the values as set.
void SetScale(DisplayObject& d, DisplayObject::ScriptScale s) {
    // The reverse of ScaleOf: each axis is a unit vector at its own angle times its scale. An
    // xscale of 200 at rotation 90 gives m11 near 0 and m12 of 2.
    const double xTurn = s.rotation / kDeg, yTurn = xTurn + s.skew;
    d.matrix = QTransform(s.xscale / 100 * std::cos(xTurn), s.xscale / 100 * std::sin(xTurn),
                          -s.yscale / 100 * std::sin(yTurn), s.yscale / 100 * std::cos(yTurn), d.matrix.dx(),
                          d.matrix.dy());
    // Records the finished matrix beside the values, as ScaleOf trusts them just as long as the
    // linear part still equals this copy.
    s.made = d.matrix;
    d.scriptScale = s;
}

// Pixels to whole twips, cut toward zero as the format stores positions.
double Twips(double pixels) {
    // The clamp keeps the result in the range of a signed 32-bit integer. 1.23 pixels make 24.6
    // and are stored as 24; -1.23 gives -24.
    return std::trunc(std::clamp(pixels * 20, -2147483648.0, 2147483647.0));
}

}  // namespace

// Answers a property by its number, in script units: pixels, percent and degrees. The object must
// not be null; an unknown number gives undefined.
Value Interpreter::GetProperty(DisplayObject* d, int index) {
    const QTransform& m = d->matrix;
    switch (index) {
        case 0:
            return m.dx() / 20;
        case 1:
            return m.dy() / 20;
        case 2:
            return ScaleOf(*d).xscale;
        case 3:
            return ScaleOf(*d).yscale;
        case 4:
            // Frames are held from 0 and shown to scripts from 1. Objects that are not sprites
            // count as having a single frame.
            return d->type == ObjectType::Sprite ? static_cast<Clip*>(d)->frame + 1.0 : 1.0;
        case 5:
        case 12:
            return d->type == ObjectType::Sprite ? static_cast<double>(static_cast<Clip*>(d)->FrameCount())
                                                 : 1.0;
        case 6:
            return d->color.am * 100;
        case 7:
            // Movies before version 5 get the number 1 or 0 in place of a boolean.
            return version_ >= 5 ? Value(d->visible) : Value(d->visible ? 1 : 0);
        case 8:
        // Measured with the object's own matrix but not its parents', so the size is in the
        // parent's coordinates. For a turned object it is that of the upright box around it.
        case 9: {
            Renderer r;
            const QRectF box = r.Bounds(*d, d->matrix);
            return (index == 8 ? box.width() : box.height()) / 20;
        }
        case 10:
            return ScaleOf(*d).rotation;
        // Builds the path from the object outwards, putting each name in front. The root has no
        // parent and adds no name, so clip b inside clip a on the root gives "/a/b" and the root
        // itself "/".
        case 11: {
            std::string path;
            for (const DisplayObject* p = d; p && p->parent; p = p->parent) path = "/" + p->name + path;
            return path.empty() ? std::string("/") : path;
        }
        case 13:
            return d->name;
        case 14:
            return std::string();
        case 15:
            return std::string();
        case 16:
            return 1.0;
        case 17:
            return 1.0;
        case 18:
            return 5.0;
        case 19:
            return std::string("HIGH");
        case 20:
        // Takes the mouse back through the inverse of the world matrix, into the object's own
        // coordinates, then rounds to whole pixels. Qt returns the identity for a matrix with no
        // inverse, such as that of an object scaled to 0, and the mouse position is then used as
        // it stands.
        case 21: {
            bool ok = false;
            const QTransform inverse = WorldOf(d).inverted(&ok);
            const QPointF p = inverse.map(QPointF(mouseX, mouseY));
            return std::round((index == 20 ? p.x() : p.y()) / 20);
        }
        default:
            return {};
    }
}

// Writes a property by its number. Numbers without a case here, such as the current frame (4) or
// the path (11), are ignored.
void Interpreter::SetProperty(DisplayObject* d, int index, const Value& v) {
    const double n = ToNumber(v);
    QTransform& m = d->matrix;
    // A value that is not a number changes nothing, which keeps NaN out of the matrix. Visibility
    // (7) and the name (13) are exempt as they read v itself and not n.
    if (std::isnan(n) && index != 7 && index != 13) return;
    // Taken before the change, so that setting one of xscale, yscale and rotation carries the
    // other two over as the script last set them.
    DisplayObject::ScriptScale scale = ScaleOf(*d);
    switch (index) {
        case 0:
            // Copies the linear part unchanged, so values kept by SetScale remain valid after a
            // move.
            m = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), Twips(n), m.dy());
            break;
        case 1:
            m = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), Twips(n));
            break;
        case 2:
            scale.xscale = n;
            SetScale(*d, scale);
            break;
        case 3:
            scale.yscale = n;
            SetScale(*d, scale);
            break;
        // 50 becomes 128 steps, a multiplier of 0.5. 33 becomes 84.48, is cut to 84 and reads back
        // as 32.8125. The clamp is the range of a signed 16-bit integer.
        case 6:
            // The colour transform holds its multipliers in 1/256 steps.
            d->color.am = static_cast<float>(std::trunc(std::clamp(n * 2.56, -32768.0, 32767.0)) / 256);
            break;
        case 7:
            d->visible = ToBoolean(v);
            break;
        case 8:
        case 9: {
            Renderer r;
            const QRectF box = r.Bounds(*d, d->matrix);
            const double size = index == 8 ? box.width() : box.height();
            // Scales by wanted size over present size: a box 1000 twips wide set to 75 pixels
            // gives 1500 / 1000, so an xscale of 100 becomes 150. An empty box has no such ratio
            // and would divide by zero.
            if (size > 0) {
                (index == 8 ? scale.xscale : scale.yscale) *= n * 20 / size;
                SetScale(*d, scale);
            }
            break;
        }
        case 10: {
            // fmod keeps the sign, so one correction either way is enough: 270 becomes -90, and
            // -190 becomes 170.
            double degrees = std::fmod(n, 360);  // kept within -180 to 180, as players read it back
            if (degrees > 180) degrees -= 360;
            if (degrees < -180) degrees += 360;
            scale.rotation = degrees;
            SetScale(*d, scale);
            break;
        }
        case 13:
            d->name = ToString(v);
            break;
        default:
            break;
    }
}

// Creates the global object and the objects reachable from it. The order matters: objectProto is
// the parent handed to functionProto, and a prototype must exist before ctor links a constructor
// to it.
void Interpreter::InstallBuiltins() {
    objectProto = NewObject(Object::Plain, nullptr);
    // The end of the prototype chain: a parent here could make a member lookup run in a circle.
    objectProto->proto = nullptr;
    functionProto = NewObject(Object::Plain, objectProto);
    global = NewObject();
    // The installers may hold references to locals because they run just during this call. The
    // natives they store are called after it has returned, so those capture by value.
    auto method = [&](Object* o, const char* name, Native f) { o->Set(Key(name), NewNative(std::move(f))); };
    // Links constructor and prototype to each other and publishes the constructor as a global. The
    // constructor is returned so that functions can be set on it directly, as fromCharCode is on
    // String.
    auto ctor = [&](const char* name, Object* proto, Native f) {
        Object* c = NewNative(std::move(f));
        c->Set("prototype", proto);
        proto->Set(Key("constructor"), c);
        global->Set(Key(name), c);
        return c;
    };

    // Object and Function
    method(objectProto, "toString", [](Interpreter&, Object* self, std::vector<Value>&) -> Value {
        return std::string(self && self->kind == Object::Clip ? "" : "[object Object]");
    });
    // The name goes through Key, as it does when method stores a member, so that both sides
    // compare the same form.
    method(objectProto, "hasOwnProperty", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        return self && self->Find(in.Key(SArg(in, a, 0))) != nullptr;
    });
    method(objectProto, "addProperty",
           [](Interpreter&, Object*, std::vector<Value>&) -> Value { return false; });
    method(objectProto, "watch", [](Interpreter&, Object*, std::vector<Value>&) -> Value { return false; });
    // An object passed in comes back as it is, not copied. Otherwise the result is self, or a new
    // object when there is no self.
    ctor("Object", objectProto, [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        if (!a.empty() && a[0].type == Value::ObjectRef) return a[0];
        return self ? Value(self) : Value(in.NewObject());
    });
    ctor("Function", functionProto, [](Interpreter&, Object*, std::vector<Value>&) -> Value { return {}; });
    // Here self is the function to run. The first argument becomes its this, or null if it is not
    // an object, and the others move down by one place.
    method(functionProto, "call", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        Object* thisArg = !a.empty() && a[0].type == Value::ObjectRef ? a[0].o : nullptr;
        std::vector<Value> rest(a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
        return in.Call(self, thisArg, std::move(rest), nullptr);
    });
    method(functionProto, "apply", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        Object* thisArg = !a.empty() && a[0].type == Value::ObjectRef ? a[0].o : nullptr;
        std::vector<Value> rest;
        // A second argument that is not an array leaves the function without arguments.
        if (a.size() > 1 && a[1].type == Value::ObjectRef && a[1].o->kind == Object::Array) {
            const ArrayElements& e = a[1].o->elements;
            // Tested on the length before resize: an array made from a length alone stores
            // nothing, yet would make resize allocate a value for each index.
            if (e.Length() > kMaxArguments) throw ScriptAbort{"too many arguments"};
            // Gaps stay undefined because resize fills the places first and ForEach then writes
            // the stored elements over them.
            rest.resize(e.Length());
            e.ForEach([&rest](std::uint32_t i, const Value& v) { rest[i] = v; });
            in.WorkOnElements(rest.size());
        }
        return in.Call(self, thisArg, std::move(rest), nullptr);
    });

    // Array
    arrayProto = NewObject();
    // A single number is a length and anything else is a list of elements: Array(3) has length 3
    // with nothing stored, while Array("3") holds one string.
    ctor("Array", arrayProto, [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        if (a.size() == 1 && a[0].type == Value::Number) {
            // A length only: no storage.
            const double n = a[0].n;
            ArrayElements none;
            // A negative, fractional, NaN or too large length leaves the array empty.
            if (n >= 0 && n <= ArrayElements::kMaxLength && n == std::floor(n))
                none.SetLength(static_cast<std::uint32_t>(n));
            return in.NewArray(std::move(none));
        }
        return in.NewArray(a);
    });
    // Null when self is not an array, which happens when a script puts an array method on another
    // object; the callers test for it.
    auto elems = [](Object* self) -> ArrayElements* {
        return self && self->kind == Object::Array ? &self->elements : nullptr;
    };
    // Elements a method adds count in the scripts' memory, and moving elements costs actions.
    auto grew = [](Interpreter& in, std::size_t before, const ArrayElements& e) {
        // The caller takes before ahead of its change. Just a rise in stored elements is charged,
        // so gaps cost nothing and a fall gives nothing back here.
        if (e.Count() > before) in.Charge((e.Count() - before) * ArrayElements::kElementBytes);
    };
    method(arrayProto, "push", [elems, grew](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        auto* e = elems(self);
        if (!e) return {};
        // Checked for all the arguments together before the first is stored. Set would refuse an
        // index past the limit without an error and the rest would be lost.
        if (std::uint64_t(e->Length()) + a.size() > ArrayElements::kMaxLength)
            throw ScriptAbort{"array too long"};
        const std::size_t before = e->Count();
        // The length is read again for each value, since each Set raises it by one.
        for (Value& v : a) e->Set(e->Length(), v);
        grew(in, before, *e);
        return static_cast<double>(e->Length());
    });
    method(arrayProto, "pop", [elems](Interpreter&, Object* self, std::vector<Value>&) -> Value {
        auto* e = elems(self);
        if (!e || e->Length() == 0) return {};
        // Copied out before SetLength destroys the element. A gap at the end gives undefined and
        // still shortens the array.
        Value v = e->Get(e->Length() - 1);
        e->SetLength(e->Length() - 1);
        return v;
    });
    method(arrayProto, "shift", [elems](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        auto* e = elems(self);
        if (!e || e->Length() == 0) return {};
        // Splice rebuilds all the elements even to remove one, so the cost is their full count,
        // charged before the work is done.
        in.WorkOnElements(e->Count());
        Value v = e->Get(0);
        e->Splice(0, 1, {});
        return v;
    });
    method(arrayProto, "unshift",
           [elems, grew](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
               auto* e = elems(self);
               if (!e) return {};
               in.WorkOnElements(e->Count());
               const std::size_t before = e->Count();
               // Removes nothing and inserts at 0, so the arguments keep their order in front. On
               // failure the array is left as it was.
               if (!e->Splice(0, 0, a)) throw ScriptAbort{"array too long"};
               grew(in, before, *e);
               return static_cast<double>(e->Length());
           });
    method(arrayProto, "join", [elems](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        auto* e = elems(self);
        if (!e) return {};
        return in.Join(*e, a.empty() || a[0].IsUndefined() ? "," : in.ToString(a[0]));
    });
    method(arrayProto, "toString", [](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        return in.ToString(Value(self));
    });
    method(arrayProto, "reverse", [elems](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        if (auto* e = elems(self)) {
            in.WorkOnElements(e->Count());
            e->Reverse();
        }
        return self;
    });
    // Turns a script position into one from 0 to size, counting negatives from the end. With size
    // 5, -2 gives 3, -9 gives 0, 7 gives 5 and 1.5 gives 1. NaN is caught first because converting
    // it to an integer is undefined.
    auto index = [](double i, std::uint32_t size) {
        if (std::isnan(i)) return std::uint32_t(0);
        if (i < 0) i += static_cast<double>(size);
        return static_cast<std::uint32_t>(std::clamp(i, 0.0, static_cast<double>(size)));
    };
    // Both ends lie within the length after index, and a start at or past the end gives an empty
    // array. Without a second argument the copy runs to the end.
    method(arrayProto, "slice",
           [elems, index](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
               auto* e = elems(self);
               if (!e) return {};
               const std::uint32_t from = index(a.empty() ? 0 : in.ToNumber(a[0]), e->Length());
               const std::uint32_t to = a.size() < 2 ? e->Length() : index(in.ToNumber(a[1]), e->Length());
               in.WorkOnElements(e->Count());
               return in.NewArray(e->Slice(from, to));
           });
    // Without a count, everything from the start position on is removed. The removed elements come
    // back as a new array, with gaps kept as gaps.
    method(arrayProto, "splice",
           [elems, index, grew](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
               auto* e = elems(self);
               if (!e || a.empty()) return {};
               const std::uint32_t from = index(in.ToNumber(a[0]), e->Length());
               const std::uint32_t count =
                   a.size() < 2 ? e->Length() - from : index(in.ToNumber(a[1]), e->Length() - from);
               const std::vector<Value> inserted(a.size() > 2 ? a.begin() + 2 : a.end(), a.end());
               in.WorkOnElements(e->Count());
               const std::size_t before = e->Count();
               // Must start empty, as Splice adds to it and does not clear it first.
               ArrayElements removed;
               if (!e->Splice(from, count, inserted, &removed)) throw ScriptAbort{"array too long"};
               grew(in, before, *e);
               return in.NewArray(std::move(removed));
           });
    method(arrayProto, "concat", [elems](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        // Works on a copy, so the array itself is not changed. A self that is not an array
        // contributes nothing.
        ArrayElements out = elems(self) ? *elems(self) : ArrayElements();
        in.WorkOnElements(out.Count());
        for (Value& v : a) {
            // An array argument is opened one level: [1].concat([2, [3]]) has three elements, the
            // last still an array. Append also carries over its gaps.
            if (v.type == Value::ObjectRef && v.o->kind == Object::Array) {
                in.WorkOnElements(v.o->elements.Count());
                if (!out.Append(v.o->elements)) throw ScriptAbort{"array too long"};
            } else {
                // At the limit Set would drop the value silently, so the script is stopped
                // instead.
                if (out.Length() == ArrayElements::kMaxLength) throw ScriptAbort{"array too long"};
                out.Set(out.Length(), v);
            }
        }
        return in.NewArray(std::move(out));
    });
    method(arrayProto, "sort", [elems](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        auto* e = elems(self);
        if (!e) return {};
        // The options are the last argument, if it is a number, and just the bit of value 16 is
        // looked at: 16 and 18 both sort by number. Without it the order is that of text, where
        // "10" comes before "9".
        const bool numeric = !a.empty() && a.back().type == Value::Number && (WrappedInt32(a.back().n) & 16);
        // Sorted as a copy: a value's toString may change the array meanwhile.
        std::vector<Value> values;
        values.reserve(e->Count());
        e->ForEach([&values](std::uint32_t, const Value& v) { values.push_back(v); });
        in.WorkOnElements(values.size());
        // Each comparison costs an action, so a long sort counts against the script. A throw from
        // here leaves the array untouched by the sort, as its elements are replaced after the sort
        // has finished.
        std::stable_sort(values.begin(), values.end(), [&](const Value& x, const Value& y) {
            in.Spend(1);
            if (numeric) return in.ToNumber(x) < in.ToNumber(y);
            return in.ToString(x) < in.ToString(y);
        });
        // Gaps were not copied, so they gather at the end and the length stays as it was.
        e->Arrange(std::move(values));
        return self;
    });

    // String, Number, Boolean
    stringProto = NewObject();
    numberProto = NewObject();
    booleanProto = NewObject();
    // Makes the constructors of String (kind 0), Number (1) and Boolean (2), which convert their
    // first argument or use an empty default.
    auto boxer = [](Object* proto, int kind) {
        return [proto, kind](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
            Value v = kind == 0   ? Value(a.empty() ? std::string() : in.ToString(a[0]))
                      : kind == 1 ? Value(a.empty() ? 0.0 : in.ToNumber(a[0]))
                                  : Value(!a.empty() && in.ToBoolean(a[0]));
            // A plain object with this very prototype is taken as the one being constructed, and
            // is turned into a box for the value. In other cases, such as String(5) called as a
            // function, the bare value is returned.
            if (self && self->kind == Object::Plain && self->proto == proto) {
                self->kind = Object::Boxed;
                self->boxed = v;
                return self;
            }
            return v;
        };
    };
    Object* stringCtor = ctor("String", stringProto, boxer(stringProto, 0));
    ctor("Number", numberProto, boxer(numberProto, 1));
    ctor("Boolean", booleanProto, boxer(booleanProto, 2));
    method(stringProto, "toString", [](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        return utf8::Encode(SelfString(in, self));
    });
    method(stringProto, "valueOf", [](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        return utf8::Encode(SelfString(in, self));
    });
    method(numberProto, "toString", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        // A self that is not boxed gives NaN, which fails the whole number test below and is
        // formatted in decimal.
        const double n = self && self->kind == Object::Boxed ? in.ToNumber(self->boxed) : NAN;
        const double radix = a.empty() ? 10 : in.ToNumber(a[0]);
        // Digits in another base are made just for whole numbers. The limit of 9e15 is below 2 to
        // the power 53, so the value is exact and fits a long long; it also catches infinity,
        // which equals its own floor.
        if (radix == 10 || std::isnan(radix) || radix < 2 || radix > 36 || n != std::floor(n) ||
            std::abs(n) > 9e15)
            return NumberToString(n);
        long long v = static_cast<long long>(std::abs(n));
        std::string s;
        // Takes digits from the low end and puts each in front: 255 in base 16 gives 15 twice, so
        // "ff". The test stands at the end so that 0 still yields one digit.
        do {
            s.insert(s.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % static_cast<int>(radix)]);
            v /= static_cast<int>(radix);
        } while (v);
        return n < 0 ? "-" + s : s;
    });
    method(stringProto, "charAt", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        const std::wstring s = SelfString(in, self);
        const double i = Arg(in, a, 0);
        // The range is tested while i is still a double, since converting NaN or a negative to an
        // unsigned index is undefined. A fraction is cut: 1.5 reads character 1.
        if (std::isnan(i) || i < 0 || i >= s.size()) return std::string();
        return utf8::Encode(s.substr(static_cast<std::size_t>(i), 1));
    });
    method(stringProto, "charCodeAt", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        const std::wstring s = SelfString(in, self);
        const double i = Arg(in, a, 0);
        // Outside the string the answer is NaN, where charAt gives an empty string.
        if (std::isnan(i) || i < 0 || i >= s.size()) return NAN;
        return static_cast<double>(s[static_cast<std::size_t>(i)]);
    });
    method(stringProto, "indexOf", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        const std::wstring s = SelfString(in, self), t = utf8::Decode(SArg(in, a, 0));
        const double from = a.size() > 1 ? in.ToNumber(a[1]) : 0;
        // The cap of 1e9 keeps the conversion to size_t defined for huge or infinite starts. A
        // start past the end finds nothing and gives -1. In "banana", "an" searched from 2 is
        // found at 3.
        const auto at =
            s.find(t, std::isnan(from) || from < 0 ? 0 : static_cast<std::size_t>(std::min(from, 1e9)));
        return at == std::wstring::npos ? -1.0 : static_cast<double>(at);
    });
    method(stringProto, "lastIndexOf", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        const std::wstring s = SelfString(in, self), t = utf8::Decode(SArg(in, a, 0));
        const auto at = s.rfind(t);
        return at == std::wstring::npos ? -1.0 : static_cast<double>(at);
    });
    // Unlike index for arrays, this sends negatives to 0; methods that count from the end add the
    // size themselves first. The result never exceeds size, which substr requires of a start
    // position.
    auto clampIndex = [](double v, std::size_t size) {
        if (std::isnan(v) || v < 0) return std::size_t(0);
        return static_cast<std::size_t>(std::min(v, static_cast<double>(size)));
    };
    // The second argument is a count. "hello".substr(-3, 2) starts at 5 - 3 = 2 and gives "ll"; a
    // count running past the end is cut by std::wstring::substr.
    method(stringProto, "substr",
           [clampIndex](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
               const std::wstring s = SelfString(in, self);
               double from = Arg(in, a, 0);
               if (from < 0) from += static_cast<double>(s.size());
               const std::size_t start = clampIndex(from, s.size());
               const std::size_t count = a.size() > 1 ? clampIndex(in.ToNumber(a[1]), s.size()) : s.size();
               return utf8::Encode(s.substr(start, count));
           });
    // The second argument is an end position, and crossed ends are swapped: "hello".substring(4,
    // 1) reads from 1 to 4 and gives "ell". Negative positions become 0.
    method(stringProto, "substring",
           [clampIndex](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
               const std::wstring s = SelfString(in, self);
               std::size_t from = clampIndex(Arg(in, a, 0), s.size());
               std::size_t to = a.size() > 1 ? clampIndex(in.ToNumber(a[1]), s.size()) : s.size();
               if (from > to) std::swap(from, to);
               return utf8::Encode(s.substr(from, to - from));
           });
    // Both positions may count from the end: "hello".slice(-3, -1) reads from 2 to 4 and gives
    // "ll". Crossed ends are not swapped but give an empty string, and the test also stops to -
    // from from wrapping.
    method(stringProto, "slice", [clampIndex](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        const std::wstring s = SelfString(in, self);
        auto at = [&](double v) {
            return clampIndex(v < 0 ? v + static_cast<double>(s.size()) : v, s.size());
        };
        const std::size_t from = at(Arg(in, a, 0));
        const std::size_t to = a.size() > 1 ? at(in.ToNumber(a[1])) : s.size();
        return utf8::Encode(from < to ? s.substr(from, to - from) : std::wstring());
    });
    method(stringProto, "toUpperCase", [](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        std::wstring s = SelfString(in, self);
        for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
        return utf8::Encode(s);
    });
    method(stringProto, "toLowerCase", [](Interpreter& in, Object* self, std::vector<Value>&) -> Value {
        std::wstring s = SelfString(in, self);
        for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
        return utf8::Encode(s);
    });
    method(stringProto, "split", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        const std::wstring s = SelfString(in, self);
        std::vector<Value> parts;
        if (a.empty() || a[0].IsUndefined()) {
            parts.push_back(utf8::Encode(s));
        } else {
            const std::wstring sep = utf8::Decode(in.ToString(a[0]));
            // An empty separator needs its own branch: find would match it at the same place each
            // time and the loop below would not advance. The string is split into single
            // characters instead.
            if (sep.empty()) {
                for (std::size_t i = 0; i < s.size() && i <= 1000000; ++i)
                    parts.push_back(utf8::Encode(std::wstring(1, s[i])));
            } else {
                std::size_t at = 0;
                // Neighbouring separators give empty parts: "a,,b" split at "," makes "a", "" and
                // "b". A separator at the end adds an empty last part. Splitting stops after
                // 1,000,001 parts, as in the branch above, and the rest is dropped.
                while (true) {
                    const auto next = s.find(sep, at);
                    parts.push_back(utf8::Encode(
                        s.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at)));
                    if (next == std::wstring::npos || parts.size() > 1000000) break;
                    at = next + sep.size();
                }
            }
        }
        return in.NewArray(std::move(parts));
    });
    method(stringProto, "concat", [](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
        std::string s = utf8::Encode(SelfString(in, self));
        for (Value& v : a) {
            s += in.ToString(v);
            // Tested after each argument and not once at the end, so the string cannot pass the
            // limit by more than one argument's length.
            if (s.size() > kMaxStringBytes) throw ScriptAbort{"string too long"};
        }
        return s;
    });
    // Keeps the low 16 bits of each number, so 65 and 65601 both give "A". No arguments give an
    // empty string.
    method(stringCtor, "fromCharCode", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        std::string s;
        for (Value& v : a)
            utf8::Append(
                s, static_cast<char32_t>(static_cast<std::uint32_t>(WrappedInt32(in.ToNumber(v))) & 0xffff));
        return s;
    });

    // Math
    Object* math = NewObject();
    global->Set(Key("Math"), math);
    math->Set("PI", 3.14159265358979323846);
    math->Set("E", 2.718281828459045);
    math->Set(Key("SQRT2"), 1.4142135623730951);
    // Wraps a function of one number as a Math method. The lambdas passed in capture nothing, so
    // they convert to plain function pointers, and fn is copied into the native.
    auto unary = [&](const char* name, double (*fn)(double)) {
        method(math, name,
               [fn](Interpreter& in, Object*, std::vector<Value>& a) -> Value { return fn(Arg(in, a, 0)); });
    };
    unary("abs", [](double x) { return std::abs(x); });
    unary("floor", [](double x) { return std::floor(x); });
    unary("ceil", [](double x) { return std::ceil(x); });
    // Halves go up, toward positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round
    // would give -3.
    unary("round", [](double x) { return std::floor(x + 0.5); });
    unary("sqrt", [](double x) { return std::sqrt(x); });
    unary("sin", [](double x) { return std::sin(x); });
    unary("cos", [](double x) { return std::cos(x); });
    unary("tan", [](double x) { return std::tan(x); });
    unary("atan", [](double x) { return std::atan(x); });
    unary("asin", [](double x) { return std::asin(x); });
    unary("acos", [](double x) { return std::acos(x); });
    unary("log", [](double x) { return std::log(x); });
    unary("exp", [](double x) { return std::exp(x); });
    method(math, "atan2", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        return std::atan2(Arg(in, a, 0), Arg(in, a, 1));
    });
    method(math, "pow", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        return std::pow(Arg(in, a, 0), Arg(in, a, 1));
    });
    method(math, "min", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        // The starting value loses to any finite argument, and is the answer when there are none.
        // max does the same from negative infinity.
        double m = INFINITY;
        for (Value& v : a) m = std::min(m, in.ToNumber(v));
        return m;
    });
    method(math, "max", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        double m = -INFINITY;
        for (Value& v : a) m = std::max(m, in.ToNumber(v));
        return m;
    });
    method(math, "random", [](Interpreter&, Object*, std::vector<Value>&) -> Value {
        // Dividing by one more than RAND_MAX keeps the result below 1. The sum is made in double
        // because RAND_MAX + 1 can overflow an int.
        return static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1);
    });

    // Global values and functions
    global->Set(Key("NaN"), NAN);
    global->Set(Key("Infinity"), INFINITY);
    // Reads the number at the front of the text and ignores what follows, so "12px" gives 12.
    method(global, "parseInt", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        const std::string s = SArg(in, a, 0);
        const int radix = a.size() > 1 ? ClampedInt<int>(in.ToNumber(a[1])) : 0;
        const char* p = s.c_str();
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        char* end = nullptr;
        // Base 0 lets strtoll choose by prefix: "0x1F" gives 31 and "010" gives 8. It is used when
        // the radix is missing or outside 2 to 36. If no digits were read, end still equals p and
        // the result is NaN.
        const long long v = std::strtoll(p, &end, radix >= 2 && radix <= 36 ? radix : 0);
        return end == p ? NAN : static_cast<double>(v);
    });
    method(global, "parseFloat", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        const std::string s = SArg(in, a, 0);
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // strtod stops at the first character that does not fit, so "3.5em" gives 3.5. An end that
        // has not moved means there was no number.
        return end == s.c_str() ? NAN : v;
    });
    method(global, "isNaN", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        return std::isnan(Arg(in, a, 0));
    });
    method(global, "isFinite", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        return std::isfinite(Arg(in, a, 0));
    });
    // Works byte by byte on UTF-8, so a character outside ASCII becomes several escapes, while a
    // space becomes %20. The char is unsigned because std::isalnum is undefined for negative
    // values.
    method(global, "escape", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        std::string out;
        for (unsigned char c : SArg(in, a, 0)) {
            if (std::isalnum(c) || c == '@' || c == '*' || c == '_' || c == '-' || c == '.' || c == '/' ||
                c == '+') {
                out += static_cast<char>(c);
            } else {
                // Room for the percent sign, two digits and the terminating zero.
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                out += buf;
            }
        }
        return out;
    });
    method(global, "unescape", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        const std::string s = SArg(in, a, 0);
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // A percent sign without two hex digits after it is copied as it stands, so "100%" is
            // unchanged. The digit tests also keep std::stoi from throwing.
            if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                // Skips the two digits; the loop steps over the percent sign itself.
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    });

    // MovieClip
    clipProto = NewObject();
    ctor("MovieClip", clipProto,
         [](Interpreter&, Object* self, std::vector<Value>&) -> Value { return self; });
    // Wraps a function so that it receives a live Clip. Called on another object, or through one
    // whose clip pointer reads null, the method does nothing and returns undefined, so the
    // functions below need no such test.
    auto clipMethod = [&](const char* name,
                          std::function<Value(Interpreter&, Clip&, std::vector<Value>&)> f) {
        method(clipProto, name, [f](Interpreter& in, Object* self, std::vector<Value>& a) -> Value {
            Clip* c = SelfClip(self);
            return c ? f(in, *c, a) : Value();
        });
    };
    clipMethod("play", [](Interpreter&, Clip& c, std::vector<Value>&) -> Value {
        c.playing = true;
        return {};
    });
    clipMethod("stop", [](Interpreter&, Clip& c, std::vector<Value>&) -> Value {
        c.playing = false;
        return {};
    });
    // The argument is handed on unconverted, and without one the clip stays where it is.
    // gotoAndStop differs just in the flag.
    clipMethod("gotoAndPlay", [](Interpreter& in, Clip& c, std::vector<Value>& a) -> Value {
        if (!a.empty()) in.GotoFrom(&c, a[0], true);
        return {};
    });
    clipMethod("gotoAndStop", [](Interpreter& in, Clip& c, std::vector<Value>& a) -> Value {
        if (!a.empty()) in.GotoFrom(&c, a[0], false);
        return {};
    });
    // Passes false, as gotoAndStop does. frame counts from 0, which is why prevFrame stops at 0.
    clipMethod("nextFrame", [](Interpreter& in, Clip& c, std::vector<Value>&) -> Value {
        in.GetRuntime().Goto(c, c.frame + 1, false);
        return {};
    });
    clipMethod("prevFrame", [](Interpreter& in, Clip& c, std::vector<Value>&) -> Value {
        in.GetRuntime().Goto(c, std::max(0, c.frame - 1), false);
        return {};
    });
    // The whole movie is loaded before it plays: loaded and total are its length.
    clipMethod("getBytesLoaded", [](Interpreter&, Clip& c, std::vector<Value>&) -> Value {
        return static_cast<double>(c.runtime.GetMovie().byteLength);
    });
    clipMethod("getBytesTotal", [](Interpreter&, Clip& c, std::vector<Value>&) -> Value {
        return static_cast<double>(c.runtime.GetMovie().byteLength);
    });
    clipMethod("getDepth", [](Interpreter&, Clip& c, std::vector<Value>&) -> Value {
        return static_cast<double>(c.depth);
    });
    clipMethod("hitTest", [](Interpreter& in, Clip& c, std::vector<Value>& a) -> Value {
        Renderer r;
        QTransform world;
        for (const DisplayObject* d = &c; d; d = d->parent) world = world * d->matrix;
        if (a.size() >= 2) {
            // Scripts give the point in pixels; the bounds and coverage are in twips, through the
            // same chain of matrices as in WorldOf.
            const QPointF p(in.ToNumber(a[0]) * 20, in.ToNumber(a[1]) * 20);
            // A true third argument tests the drawn area instead of the box around it, so a point
            // in an empty corner of the box no longer hits.
            if (a.size() >= 3 && in.ToBoolean(a[2])) return r.Coverage(c, world).contains(p);
            return r.Bounds(c, world).contains(p);
        }
        return false;
    });
    clipMethod("getURL", [](Interpreter& in, Clip&, std::vector<Value>& a) -> Value {
        if (in.GetHost().getUrl) in.GetHost().getUrl(SArg(in, a, 0), SArg(in, a, 1), 0);
        return {};
    });
    clipMethod("loadMovie", [](Interpreter& in, Clip& c, std::vector<Value>& a) -> Value {
        // Into the root only: a movie inside a clip is not played.
        if (c.parent) {
            in.GetRuntime().Note("a movie loaded into a clip is not played: " + SArg(in, a, 0));
            return {};
        }
        // The root clip is addressed by its level name, the form loadMovieNum builds from a
        // number.
        if (in.GetHost().getUrl) in.GetHost().getUrl(SArg(in, a, 0), "_level0", 0);
        return {};
    });
    clipMethod("removeMovieClip", [](Interpreter& in, Clip& c, std::vector<Value>&) -> Value {
        // Needs a parent to be removed from, so the root stays. A clip whose createdFrame is 0 or
        // more is left alone.
        if (c.parent && c.createdFrame < 0) in.GetRuntime().Remove(*c.parent, c.depth);
        return {};
    });
    clipMethod("swapDepths", [](Interpreter&, Clip&, std::vector<Value>&) -> Value { return {}; });
    clipMethod("startDrag", [](Interpreter&, Clip&, std::vector<Value>&) -> Value { return {}; });
    clipMethod("stopDrag", [](Interpreter&, Clip&, std::vector<Value>&) -> Value { return {}; });
    // The level number becomes part of the target name: 2 gives "_level2".
    method(global, "loadMovieNum", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        if (in.GetHost().getUrl)
            in.GetHost().getUrl(SArg(in, a, 0), "_level" + NumberToString(Arg(in, a, 1)), 0);
        return {};
    });
    method(global, "unloadMovieNum", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        if (in.GetHost().getUrl) in.GetHost().getUrl("", "_level" + NumberToString(Arg(in, a, 0)), 0);
        return {};
    });

    // Sound: the global volume when made without a target clip.
    soundProto = NewObject();
    // Marks the object as a sound but keeps no volume in it. The volume is a single value in the
    // interpreter, so a change through one Sound object is seen through the others.
    ctor("Sound", soundProto, [](Interpreter&, Object* self, std::vector<Value>&) -> Value {
        if (self) self->kind = Object::Sound;
        return {};
    });
    method(soundProto, "getVolume", [](Interpreter& in, Object*, std::vector<Value>&) -> Value {
        return static_cast<double>(in.volume);
    });
    method(soundProto, "setVolume", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        const double v = Arg(in, a, 0);
        if (!std::isnan(v)) {
            // The script reads back what it set, while the host gets 0 to 100: setVolume(150) is
            // returned by getVolume as 150 and played at 100. NaN is ignored and leaves the old
            // volume.
            in.volume = ClampedInt(v, -1000000, 1000000);
            if (in.GetHost().setVolume) in.GetHost().setVolume(std::clamp(in.volume, 0, 100));
        }
        return {};
    });
    method(soundProto, "stop", [](Interpreter& in, Object*, std::vector<Value>&) -> Value {
        if (in.GetHost().stopSounds) in.GetHost().stopSounds();
        return {};
    });
    method(soundProto, "start", [](Interpreter&, Object*, std::vector<Value>&) -> Value { return {}; });
    method(soundProto, "attachSound", [](Interpreter&, Object*, std::vector<Value>&) -> Value { return {}; });

    // Key and Mouse
    Object* key = NewObject();
    global->Set(Key("Key"), key);
    const std::pair<const char*, int> codes[] = {
        {"BACKSPACE", 8}, {"TAB", 9},    {"ENTER", 13}, {"SHIFT", 16},  {"CONTROL", 17},   {"ESCAPE", 27},
        {"SPACE", 32},    {"PGUP", 33},  {"PGDN", 34},  {"END", 35},    {"HOME", 36},      {"LEFT", 37},
        {"UP", 38},       {"RIGHT", 39}, {"DOWN", 40},  {"INSERT", 45}, {"DELETEKEY", 46}, {"CAPSLOCK", 20}};
    // Stored as doubles, the type of a script number, so they can be passed straight to isDown or
    // compared with getCode.
    for (const auto& [name, code] : codes) key->Set(Key(name), static_cast<double>(code));
    method(key, "isDown", [](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
        const double c = Arg(in, a, 0);
        // The range is tested before the cast, so a key number from a script cannot index outside
        // the 256 entries. A missing argument is NaN and reads as not pressed.
        return !std::isnan(c) && c >= 0 && c < 256 && in.keysDown[static_cast<int>(c)];
    });
    method(key, "getCode", [](Interpreter& in, Object*, std::vector<Value>&) -> Value {
        return static_cast<double>(in.lastKey);
    });
    method(key, "getAscii", [](Interpreter& in, Object*, std::vector<Value>&) -> Value {
        return static_cast<double>(in.lastAscii);
    });
    // Installs addListener and removeListener for one list. The list is given as a pointer to
    // member, so Key and Mouse share this code and the native finds the list in the interpreter
    // that calls it.
    auto listeners = [&](Object* o, std::vector<Object*> Interpreter::*list) {
        method(o, "addListener", [list](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
            // An object already in the list is not added twice, and the list stops at 1000
            // entries. The answer is true in those cases too.
            if (!a.empty() && a[0].type == Value::ObjectRef && (in.*list).size() < 1000 &&
                std::find((in.*list).begin(), (in.*list).end(), a[0].o) == (in.*list).end())
                (in.*list).push_back(a[0].o);
            return true;
        });
        method(o, "removeListener", [list](Interpreter& in, Object*, std::vector<Value>& a) -> Value {
            if (a.empty() || a[0].type != Value::ObjectRef) return false;
            auto& l = in.*list;
            // Reports whether the object was in the list. erase keeps the order of the remaining
            // listeners.
            const auto it = std::find(l.begin(), l.end(), a[0].o);
            if (it == l.end()) return false;
            l.erase(it);
            return true;
        });
    };
    listeners(key, &Interpreter::keyListeners);
    Object* mouse = NewObject();
    global->Set(Key("Mouse"), mouse);
    listeners(mouse, &Interpreter::mouseListeners);
    method(mouse, "hide", [](Interpreter& in, Object*, std::vector<Value>&) -> Value {
        if (in.GetHost().showCursor) in.GetHost().showCursor(false);
        return 0.0;
    });
    method(mouse, "show", [](Interpreter& in, Object*, std::vector<Value>&) -> Value {
        if (in.GetHost().showCursor) in.GetHost().showCursor(true);
        return 1.0;
    });
    Object* stage = NewObject();
    global->Set(Key("Stage"), stage);
    // Plain members written once, converted from twips: a frame 11000 twips wide gives 550. The
    // runtime must therefore have its movie before InstallBuiltins is called.
    stage->Set(Key("width"), runtime_.GetMovie().frameRect.width() / 20);
    stage->Set(Key("height"), runtime_.GetMovie().frameRect.height() / 20);
}

}  // namespace swfplayer::avm1
