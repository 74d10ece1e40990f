// flash.external.ExternalInterface: our player has no container page to call, so the
// interface is not available and calls fail with the results Flash documents for that.
// The class's private helpers, which turn values into the XML of the container's calls and
// back, exist all the same and work as Flash's do; those that would reach the container do
// nothing.
#include <array>
#include <string>

#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Object;
using avm1::String;
using avm1::Value;
using Args = std::span<const Value>;

Value Call(Interp&, Value, Args) {
    return Value::Null();
}

Value AddCallback(Interp&, Value, Args) {
    return false;
}

Value Construct(Interp&, Value, Args) {
    return {};
}

// Values nest no deeper than calls do: a value that holds itself ends the script.
class Depth {
  public:
    // The count is raised before it is compared, so the limit itself is still allowed: with a
    // limit of 256, the 256th nested walk runs and the 257th throws. A constructor that throws
    // never has its destructor run, so the count is taken back by hand; otherwise it would stay
    // one too high on this thread.
    Depth(Interp& in, int& depth) : depth_(depth) {
        if (++depth_ > in.GetLimits().calls) {
            --depth_;
            throw avm1::ScriptAbort{"calls nested too deep"};
        }
    }
    ~Depth() { --depth_; }
    // A copy would lower the count a second time for a single raise.
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

  private:
    int& depth_;
};
// One count for all the helpers that hold a Depth, whichever way they convert: an array in an
// object in an array counts three.
thread_local int gDepth = 0;

// What each element a helper walks costs, in actions: its name made, read and turned into
// text, about what a script's loop over it takes. A length a script gives may be any
// number: the walk ends where the tick's budget does.
constexpr std::uint64_t kUnitsPerElement = 8;

Value Str(Interp& in, std::string_view ascii) {
    return in.Intern(ascii);
}

// Appends the parts from left to right, each turned into text first, so numbers and strings can
// stand in one list.
String* Join(Interp& in, std::initializer_list<Value> parts) {
    String* s = in.Str().Empty();
    for (const Value& part : parts) s = in.Concat(s, in.ToString(part));
    return s;
}

// s.split(from).join(to) for each pair, as the helpers do it: a value without split (a
// number) gives undefined.
Value Replace(Interp& in, Value s, std::initializer_list<std::pair<const char*, const char*>> pairs) {
    // The pairs run in turn, each over the whole result of the one before, so their order is part
    // of the outcome.
    for (const auto& [from, to] : pairs) {
        const Value parts = in.CallMethod(s, in.Intern("split"), std::array{Str(in, from)});
        s = in.CallMethod(parts, in.Intern("join"), std::array{Str(in, to)});
    }
    return s;
}

// The ampersand goes first because the later pairs bring in ampersands of their own: a<b gives
// a&lt;b, which an ampersand pair placed last would turn into a&amp;lt;b.
Value EscapeXml(Interp& in, Value, Args args) {
    return Replace(in, Arg(args, 0),
                   {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}, {"'", "&apos;"}});
}

Value UnescapeXml(Interp& in, Value, Args args) {
    return Replace(in, Arg(args, 0),
                   {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}});
}

// Backslashes are doubled before the other pairs add theirs. A lone quote becomes a backslash and
// a quote; with the backslash pair last, that new backslash would be doubled and the quote would
// end the string.
Value JsQuoteString(Interp& in, Value, Args args) {
    return Replace(in, Arg(args, 0), {{"\\", "\\\\"}, {"\"", "\\\""}, {"\n", "\\n"}, {"\r", "\\r"}});
}

// The class is looked up in _global at each call, so the value is measured against what stands
// there now.
bool IsA(Interp& in, const Value& v, const char* className) {
    return v.IsObject() && in.InstanceOf(v, in.GetMember(in.Global(), in.Intern(className)));
}

// Declared ahead because ToXml and Properties call each other, by way of ArrayToXml and
// ObjectToXml.
Value ToXml(Interp& in, Value, Args args);

