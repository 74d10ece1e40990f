// flash.geom.Rectangle: x, y, width and height as plain members (any values), the edges
// and corners as properties over them, and the set arithmetic.
#include <algorithm>
#include <string>

#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Backs a script-side rectangle whose only state is four members on the script object, so nothing
// is cached between calls. Most natives read those members into a Box of doubles, compute edges as
// x + w and y + h, and then write members back or build a new object. A few pass the members on
// unconverted, which keeps whatever type a script stored. InstallRectangle puts the natives on the
// prototype, and it must have run before anything here creates a rectangle through NewInstance.
struct Box {
    double x, y, w, h;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
};

// A snapshot: later writes to the object do not change the Box, and the setters below depend on
// that. Reading can run script code (getters, valueOf), and the braces fix the order as x, y,
// width, height.
Box BoxOf(Interp& in, const Value& r) {
    return {NumberMember(in, r, "x"), NumberMember(in, r, "y"), NumberMember(in, r, "width"),
            NumberMember(in, r, "height")};
}

void SetMember(Interp& in, const Value& self, const char* name, double v) {
    in.SetMember(self, in.Intern(name), v);
}

void SetBox(Interp& in, const Value& self, const Box& b) {
    SetMember(in, self, "x", b.x);
    SetMember(in, self, "y", b.y);
    SetMember(in, self, "width", b.w);
    SetMember(in, self, "height", b.h);
}

// The member as stored, without conversion: a width of "5" stays a string here, where BoxOf would
// give the number 5.
Value Raw(Interp& in, const Value& self, const char* name) {
    return in.GetMember(self, in.Intern(name));
}

// No arguments: emptied by setEmpty; otherwise the four as given, undefined when left out.
Value Construct(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    // Without arguments it empties itself through its own setEmpty, whatever that now is.
    if (args.empty()) {
        in.CallMethod(self, in.Intern("setEmpty"), {});
        return {};
    }
    const char* names[] = {"x", "y", "width", "height"};
    // One argument is enough to come here, so new Rectangle(7) has x 7 and three undefined
    // members, not zeros.
    for (std::size_t i = 0; i < 4; ++i) in.DefineOwn(self.o, in.Intern(names[i]), Arg(args, i));
    return {};
}

Value Clone(Interp& in, Value self, Args) {
    // Passing all four values, even undefined ones, keeps the constructor off its setEmpty path,
    // so the copy has the same members, types included.
    const Value args[] = {Raw(in, self, "x"), Raw(in, self, "y"), Raw(in, self, "width"),
                          Raw(in, self, "height")};
    return NewInstance(in, "Rectangle", args);
}

Value SetEmpty(Interp& in, Value self, Args) {
    SetBox(in, self, {0, 0, 0, 0});
    return {};
}

Value IsEmpty(Interp& in, Value self, Args) {
    const Box b = BoxOf(in, self);
    // Negative sizes count as empty. NaN fails both comparisons, so a NaN width with a positive
    // height is not empty.
    return b.w <= 0 || b.h <= 0;
}

Value GetLeft(Interp& in, Value self, Args) {
    // Returns the member itself, so left can be a string or undefined, while right and bottom are
    // sums and so numbers.
    return Raw(in, self, "x");
}
Value GetTop(Interp& in, Value self, Args) {
    return Raw(in, self, "y");
}
Value GetRight(Interp& in, Value self, Args) {
    return BoxOf(in, self).Right();
}
Value GetBottom(Interp& in, Value self, Args) {
    return BoxOf(in, self).Bottom();
}
Value GetTopLeft(Interp& in, Value self, Args) {
    const Box b = BoxOf(in, self);
    return geom::NewPoint(in, b.x, b.y);
}
Value GetBottomRight(Interp& in, Value self, Args) {
    const Box b = BoxOf(in, self);
    return geom::NewPoint(in, b.Right(), b.Bottom());
}
Value GetSize(Interp& in, Value self, Args) {
    const Box b = BoxOf(in, self);
    return geom::NewPoint(in, b.w, b.h);
}

