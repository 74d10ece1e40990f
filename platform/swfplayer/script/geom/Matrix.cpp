// flash.geom.Matrix: a, b, c, d, tx and ty as plain members, its operations worked in the
// form Flash holds a display object's matrix in (single-precision scales and skews, whole
// twips), so their results carry the same rounding as Flash Player's.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/NumberCast.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// The matrix as Flash holds it: scales and skews in single precision, translation in twips.
struct Held {
    float a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;  // whole twips
};

// A translation worked out in single precision, rounded to whole twips.
double RoundTwips(double twips) {
    if (std::isnan(twips)) return 0;
    return std::round(std::clamp(twips, -2147483648.0, 2147483647.0));
}

Held HeldOf(const QTransform& m) {
    return {static_cast<float>(m.m11()),
            static_cast<float>(m.m12()),
            static_cast<float>(m.m21()),
            static_cast<float>(m.m22()),
            m.dx(),
            m.dy()};
}

QTransform ToTransform(const Held& h) {
    return QTransform(h.a, h.b, h.c, h.d, h.tx, h.ty);
}

// a, b, c, d, tx and ty (in pixels) in Flash's form.
QTransform FromNumbers(const double (&n)[6]) {
    const Held h{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                 static_cast<float>(n[3]), geom::Twips(n[4]),        geom::Twips(n[5])};
    return ToTransform(h);
}

// outer after inner: what inner maps, outer maps on.
Held Then(const Held& inner, const Held& outer) {
    Held r;
    r.a = outer.a * inner.a + outer.c * inner.b;
    r.b = outer.b * inner.a + outer.d * inner.b;
    r.c = outer.a * inner.c + outer.c * inner.d;
    r.d = outer.b * inner.c + outer.d * inner.d;
    r.tx = RoundTwips(outer.a * static_cast<float>(inner.tx) + outer.c * static_cast<float>(inner.ty)) +
           outer.tx;
    r.ty = RoundTwips(outer.b * static_cast<float>(inner.tx) + outer.d * static_cast<float>(inner.ty)) +
           outer.ty;
    return r;
}

Held Read(Interp& in, const Value& self) {
    return HeldOf(geom::MatrixFrom(in, self));
}

void Write(Interp& in, const Value& self, const Held& h) {
    const double values[] = {h.a, h.b, h.c, h.d, h.tx / 20, h.ty / 20};
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    for (int i = 0; i < 6; ++i) in.SetMember(self, in.Intern(names[i]), values[i]);
}

// Scales and a turn (the angle, its sine and cosine in single precision, as Flash takes
// them), then a translation in twips.
Held Box(double scaleX, double scaleY, double angle, double tx, double ty) {
    const double turn = static_cast<float>(angle);
    const double cos = static_cast<float>(std::cos(turn)), sin = static_cast<float>(std::sin(turn));
    return {static_cast<float>(cos * scaleX),
            static_cast<float>(sin * scaleY),
            static_cast<float>(-sin * scaleX),
            static_cast<float>(cos * scaleY),
            tx,
            ty};
}

void SetIdentity(Interp& in, const Value& self) {
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    const int values[] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) in.SetMember(self, in.Intern(names[i]), values[i]);
}

// No arguments: the identity; otherwise the six as given, undefined when left out.
Value Construct(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    // Defined in this order, for..in lists them as Flash does.
    const char* names[] = {"d", "a", "c", "b", "ty", "tx"};
    const int from[] = {3, 0, 2, 1, 5, 4};
    const int identity[] = {1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        in.DefineOwn(self.o, in.Intern(names[i]), args.empty() ? Value(identity[i]) : Arg(args, from[i]));
    return {};
}

Value Concat(Interp& in, Value self, Args args) {
    Write(in, self, Then(Read(in, self), Read(in, Arg(args, 0))));
    return {};
}

// A matrix that cannot be inverted becomes the identity.
Value Invert(Interp& in, Value self, Args) {
    const Held m = Read(in, self);
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) {
        SetIdentity(in, self);
        return {};
    }
    Held r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.tx = RoundTwips(-(r.a * static_cast<float>(m.tx) + r.c * static_cast<float>(m.ty)));
    r.ty = RoundTwips(-(r.b * static_cast<float>(m.tx) + r.d * static_cast<float>(m.ty)));
    Write(in, self, r);
    return {};
}

// createBox(scaleX, scaleY, rotation, tx, ty): every argument counts (undefined is NaN).
Value CreateBox(Interp& in, Value self, Args args) {
    const double n[] = {in.ToNumber(Arg(args, 0)), in.ToNumber(Arg(args, 1)), in.ToNumber(Arg(args, 2)),
                        in.ToNumber(Arg(args, 3)), in.ToNumber(Arg(args, 4))};
    Write(in, self, Box(n[0], n[1], n[2], geom::Twips(n[3]), geom::Twips(n[4])));
    return {};
}