// <property id="name">value</property> for each member for..in lists (obj) or each index.
String* Properties(Interp& in, const Value& v, bool indexed) {
    String* s = in.Str().Empty();
    auto add = [&](String* id) {
        in.Work(kUnitsPerElement);
        const Value item = in.GetMember(v, id);
        s = Join(in, {s, Str(in, "<property id=\""), id, Str(in, "\">"), ToXml(in, {}, std::array{item}),
                      Str(in, "</property>")});
    };
    if (indexed) {
        // The length is read once, before the walk, and counted in doubles, as a script may set it
        // to a fraction or something huge: 2.5 visits 0, 1 and 2, while NaN visits nothing.
        const double length = in.ToNumber(in.GetMember(v, in.N().length));
        for (double i = 0; i < length; ++i) add(in.NumberToString(i));
    } else if (v.IsObject()) {
        for (String* name : in.EnumerableNames(v.o)) add(name);
    }
    return s;
}

// The Depth stays held while Properties walks the members and comes back through ToXml, which is
// how nesting adds up. A value that is no object gives an element with no properties.
Value ObjectToXml(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    return Join(in, {Str(in, "<object>"), Properties(in, Arg(args, 0), false), Str(in, "</object>")});
}

Value ArrayToXml(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    return Join(in, {Str(in, "<array>"), Properties(in, Arg(args, 0), true), Str(in, "</array>")});
}

// The second argument is the index to start from: with three values and a start of 1, those at 1
// and 2 are written. They carry no id, so their order alone tells which argument is which, and
// ArgumentsToAs reads them back by position.
Value ArgumentsToXml(Interp& in, Value, Args args) {
    const Value list = Arg(args, 0);
    String* s = in.Intern("<arguments>");
    const double length = in.ToNumber(in.GetMember(list, in.N().length));
    for (double i = in.ToNumber(Arg(args, 1)); i < length; ++i) {
        in.Work(kUnitsPerElement);
        s = in.Concat(s, in.ToString(ToXml(in, {}, std::array{in.GetMember(list, in.NumberToString(i))})));
    }
    return in.Concat(s, in.Intern("</arguments>"));
}

Value ToXml(Interp& in, Value, Args args) {
    const Value v = Arg(args, 0);
    if (v.IsString()) return Join(in, {Str(in, "<string>"), EscapeXml(in, {}, args), Str(in, "</string>")});
    if (v.IsUndefined()) return Str(in, "<undefined/>");
    if (v.IsNumber()) return Join(in, {Str(in, "<number>"), v, Str(in, "</number>")});
    if (v.IsNull()) return Str(in, "<null/>");
    if (v.IsBoolean()) return Str(in, v.b ? "<true/>" : "<false/>");
    // Date and Array are tested before the general object case, which would write them as plain
    // objects. What passes all the tests, such as a function, is written as null.
    if (IsA(in, v, "Date"))
        return Join(in, {Str(in, "<date>"), in.CallMethod(v, in.Intern("getTime"), {}), Str(in, "</date>")});
    if (IsA(in, v, "Array")) return ArrayToXml(in, {}, args);
    if (in.TypeOf(v) == in.N().object) return ObjectToXml(in, {}, args);
    return Str(in, "<null/>");
}

Value ToAs(Interp& in, Value, Args args);

Value FirstChild(Interp& in, const Value& node) {
    return in.GetMember(node, in.Intern("firstChild"));
}