// Moving the left or top edge keeps the opposite edge in place. The edges and corners set
// x, y, width and height to the values given, as they are (only the sums are numbers).
Value SetLeft(Interp& in, Value self, Args args) {
    const Value v = Arg(args, 0);
    const Box b = BoxOf(in, self);
    // With x 10 and width 30, setting left to 15 gives width 30 + (10 - 15) = 25 and then x 15, so
    // the right edge stays at 40. The sum uses the old x from the Box.
    SetMember(in, self, "width", b.w + (b.x - in.ToNumber(v)));
    in.SetMember(self, in.Intern("x"), v);
    return {};
}
Value SetTop(Interp& in, Value self, Args args) {
    const Value v = Arg(args, 0);
    const Box b = BoxOf(in, self);
    SetMember(in, self, "height", b.h + (b.y - in.ToNumber(v)));
    in.SetMember(self, in.Intern("y"), v);
    return {};
}
Value SetRight(Interp& in, Value self, Args args) {
    // Only the width changes, and it is not clamped: with x 10, setting right to 5 leaves a width
    // of -5.
    SetMember(in, self, "width", in.ToNumber(Arg(args, 0)) - NumberMember(in, self, "x"));
    return {};
}
Value SetBottom(Interp& in, Value self, Args args) {
    SetMember(in, self, "height", in.ToNumber(Arg(args, 0)) - NumberMember(in, self, "y"));
    return {};
}
Value SetTopLeft(Interp& in, Value self, Args args) {
    const Value p = Arg(args, 0);
    // Both coordinates are fetched once, before the rectangle is read or written, because each is
    // used twice: as a number in the sum and unconverted as the new x or y. For 10, 20, 30, 40 and
    // the point (15, 10) the size becomes 25 by 50, and the bottom right corner stays at (40, 60).
    const Value x = Raw(in, p, "x"), y = Raw(in, p, "y");
    const Box b = BoxOf(in, self);
    SetMember(in, self, "width", b.w + (b.x - in.ToNumber(x)));
    SetMember(in, self, "height", b.h + (b.y - in.ToNumber(y)));
    in.SetMember(self, in.Intern("x"), x);
    in.SetMember(self, in.Intern("y"), y);
    return {};
}
Value SetBottomRight(Interp& in, Value self, Args args) {
    const Value p = Arg(args, 0);
    const Box b = BoxOf(in, self);
    // The top left corner stays put; the size is the distance from it to the point, negative if
    // the point lies above or to the left.
    SetMember(in, self, "width", NumberMember(in, p, "x") - b.x);
    SetMember(in, self, "height", NumberMember(in, p, "y") - b.y);
    return {};
}
Value SetSize(Interp& in, Value self, Args args) {
    const Value p = Arg(args, 0);
    // The point's x and y are stored as the size without conversion, so a string there becomes a
    // string width.
    in.SetMember(self, in.Intern("width"), Raw(in, p, "x"));
    in.SetMember(self, in.Intern("height"), Raw(in, p, "y"));
    return {};
}

void Inflate(Interp& in, const Value& self, double dx, double dy) {
    const Box b = BoxOf(in, self);
    // Each side moves by the amount, so the size changes by twice that: 10, 20, 30, 40 inflated by
    // 5 and 2 becomes 5, 18, 40, 44. Negative amounts shrink it and can take the size below zero.
    // All four members end up as numbers.
    SetBox(in, self, {b.x - dx, b.y - dy, b.w + 2 * dx, b.h + 2 * dy});
}
Value InflateMethod(Interp& in, Value self, Args args) {
    // Both amounts are converted before Inflate reads the rectangle, so a change made by their
    // valueOf is included in the result.
    Inflate(in, self, in.ToNumber(Arg(args, 0)), in.ToNumber(Arg(args, 1)));
    return {};
}
Value InflatePoint(Interp& in, Value self, Args args) {
    Inflate(in, self, NumberMember(in, Arg(args, 0), "x"), NumberMember(in, Arg(args, 0), "y"));
    return {};
}

void Offset(Interp& in, const Value& self, double dx, double dy) {
    // Width and height are not touched, so unlike Inflate this leaves their stored types alone.
    SetMember(in, self, "x", NumberMember(in, self, "x") + dx);
    SetMember(in, self, "y", NumberMember(in, self, "y") + dy);
}
Value OffsetMethod(Interp& in, Value self, Args args) {
    Offset(in, self, in.ToNumber(Arg(args, 0)), in.ToNumber(Arg(args, 1)));
    return {};
}
Value OffsetPoint(Interp& in, Value self, Args args) {
    Offset(in, self, NumberMember(in, Arg(args, 0), "x"), NumberMember(in, Arg(args, 0), "y"));
    return {};
}

// The right and bottom edges are outside.
bool Contains(const Box& b, double x, double y) {
    // With x 10 and width 30, x from 10 up to but not including 40 is inside. A width or height of
    // zero or less therefore contains no point.
    return x >= b.x && x < b.Right() && y >= b.y && y < b.Bottom();
}
Value ContainsMethod(Interp& in, Value self, Args args) {
    return Contains(BoxOf(in, self), in.ToNumber(Arg(args, 0)), in.ToNumber(Arg(args, 1)));
}
Value ContainsPoint(Interp& in, Value self, Args args) {
    return Contains(BoxOf(in, self), NumberMember(in, Arg(args, 0), "x"),
                    NumberMember(in, Arg(args, 0), "y"));
}
Value ContainsRectangle(Interp& in, Value self, Args args) {
    const Box b = BoxOf(in, self), r = BoxOf(in, Arg(args, 0));
    // Here shared edges count as inside, unlike in Contains: a rectangle contains itself, and 10,
    // 20, 30, 40 contains the empty one at its corner (40, 60).
    return r.x >= b.x && r.y >= b.y && r.Right() <= b.Right() && r.Bottom() <= b.Bottom();
}

