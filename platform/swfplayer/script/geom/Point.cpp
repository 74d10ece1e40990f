// flash.geom.Point: x and y as plain members (any values), and the arithmetic on them.
#include <cmath>
#include <string>

#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

double X(Interp& in, const Value& p) {
    return NumberMember(in, p, "x");
}
double Y(Interp& in, const Value& p) {
    return NumberMember(in, p, "y");
}

void Set(Interp& in, const Value& self, double x, double y) {
    in.SetMember(self, in.Intern("x"), x);
    in.SetMember(self, in.Intern("y"), y);
}

// No arguments: the origin; otherwise x and y as given, undefined when left out.
Value Construct(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    // Defined y first: for..in lists x before y, as Flash does.
    in.DefineOwn(self.o, in.Intern("y"), args.empty() ? Value(0) : Arg(args, 1));
    in.DefineOwn(self.o, in.Intern("x"), args.empty() ? Value(0) : Arg(args, 0));
    return {};
}

// The square root of x² + y²: NaN when either is NaN, even with the other infinite.
double LengthOf(double x, double y) {
    return std::sqrt(x * x + y * y);
}

Value Length(Interp& in, Value self, Args) {
    return LengthOf(X(in, self), Y(in, self));
}

Value Clone(Interp& in, Value self, Args) {
    const Value args[] = {in.GetMember(self, in.Intern("x")), in.GetMember(self, in.Intern("y"))};
    return NewInstance(in, "Point", args);
}

Value Offset(Interp& in, Value self, Args args) {
    Set(in, self, X(in, self) + in.ToNumber(Arg(args, 0)), Y(in, self) + in.ToNumber(Arg(args, 1)));
    return {};
}

Value Equals(Interp& in, Value self, Args args) {
    const Value other = Arg(args, 0);
    if (!other.IsObject()) return false;
    return in.StrictEquals(in.GetMember(self, in.Intern("x")), in.GetMember(other, in.Intern("x"))) &&
           in.StrictEquals(in.GetMember(self, in.Intern("y")), in.GetMember(other, in.Intern("y")));
}

Value Add(Interp& in, Value self, Args args) {
    const Value p = Arg(args, 0);
    return geom::NewPoint(in, X(in, self) + X(in, p), Y(in, self) + Y(in, p));
}

Value Subtract(Interp& in, Value self, Args args) {
    const Value p = Arg(args, 0);
    return geom::NewPoint(in, X(in, self) - X(in, p), Y(in, self) - Y(in, p));
}

// Scaled to the length given; a point at the origin stays there.
Value Normalize(Interp& in, Value self, Args args) {
    const double x = X(in, self), y = Y(in, self), length = LengthOf(x, y);
    if (length > 0) {
        const double to = in.ToNumber(Arg(args, 0)) / length;
        Set(in, self, x * to, y * to);
    }
    return {};
}

Value ToString(Interp& in, Value self, Args) {
    // Joined as a script joins them: each member's valueOf first, x before y.
    const std::string x = in.JoinedText(in.GetMember(self, in.Intern("x")))->ToUtf8();
    const std::string y = in.JoinedText(in.GetMember(self, in.Intern("y")))->ToUtf8();
    return in.Str().MakeUtf8("(x=" + x + ", y=" + y + ")");
}

// Point.distance(a, b): a.subtract(b).length, so any object with those members will do.
Value Distance(Interp& in, Value, Args args) {
    const Value a = Arg(args, 0);
    if (!a.IsObject()) return {};
    const Value b[] = {Arg(args, 1)};
    const Value difference = in.CallMethod(a, in.Intern("subtract"), b);
    return in.GetMember(difference, in.N().length);
}

// The point the fraction f of the way from b to a.
Value Interpolate(Interp& in, Value, Args args) {
    const Value a = Arg(args, 0), b = Arg(args, 1);
    const double f = in.ToNumber(Arg(args, 2));
    const double bx = X(in, b), by = Y(in, b);
    return geom::NewPoint(in, bx + f * (X(in, a) - bx), by + f * (Y(in, a) - by));
}

Value Polar(Interp& in, Value, Args args) {
    const double length = in.ToNumber(Arg(args, 0)), angle = in.ToNumber(Arg(args, 1));
    return geom::NewPoint(in, length * std::cos(angle), length * std::sin(angle));
}

}  // namespace

namespace geom {

Value NewPoint(Interp& in, double x, double y) {
    const Value args[] = {x, y};
    return NewInstance(in, "Point", args);
}

}  // namespace geom

void InstallPoint(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "geom"), "Point", Construct);
    // Listed by for..in newest first, as Flash lists them.
    NativeProperty(in, proto, "length", Length, nullptr);
    ScriptMethod(in, proto, "clone", Clone);
    ScriptMethod(in, proto, "offset", Offset);
    ScriptMethod(in, proto, "equals", Equals);
    ScriptMethod(in, proto, "subtract", Subtract);
    ScriptMethod(in, proto, "add", Add);
    ScriptMethod(in, proto, "normalize", Normalize);
    ScriptMethod(in, proto, "toString", ToString);
    avm1::Object* point = HostOf(in).classes["Point"];
    ScriptMethod(in, point, "distance", Distance);
    ScriptMethod(in, point, "interpolate", Interpolate);
    ScriptMethod(in, point, "polar", Polar);
}

}  // namespace swfplayer::script