// Each <property id="..."> child of node, its value read back.
template <typename Store>
void ReadProperties(Interp& in, const Value& node, Store store) {
    const Value children = in.GetMember(node, in.Intern("childNodes"));
    const double count = in.ToNumber(in.GetMember(children, in.N().length));
    for (double i = 0; i < count; ++i) {
        in.Work(kUnitsPerElement);
        const Value child = in.GetMember(children, in.NumberToString(i));
        // Children of another name are passed over, such as the text nodes that white space
        // between elements can leave, though each has been charged for.
        if (!in.ToString(in.GetMember(child, in.Intern("nodeName")))->EqualsAscii("property")) continue;
        const Value id = in.GetMember(in.GetMember(child, in.Intern("attributes")), in.Intern("id"));
        // Only the first child is read, as a property holds a single value element. For an id met
        // twice the later value is stored over the earlier.
        store(id, ToAs(in, {}, std::array{FirstChild(in, child)}));
    }
}

Value ObjectToAs(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    Object* o = in.NewObject(in.protos.object);
    ReadProperties(in, Arg(args, 0),
                   [&](const Value& id, const Value& v) { in.SetMember(o, in.Key(id), v); });
    return o;
}

// The ids place the elements, not the order of the children: ids 1 and then 0 fill the same
// indices as 0 and then 1.
Value ArrayToAs(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    Object* a = in.NewArray();
    ReadProperties(in, Arg(args, 0),
                   [&](const Value& id, const Value& v) { in.SetMember(a, in.Key(id), v); });
    return a;
}

// Each child is itself a value element, so it goes to ToAs directly, not through its first child.
// One with an unknown name still pushes undefined, which keeps the later arguments at their
// positions.
Value ArgumentsToAs(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    avm1::ArrayObject* a = in.NewArray();
    const Value children = in.GetMember(Arg(args, 0), in.Intern("childNodes"));
    const double count = in.ToNumber(in.GetMember(children, in.N().length));
    for (double i = 0; i < count; ++i) {
        in.Work(kUnitsPerElement);
        a->Push(in, ToAs(in, {}, std::array{in.GetMember(children, in.NumberToString(i))}));
    }
    return Value(static_cast<Object*>(a));
}

// The element's name, matched with its case, picks the reading. Objects and arrays come back here
// for each property through ReadProperties.
Value ToAs(Interp& in, Value, Args args) {
    const Value node = Arg(args, 0);
    const std::string type = in.ToString(in.GetMember(node, in.Intern("nodeName")))->ToUtf8();
    if (type == "number") return in.ToNumber(in.CallMethod(FirstChild(in, node), in.N().toString, {}));
    if (type == "string") return UnescapeXml(in, {}, std::array{Value(in.ToString(FirstChild(in, node)))});
    if (type == "false") return false;
    if (type == "true") return true;
    if (type == "null") return Value::Null();
    if (type == "date") {
        // ToXml wrote what getTime gave, so the text is made a number again before it is handed to
        // the Date constructor.
        const Value time = in.ToNumber(in.CallMethod(FirstChild(in, node), in.N().toString, {}));
        return in.Construct(in.GetMember(in.Global(), in.Intern("Date")), std::array{time});
    }
    if (type == "object") return ObjectToAs(in, {}, args);
    if (type == "array") return ArrayToAs(in, {}, args);
    // ToXml writes no such element; its content is given back as plain text.
    if (type == "class") return in.CallMethod(FirstChild(in, node), in.N().toString, {});
    // The undefined element has no case of its own and ends here, along with names not known.
    return {};
}

Value ToJs(Interp& in, Value, Args args);

// The parentheses make JavaScript read the braces as an object and not as a block: an object whose
// member a is 1 gives ({a:1}). Nested objects get their own pair, and a value that is no object
// gives ({}).
Value ObjectToJs(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    const Value v = Arg(args, 0);
    String* s = in.Intern("({");
    bool first = true;
    if (v.IsObject()) {
        for (String* name : in.EnumerableNames(v.o)) {
            in.Work(kUnitsPerElement);
            const Value item = in.GetMember(v, name);
            s = Join(in, {s, Str(in, first ? "" : ","), name, Str(in, ":"), ToJs(in, {}, std::array{item})});
            first = false;
        }
    }
    return in.Concat(s, in.Intern("})"));
}