Value Intersection(Interp& in, Value self, Args args) {
    const Box b = BoxOf(in, self), r = BoxOf(in, Arg(args, 0));
    const double left = std::max(b.x, r.x), top = std::max(b.y, r.y);
    const double right = std::min(b.Right(), r.Right()), bottom = std::min(b.Bottom(), r.Bottom());
    // Touching edges are no overlap and give all zeros. The test is written as a negation so that
    // a NaN in one of these four edges also ends here. For 0, 0, 10, 10 and 5, 5, 10, 10 the
    // result is 5, 5, 5, 5.
    if (!(left < right && top < bottom)) return geom::NewRectangle(in, 0, 0, 0, 0);
    return geom::NewRectangle(in, left, top, right - left, bottom - top);
}

Value Intersects(Interp& in, Value self, Args args) {
    const Box b = BoxOf(in, self), r = BoxOf(in, Arg(args, 0));
    // The same strict test as in Intersection, so the two agree: spans 0 to 10 and 10 to 20 only
    // touch, and 10 < 10 is false.
    return std::max(b.x, r.x) < std::min(b.Right(), r.Right()) &&
           std::max(b.y, r.y) < std::min(b.Bottom(), r.Bottom());
}

// The box around both, empty ones included, as Flash Player 8 makes it.
Value Union(Interp& in, Value self, Args args) {
    const Box b = BoxOf(in, self), r = BoxOf(in, Arg(args, 0));
    // An empty rectangle still pulls the box to its position: 0, 0, 0, 0 with 10, 10, 5, 5 gives
    // 0, 0, 15, 15.
    const double left = std::min(b.x, r.x), top = std::min(b.y, r.y);
    const double right = std::max(b.Right(), r.Right()), bottom = std::max(b.Bottom(), r.Bottom());
    return geom::NewRectangle(in, left, top, right - left, bottom - top);
}

// Only another Rectangle can be equal.
Value Equals(Interp& in, Value self, Args args) {
    const Value other = Arg(args, 0);
    const auto& classes = HostOf(in).classes;
    const auto it = classes.find("Rectangle");
    // The class comes from the host's own table, not from the globals a script can reassign. The
    // end check must precede the use of it->second.
    if (!other.IsObject() || it == classes.end() || !in.InstanceOf(other, Value(it->second))) return false;
    // Compared unconverted and strictly, so a width of 5 does not equal a width of "5".
    for (const char* name : {"x", "y", "width", "height"})
        if (!in.StrictEquals(Raw(in, self, name), Raw(in, other, name))) return false;
    return true;
}

Value ToString(Interp& in, Value self, Args) {
    // Joined as a script joins them: each member's valueOf first, in the order shown.
    std::string text = "(";
    const char* const names[] = {"x", "y", "width", "height"};
    const char* const shown[] = {"x=", ", y=", ", w=", ", h="};
    // Gives text such as (x=1, y=2, w=3, h=4); the labels for width and height are shorter than
    // the member names.
    for (int i = 0; i < 4; ++i) text += shown[i] + in.JoinedText(Raw(in, self, names[i]))->ToUtf8();
    return in.Str().MakeUtf8(text + ")");
}

}  // namespace

namespace geom {

Value NewRectangle(Interp& in, double x, double y, double width, double height) {
    // Four arguments are passed even when all are zero, so the constructor stores them directly
    // and a script's replaced setEmpty is not called.
    const Value args[] = {x, y, width, height};
    return NewInstance(in, "Rectangle", args);
}

}  // namespace geom

void InstallRectangle(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "geom"), "Rectangle", Construct);
    // Listed by for..in newest first, as Flash lists them.
    ScriptMethod(in, proto, "clone", Clone);
    ScriptMethod(in, proto, "setEmpty", SetEmpty);
    ScriptMethod(in, proto, "isEmpty", IsEmpty);
    // The edges and corners live on the prototype as accessor pairs; x, y, width and height are
    // made on each object by Construct.
    NativeProperty(in, proto, "left", GetLeft, SetLeft);
    NativeProperty(in, proto, "right", GetRight, SetRight);
    NativeProperty(in, proto, "top", GetTop, SetTop);
    NativeProperty(in, proto, "bottom", GetBottom, SetBottom);
    NativeProperty(in, proto, "topLeft", GetTopLeft, SetTopLeft);
    NativeProperty(in, proto, "bottomRight", GetBottomRight, SetBottomRight);
    NativeProperty(in, proto, "size", GetSize, SetSize);
    ScriptMethod(in, proto, "inflate", InflateMethod);
    ScriptMethod(in, proto, "inflatePoint", InflatePoint);
    ScriptMethod(in, proto, "offset", OffsetMethod);
    ScriptMethod(in, proto, "offsetPoint", OffsetPoint);
    ScriptMethod(in, proto, "contains", ContainsMethod);
    ScriptMethod(in, proto, "containsPoint", ContainsPoint);
    ScriptMethod(in, proto, "containsRectangle", ContainsRectangle);
    ScriptMethod(in, proto, "intersection", Intersection);
    ScriptMethod(in, proto, "intersects", Intersects);
    ScriptMethod(in, proto, "union", Union);
    ScriptMethod(in, proto, "equals", Equals);
    ScriptMethod(in, proto, "toString", ToString);
}

}  // namespace swfplayer::script