// createGradientBox(width, height, rotation, tx, ty): the gradient square of 1,638.4 pixels
// fitted to the box; rotation and translation default to 0.
Value CreateGradientBox(Interp& in, Value self, Args args) {
    auto optional = [&](std::size_t i) { return Arg(args, i).IsUndefined() ? 0.0 : in.ToNumber(args[i]); };
    const double width = in.ToNumber(Arg(args, 0)), height = in.ToNumber(Arg(args, 1));
    Write(in, self,
          Box(width / 1638.4, height / 1638.4, optional(2), geom::Twips(optional(3)) + geom::Twips(width / 2),
              geom::Twips(optional(4)) + geom::Twips(height / 2)));
    return {};
}

Value Clone(Interp& in, Value self, Args) {
    Value args[6];
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    for (int i = 0; i < 6; ++i) args[i] = in.GetMember(self, in.Intern(names[i]));
    return NewInstance(in, "Matrix", args);
}

Value Identity(Interp& in, Value self, Args) {
    SetIdentity(in, self);
    return {};
}

Value Rotate(Interp& in, Value self, Args args) {
    Write(in, self, Then(Read(in, self), Box(1, 1, in.ToNumber(Arg(args, 0)), 0, 0)));
    return {};
}

Value Translate(Interp& in, Value self, Args args) {
    Held t;
    t.tx = geom::Twips(in.ToNumber(Arg(args, 0)));
    t.ty = geom::Twips(in.ToNumber(Arg(args, 1)));
    Write(in, self, Then(Read(in, self), t));
    return {};
}

Value Scale(Interp& in, Value self, Args args) {
    Held s;
    s.a = static_cast<float>(in.ToNumber(Arg(args, 0)));
    s.d = static_cast<float>(in.ToNumber(Arg(args, 1)));
    Write(in, self, Then(Read(in, self), s));
    return {};
}

Value DeltaTransformPoint(Interp& in, Value self, Args args) {
    const Held m = Read(in, self);
    const double x = NumberMember(in, Arg(args, 0), "x"), y = NumberMember(in, Arg(args, 0), "y");
    return geom::NewPoint(in, double(m.a) * x + double(m.c) * y, double(m.b) * x + double(m.d) * y);
}

Value TransformPoint(Interp& in, Value self, Args args) {
    const Held m = Read(in, self);
    const double x = NumberMember(in, Arg(args, 0), "x"), y = NumberMember(in, Arg(args, 0), "y");
    return geom::NewPoint(in, double(m.a) * x + double(m.c) * y + m.tx / 20,
                          double(m.b) * x + double(m.d) * y + m.ty / 20);
}

Value ToString(Interp& in, Value self, Args) {
    std::string text = "(";
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    for (int i = 0; i < 6; ++i)
        text += std::string(i ? ", " : "") + names[i] + "=" +
                in.JoinedText(in.GetMember(self, in.Intern(names[i])))->ToUtf8();
    return in.Str().MakeUtf8(text + ")");
}

}  // namespace

namespace geom {

double Twips(double pixels) {
    return std::trunc(std::isnan(pixels) ? 0 : std::clamp(pixels * 20, -2147483648.0, 2147483647.0));
}

QTransform MatrixFrom(Interp& in, const Value& matrix) {
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    double n[6];
    for (int i = 0; i < 6; ++i) n[i] = NumberMember(in, matrix, names[i]);
    return FromNumbers(n);
}

QTransform MatrixFromMembers(Interp& in, std::span<const Value, 6> members) {
    double n[6];
    for (int i = 0; i < 6; ++i) n[i] = in.ToNumber(members[i]);
    return FromNumbers(n);
}

Value NewMatrix(Interp& in, const QTransform& m) {
    const Held h = HeldOf(m);
    const Value args[] = {double(h.a), double(h.b), double(h.c), double(h.d), h.tx / 20, h.ty / 20};
    return NewInstance(in, "Matrix", args);
}

}  // namespace geom

void InstallMatrix(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "geom"), "Matrix", Construct);
    // Listed by for..in newest first, as Flash lists them.
    ScriptMethod(in, proto, "concat", Concat);
    ScriptMethod(in, proto, "invert", Invert);
    ScriptMethod(in, proto, "createBox", CreateBox);
    ScriptMethod(in, proto, "createGradientBox", CreateGradientBox);
    ScriptMethod(in, proto, "clone", Clone);
    ScriptMethod(in, proto, "identity", Identity);
    ScriptMethod(in, proto, "rotate", Rotate);
    ScriptMethod(in, proto, "translate", Translate);
    ScriptMethod(in, proto, "scale", Scale);
    ScriptMethod(in, proto, "deltaTransformPoint", DeltaTransformPoint);
    ScriptMethod(in, proto, "transformPoint", TransformPoint);
    ScriptMethod(in, proto, "toString", ToString);
}

}  // namespace swfplayer::script