// The comma goes before each element but the first, so 1 and "x" give [1,"x"] and a length of 0 or
// NaN gives [].
Value ArrayToJs(Interp& in, Value, Args args) {
    Depth depth(in, gDepth);
    const Value v = Arg(args, 0);
    String* s = in.Intern("[");
    const double length = in.ToNumber(in.GetMember(v, in.N().length));
    for (double i = 0; i < length; ++i) {
        in.Work(kUnitsPerElement);
        const Value item = in.GetMember(v, in.NumberToString(i));
        s = Join(in, {s, Str(in, i > 0 ? "," : ""), ToJs(in, {}, std::array{item})});
    }
    return in.Concat(s, in.Intern("]"));
}

// Strings are quoted and objects walked; the rest, such as 5, true or null, is written as its bare
// text. Unlike ToXml this has no case for Date, which goes through ObjectToJs.
Value ToJs(Interp& in, Value, Args args) {
    const Value v = Arg(args, 0);
    if (v.IsString()) return Join(in, {Str(in, "\""), JsQuoteString(in, {}, args), Str(in, "\"")});
    if (in.TypeOf(v) == in.N().object && !v.IsNull())
        return IsA(in, v, "Array") ? ArrayToJs(in, {}, args) : ObjectToJs(in, {}, args);
    return in.ToString(v);
}

}  // namespace

void InstallExternalInterface(Interp& in) {
    PackageClass(in, Package(in, "external"), "ExternalInterface", Construct);
    // PackageClass returns the prototype, but these members belong on the class itself, so the
    // constructor is fetched back from its package.
    const Value ei = in.GetMember(Value(Package(in, "external")), in.Intern("ExternalInterface"));
    NativeProperty(in, ei.o, "available", AnswersFalse, nullptr);
    // Flash Player writes most of the class in ActionScript over a few natives.
    const struct {
        const char* name;
        avm1::NativeFn fn;
        // Whether the function gets a prototype object, as one written in ActionScript has; the
        // loop below chooses by it.
        bool script;
    } members[] = {
        {"call", Call, true},
        {"addCallback", AddCallback, true},
        {"_escapeXML", EscapeXml, false},
        {"_unescapeXML", UnescapeXml, false},
        {"_jsQuoteString", JsQuoteString, false},
        {"_toXML", ToXml, true},
        {"_objectToXML", ObjectToXml, true},
        {"_arrayToXML", ArrayToXml, true},
        {"_argumentsToXML", ArgumentsToXml, true},
        {"_toAS", ToAs, true},
        {"_objectToAS", ObjectToAs, true},
        {"_arrayToAS", ArrayToAs, true},
        {"_argumentsToAS", ArgumentsToAs, true},
        {"_toJS", ToJs, true},
        {"_objectToJS", ObjectToJs, true},
        {"_arrayToJS", ArrayToJs, true},
        // These reach the container, which there is none of.
        {"_callIn", DoesNothing, true},
        {"_callOut", DoesNothing, false},
        {"_evalJS", DoesNothing, false},
        {"_initJS", DoesNothing, false},
        {"_objectID", DoesNothing, false},
        {"_addCallback", AnswersFalse, false},
    };
    for (const auto& m : members) {
        if (m.script)
            ScriptMethod(in, ei.o, m.name, m.fn);
        else
            in.DefineOwn(ei.o, in.Intern(m.name), in.NewNative(m.fn));
    }
    // Then every member of the class is made hidden, permanent and read-only.
    constexpr std::uint16_t kSealed =
        avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kReadOnly;
    // This has to follow all the definitions, as it seals only what the class holds by now. The
    // flags are added to those already set, so none is lost.
    for (avm1::Property& p : ei.o->Own().Entries())
        if (p.name) p.SetFlags(p.Flags() | kSealed);
    // The flags of the prototype link are kept apart from the entries, so the loop does not reach
    // them.
    ei.o->SetProtoFlags(ei.o->ProtoFlags() | kSealed);
}

}  // namespace swfplayer::script
