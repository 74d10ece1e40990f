/*
 * Holds the data side of a movie's scripts: objects and their properties, conversions between
 * values, clip paths, variable lookup and function calls; the actions themselves go through
 * Execute. Run and CallMember are ways in: each asks StartRun for the tick's budget and turns a
 * ScriptAbort or ScriptThrow into a log line. Call builds a Frame, and GetVar and SetVar search
 * that frame's with objects, activations, clip and scopes before the globals. Names are folded by
 * Key, which depends on version_, so version_ has to be right before a lookup. Objects live in
 * arena_ and are passed around as raw pointers.
 */
#include "platform/swfplayer/script/Avm1.h"
#include "platform/swfplayer/script/Avm1Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Utf8.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/NumberCast.h"
#include "platform/swfplayer/movie/Reader.h"
#include "platform/swfplayer/render/Renderer.h"

namespace swfplayer::avm1 {

// index maps a name to its position in props. The pointer returned aims into that vector, so it
// holds only until a property is added or removed.
Value* Object::Find(const std::string& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &props[it->second].second;
}

// A name already there keeps its position and only its value changes; a new one goes to the end,
// so props stays in order of creation. The index entry takes props.size() before the push, which
// is the position the new property then gets.
void Object::Set(const std::string& key, Value v) {
    if (Value* found = Find(key)) {
        *found = std::move(v);
        return;
    }
    index.emplace(key, props.size());
    props.emplace_back(key, std::move(v));
}

// An array's numbered elements are kept apart from its named properties, so an index goes to
// elements and never reaches props.
bool Object::Remove(const std::string& key) {
    std::uint32_t i = 0;
    if (kind == Array && ArrayIndex(key, i)) return elements.Erase(i);
    auto it = index.find(key);
    if (it == index.end()) return false;
    props.erase(props.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Every property behind the erased one has moved down by one, so the positions are built anew:
    // with four properties, removing position 1 turns 2 and 3 into 1 and 2. The cost grows with
    // the number of properties, not with what was removed.
    index.clear();
    for (std::size_t i = 0; i < props.size(); ++i) index.emplace(props[i].first, i);
    return true;
}

Interpreter::Interpreter(Runtime& runtime, Host host)
    : runtime_(runtime), host_(std::move(host)), version_(runtime.GetMovie().version) {
    InstallBuiltins();
}

Interpreter::~Interpreter() = default;

// Names are stored and looked up in this form: before version 7 "_Root" and "_root" are one key,
// from 7 on they are two. A name stored without it could not be found again in an older movie. The
// cast to unsigned char is needed because tolower is undefined for negative values.
std::string Interpreter::Key(const std::string& name) const {
    if (version_ >= 7) return name;
    std::string k = name;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

void Interpreter::Log(const std::string& line) {
    runtime_.Note("script: " + line);
}

// The way for objects that scripts cause to be made: it counts against the object limit and
// charges their memory. MakeObject does neither.
Object* Interpreter::NewObject(Object::Kind kind, Object* proto) {
    if (arena_.size() >= limits_.objects) throw ScriptAbort{"too many objects"};
    Charge(sizeof(Object));
    return MakeObject(kind, proto);
}

// The arena owns the object, and the pointer stays good as the arena grows because each object is
// allocated on its own. An activation given no prototype keeps none, so that a variable lookup
// through the scopes does not find the members of objectProto in it before it gets to later
// scopes.
Object* Interpreter::MakeObject(Object::Kind kind, Object* proto) {
    arena_.push_back(std::make_unique<Object>());
    Object* o = arena_.back().get();
    o->kind = kind;
    o->proto = proto ? proto : (kind == Object::Activation ? nullptr : objectProto);
    return o;
}

Object* Interpreter::NewArray(std::vector<Value> elements) {
    return NewArray(ArrayElements(std::move(elements)));
}

// Work and memory are accounted for while elements still holds the data; after the move its count
// and size could no longer be relied on.
Object* Interpreter::NewArray(ArrayElements elements) {
    Object* a = NewObject(Object::Array, arrayProto);
    WorkOnElements(elements.Count());
    Charge(elements.Bytes());
    a->elements = std::move(elements);
    return a;
}

// Joins by stored elements, not by length, so a huge sparse array costs little beyond its
// separators. With length 5, elements 0 and 3 holding a and b, and a comma between, it writes a,
// then three commas, then b, then one more comma: "a,,,b,".
std::string Interpreter::Join(const ArrayElements& elements, const std::string& sep) {
    const std::uint32_t length = elements.Length();
    if (length == 0) return {};
    // The separators alone are measured first, in 64 bits, so that a long and almost empty array
    // is refused before any of them is written.
    if (std::uint64_t(length - 1) * sep.size() > kMaxStringBytes) throw ScriptAbort{"string too long"};
    // ToString joins a nested array through here again, so an array that holds itself would
    // recurse until the native stack ran out. The count goes down in a destructor because an
    // element's toString may throw.
    if (joins_ >= limits_.calls) throw ScriptAbort{"arrays nested too deep"};
    ++joins_;
    struct Leave {
        int& joins;
        ~Leave() { --joins; }
    } leave{joins_};
    std::string s;
    std::uint64_t separators = 0;  // written so far; element i follows separator i
    auto separate = [&](std::uint64_t upTo) {
        if (!sep.empty())
            for (; separators < upTo; ++separators) s += sep;
        // With an empty separator the loop above is skipped and the count just jumps ahead,
        // however long the gap.
        separators = std::max(separators, upTo);
    };
    std::uint32_t i = 0;
    std::size_t visited = 0;
    for (std::uint64_t from = 0; from < length; from = std::uint64_t(i) + 1) {
        const Value* found = elements.Next(static_cast<std::uint32_t>(from), i);
        // length was read at the start, so elements that a toString adds past it are left out.
        if (!found || i >= length) break;
        const Value v = *found;  // its toString may change the array
        if (++visited % 8 == 0) Spend(1);
        separate(i);
        if (!v.IsUndefined()) s += ToString(v);
        if (s.size() > kMaxStringBytes) throw ScriptAbort{"string too long"};
    }
    separate(length - 1);
    Work(s.size());
    return s;
}

Object* Interpreter::NewNative(Native f) {
    Object* o = NewObject(Object::FunctionKind, functionProto);
    o->function = std::make_unique<Function>();
    o->function->native = std::move(f);
    return o;
}

// A clip's variables live in this object, so each request for the same clip has to give the same
// one. The handle is checked as well as the key: when it no longer leads to this very clip, a new
// object takes the entry's place.
Object* Interpreter::ClipObject(DisplayObject& clip) {
    // Serials are unique within a runtime; the levels' runtimes share this interpreter.
    const auto key = std::make_pair(&clip.runtime, clip.serial);
    auto it = clipObjects_.find(key);
    if (it != clipObjects_.end() && *it->second->clip == &clip) return it->second;
    // Not capped: the host asks for clips' objects outside scripts, and there is one per clip.
    Object* o = MakeObject(Object::Clip, clipProto);
    o->clip = clip.runtime.HandleOf(clip);
    clipObjects_[key] = o;
    return o;
}

// Takes one to four digits after the prefix, which keeps n at 9999 or less: "_level12" gives 12,
// while "_level" alone, "_levelx" and five digits give null. Level 0 is this interpreter's own
// root; the others are the host's to find, and null when it has no such callback.
Clip* Interpreter::Level(const std::string& key) {
    // "_levelN" (already case-folded as the version asks).
    const std::string prefix = Key("_level");
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 4 ||
        key.compare(0, prefix.size(), prefix))
        return nullptr;
    int n = 0;
    for (std::size_t i = prefix.size(); i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return nullptr;
        n = n * 10 + (key[i] - '0');
    }
    if (n == 0) return &runtime_.Root();
    return host_.levelRoot ? host_.levelRoot(n) : nullptr;
}

namespace {

// Scripts can make prototype chains circular: a lookup walks this many links at most.
constexpr int kMaxProtoChain = 64;

// The nearest object in the chain wins, first included, and first may be null. The pointer is into
// the owner's props, so callers copy the value or use it at once.
Value* FindInChain(Object* first, const std::string& key) {
    int links = 0;
    for (Object* p = first; p && links < kMaxProtoChain; p = p->proto, ++links)
        if (Value* v = p->Find(key)) return v;
    return nullptr;
}

}  // namespace

// --- conversions ---

double Interpreter::ToNumber(const Value& v) {
    // No script code runs here: a boxed value is unwrapped, an array of one element converts as
    // that element, and any other object is NaN.
    switch (v.type) {
        case Value::Undefined:
        case Value::Null:
            return version_ >= 7 ? NAN : 0;
        case Value::Bool:
            return v.b ? 1 : 0;
        case Value::Number:
            return v.n;
        case Value::String: {
            const char* s = v.s.c_str();
            while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
            // A string of blanks only is NaN in every version, not 0.
            if (!*s) return NAN;
            if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
                char* end = nullptr;
                // The digits are cut to 32 bits and read as signed, so "0xFFFFFFFF" is -1.
                // Anything left after them makes the whole string NaN.
                const long long h = std::strtoll(s + 2, &end, 16);
                return *end ? NAN : static_cast<double>(static_cast<std::int32_t>(h));
            }
            // strtod also reads words such as "inf" and "nan", so a string that does not start
            // like a number is settled before it gets there.
            if (!std::isdigit(static_cast<unsigned char>(*s)) && *s != '-' && *s != '+' && *s != '.') {
                if (std::strncmp(s, "Infinity", 8) == 0) return INFINITY;
                return NAN;
            }
            char* end = nullptr;
            const double d = std::strtod(s, &end);
            while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
            // The whole string has to be a number: "12 " is 12, but "12px" is NaN.
            if (*end) return NAN;
            return d;
        }
        case Value::ObjectRef:
            if (v.o->kind == Object::Boxed) return ToNumber(v.o->boxed);
            if (v.o->kind == Object::Array && v.o->elements.Length() == 1)
                return ToNumber(v.o->elements.Get(0));
            return NAN;
    }
    return NAN;
}

std::string NumberToString(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Takes negative zero as well, which "%.0f" would write as "-0".
    if (n == 0) return "0";
    // Whole numbers below 1e15 are written out in full; "%.15g" would switch to an exponent at
    // 1e15. That format is for the rest, where its 15 digits hide rounding noise: 0.1 + 0.2 gives
    // "0.3".
    if (n == std::floor(n) && std::abs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", n);
        return buf;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.15g", n);
    std::string s = buf;
    // "1e-06" as the player writes it: "1e-6".
    const auto e = s.find('e');
    if (e != std::string::npos) {
        // e + 2 steps over the letter and the sign to the first digit of the exponent. The loop
        // leaves at least one digit, and "1e+20" stays as it is.
        std::size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
    }
    return s;
}

std::string Interpreter::ToString(const Value& v) {
    switch (v.type) {
        case Value::Undefined:
            return version_ >= 7 ? "undefined" : "";
        case Value::Null:
            return "null";
        case Value::Bool:
            return v.b ? "true" : "false";
        case Value::Number:
            return NumberToString(v.n);
        case Value::String:
            return v.s;
        case Value::ObjectRef: {
            Object* o = v.o;
            if (o->kind == Object::Clip) {
                DisplayObject* d = *o->clip;
                // The handle gives null once the clip is gone, while scripts may still hold its
                // object.
                return d ? d->Path() : "";
            }
            if (o->kind == Object::Boxed) return ToString(o->boxed);
            if (o->kind == Object::FunctionKind) return "[type Function]";
            if (o->kind == Object::Array) return Join(o->elements, ",");
            // Only a toString set on the object itself and written in script is called; an
            // inherited or native one gives the fixed text below. At the call depth limit the
            // fixed text is used too, so converting a value does not abort the script there.
            // Otherwise this runs script code, which may change objects the caller is working on.
            if (Value* f = o->Find(Key("toString")); f && f->type == Value::ObjectRef && f->o->function &&
                                                     !f->o->function->native && depth_ < limits_.calls) {
                return ToString(Call(f->o, o, {}, nullptr));
            }
            return "[object Object]";
        }
    }
    return "";
}

bool Interpreter::ToBoolean(const Value& v) {
    switch (v.type) {
        case Value::Undefined:
        case Value::Null:
            return false;
        case Value::Bool:
            return v.b;
        case Value::Number:
            return v.n != 0 && !std::isnan(v.n);
        case Value::String:
            if (version_ >= 7) return !v.s.empty();
            {
                // Before version 7 a string counts by its number: "1" is true, while "0" and "abc"
                // (NaN) are false.
                const double n = ToNumber(v);
                return n != 0 && !std::isnan(n);
            }
        case Value::ObjectRef:
            return true;
    }
    return false;
}

// --- paths and variables ---

DisplayObject* Interpreter::ResolvePath(const std::string& path, Clip* from, bool dots) {
    // Walks the path one part at a time and gives null as soon as a step leads nowhere, such as
    // the parent of a root. "/a/b" starts at the level's root, then takes child a, then its child
    // b; "../c" goes to the parent first. An empty path gives the starting clip itself.
    DisplayObject* at = from ? from : &runtime_.Root();
    Clip& root = at->runtime.Root();  // "/" and "_root" are the root of the timeline's own level
    std::size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        at = &root;
        i = 1;
    }
    // i may equal the path's size, where compare and substr still accept it; one further they
    // would throw, so the loop ends there.
    while (i <= path.size() && at) {
        // ".." is the parent in every syntax; dot paths would split it into empty parts.
        if (path.compare(i, 2, "..") == 0 &&
            (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == ':')) {
            at = at->parent;
            i += 3;
            continue;
        }
        std::size_t end = path.find_first_of(dots ? "./" : "/", i);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(i, end - i);
        i = end + 1;
        if (!part.empty() && part.back() == ':') part.pop_back();
        // Empty parts are skipped, so "a//b" is "a/b" and a slash at the end changes nothing.
        if (part.empty() || part == ".") continue;
        const std::string lower = Key(part);
        if (part == "..") {
            at = at->parent;
        } else if (lower == Key("_root")) {
            at = &root;
        } else if (Clip* level = Level(lower)) {
            at = level;
        } else if (lower == Key("_parent")) {
            at = at->parent;
        } else if (lower == "this") {
        } else if (at->type == ObjectType::Sprite) {
            at = static_cast<Clip*>(at)->Child(part);
        } else {
            // Only sprites are searched for children, so a name below any other object fails the
            // whole path.
            return nullptr;
        }
        if (end == path.size()) break;
    }
    return at;
}

// Dots separate parts only when the path has no slash: "a.b" is child b of a, but "/a.b" is one
// child named "a.b". Anything other than a sprite gives null.
Clip* Interpreter::ResolveTarget(const std::string& path, Clip* from) {
    DisplayObject* d = ResolvePath(path, from, path.find('/') == std::string::npos);
    return d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
}

// The last colon decides, and only without one the last slash: "/a/b:x" splits into "/a/b" and
// "x", "a/b/x" into "a/b" and "x", and "/x" into "/" and "x". When it returns false, target and
// name are left untouched.
bool Interpreter::SplitVariablePath(const std::string& path, std::string& target, std::string& name) {
    const auto colon = path.rfind(':');
    if (colon != std::string::npos) {
        target = path.substr(0, colon);
        name = path.substr(colon + 1);
        return true;
    }
    const auto slash = path.rfind('/');
    if (slash != std::string::npos) {
        target = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
        return true;
    }
    return false;
}

// A target that was set but leads nowhere gives null and does not fall back to the base clip, so
// callers have to handle null. A base that is gone gives null too.
Clip* Interpreter::Target(Frame& f) {
    DisplayObject* d = f.targetSet ? (f.target ? *f.target : nullptr) : *f.base;
    return d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
}

// Reads in a fixed order: array length and elements, a clip's built-in properties, the object's
// own properties, a clip's children, then the prototype chain. What is not found is undefined,
// never an error, and the value comes back as a copy.
Value Interpreter::GetMember(const Value& object, const std::string& name) {
    if (object.type == Value::String || object.type == Value::Number || object.type == Value::Bool) {
        // Length counts decoded characters, not bytes: a two-byte letter such as é counts once.
        if (object.type == Value::String && Key(name) == "length")
            return static_cast<double>(utf8::Decode(object.s).size());
        Object* proto = object.type == Value::String   ? stringProto
                        : object.type == Value::Number ? numberProto
                                                       : booleanProto;
        const Value* v = FindInChain(proto, Key(name));
        return v ? *v : Value();
    }
    if (object.type != Value::ObjectRef) return {};
    Object* o = object.o;
    const std::string key = Key(name);
    if (o->kind == Object::Array) {
        if (key == "length") return static_cast<double>(o->elements.Length());
        std::uint32_t i = 0;
        if (ArrayIndex(name, i)) return o->elements.Get(i);
    }
    if (o->kind == Object::Clip) {
        DisplayObject* d = *o->clip;
        if (!d) return {};
        // A name's place in this table is the property number given to GetProperty, so the order
        // must not change. SetMember's shorter table holds the same first eleven.
        static const char* props[] = {
            "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
            "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
            "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
            "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
            "_xmouse",      "_ymouse"};
        if (!key.empty() && key[0] == '_') {
            for (int i = 0; i < 22; ++i)
                if (key == Key(props[i])) return GetProperty(d, i);
            if (key == Key("_parent")) return d->parent ? Value(ClipObject(*d->parent)) : Value();
            if (key == Key("_root")) return ClipObject(d->runtime.Root());
        }
        // A variable hides a child clip of the same name.
        if (Value* v = o->Find(key)) return *v;
        if (d->type == ObjectType::Sprite)
            if (DisplayObject* child = static_cast<Clip*>(d)->Child(name)) return ClipObject(*child);
    } else if (Value* v = o->Find(key)) {
        return *v;
    }
    if (key == "__proto__") return o->proto;
    const Value* v = FindInChain(o->proto, key);
    return v ? *v : Value();
}

// Writing a member of a string, number, boolean, null or undefined does nothing.
void Interpreter::SetMember(const Value& object, const std::string& name, Value v) {
    if (object.type != Value::ObjectRef) return;
    Object* o = object.o;
    const std::string key = Key(name);
    if (o->kind == Object::Array) {
        if (key == "length") {
            // Only a number: a length past the elements takes no storage.
            const double n = std::floor(ToNumber(v));
            // NaN fails the comparison, so a length that is no number leaves the array alone; 2.9
            // becomes 2.
            if (n >= 0 && n <= ArrayElements::kMaxLength)
                o->elements.SetLength(static_cast<std::uint32_t>(n));
            return;
        }
        std::uint32_t i = 0;
        if (ArrayIndex(name, i)) {
            if (o->elements.Set(i, std::move(v))) Charge(ArrayElements::kElementBytes);
            return;
        }
    }
    if (o->kind == Object::Clip && !key.empty() && key[0] == '_') {
        static const char* props[] = {"_x",           "_y",     "_xscale",  "_yscale", "_currentframe",
                                      "_totalframes", "_alpha", "_visible", "_width",  "_height",
                                      "_rotation"};
        for (int i = 0; i < 11; ++i)
            if (key == Key(props[i])) {
                // The write ends here even when the clip is gone; it does not turn into a variable
                // with the property's name.
                if (DisplayObject* d = *o->clip) SetProperty(d, i, v);
                return;
            }
    }
    if (key == "__proto__") {
        // An object cannot be its own prototype, but longer circles can still be made;
        // FindInChain's limit on links is what ends a lookup in them.
        if (v.type == Value::ObjectRef && v.o != o) o->proto = v.o;
        return;
    }
    if (o->kind == Object::Clip) {
        DisplayObject* d = *o->clip;
        // A variable bound to a text field shows in it.
        if (d && d->type == ObjectType::Sprite) {
            // Only fields lying directly in this clip are updated. The variable itself is still
            // stored below, so the field's text is a second copy of it.
            for (auto& [depth, child] : static_cast<Clip*>(d)->children) {
                if (child->type != ObjectType::EditText) continue;
                auto& field = static_cast<EditTextObject&>(*child);
                if (Key(field.Field().variable) == key) field.text = utf8::Decode(ToString(v));
            }
        }
    }
    // The limit holds for new names only: a full object still takes new values for the properties
    // it has.
    if (o->Find(key) == nullptr && o->props.size() >= 100000) throw ScriptAbort{"too many properties"};
    o->Set(key, std::move(v));
}

// The first place that has the name wins: with objects, this call's activation, those of the
// enclosing functions, the target clip, the whole scope chain, then the globals. The order is the
// language's scoping, and SetVar follows it for the places it shares, so a change to one needs the
// same in the other.
Value Interpreter::GetVar(Frame& f, const std::string& name) {
    std::string target, var;
    if (SplitVariablePath(name, target, var)) {
        Clip* from = Target(f) ? Target(f) : static_cast<Clip*>(*f.base);
        DisplayObject* d = ResolvePath(target, from, false);
        if (!d) return {};
        return GetMember(ClipObject(*d), var);
    }
    // Only the first part is looked up as a variable, the rest as members: "a.b.c" reads a, then
    // its b, then that one's c. Before version 5 a dot is simply part of the name.
    if (name.find('.') != std::string::npos && version_ >= 5) {
        std::size_t dot = name.find('.');
        Value v = GetVar(f, name.substr(0, dot));
        while (dot != std::string::npos) {
            const std::size_t next = name.find('.', dot + 1);
            v = GetMember(
                v, name.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1));
            dot = next;
        }
        return v;
    }
    const std::string key = Key(name);
    // Outside a function there is no self, and "this" is then the target clip.
    if (key == "this") return f.self ? Value(f.self) : (Target(f) ? Value(ClipObject(*Target(f))) : Value());
    if (key == Key("_root")) {
        const DisplayObject* at = Target(f) ? Target(f) : *f.base;
        return ClipObject(at ? at->runtime.Root() : runtime_.Root());
    }
    if (Clip* level = Level(key)) return ClipObject(*level);
    if (key == Key("_global")) return global;
    if (key == Key("_parent")) {
        Clip* t = Target(f);
        return t && t->parent ? Value(ClipObject(*t->parent)) : Value();
    }
    // The innermost with comes last in the list, so it is searched backwards. The second test lets
    // a property that exists but holds undefined end the search, instead of an outer variable
    // showing through.
    for (auto it = f.with.rbegin(); it != f.with.rend(); ++it) {
        Value v = GetMember(it->second, name);
        if (!v.IsUndefined() || it->second->Find(key)) return v;
    }
    if (f.activation)
        if (Value* v = f.activation->Find(key)) return *v;
    // The activations of the functions this one was made in come before the timeline: each
    // closure sees its own call's variables.
    for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
        if ((*it)->kind == Object::Activation)
            if (Value* v = (*it)->Find(key)) return *v;
    if (Clip* t = Target(f)) {
        Object* o = ClipObject(*t);
        if (Value* v = o->Find(key)) return *v;
        if (DisplayObject* child = t->Child(name)) return ClipObject(*child);
        // Then the clip's properties and its methods ("getBytesLoaded()" is the timeline's).
        Value v = GetMember(o, name);
        if (!v.IsUndefined()) return v;
    }
    // A second walk over the scopes, now over objects of every kind and with their prototypes; the
    // first took only activations' own variables, to put them ahead of the timeline.
    for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it) {
        Value v = GetMember(*it, name);
        if (!v.IsUndefined()) return v;
    }
    if (Value* v = global->Find(key)) return *v;
    return {};
}

// Changes the variable where it already exists, innermost first. A new name goes to the target
// clip even from within a function, so an undeclared assignment there outlives the call.
void Interpreter::SetVar(Frame& f, const std::string& name, Value v) {
    std::string target, var;
    if (SplitVariablePath(name, target, var)) {
        Clip* from = Target(f) ? Target(f) : static_cast<Clip*>(*f.base);
        if (DisplayObject* d = ResolvePath(target, from, false)) SetMember(ClipObject(*d), var, std::move(v));
        return;
    }
    if (name.find('.') != std::string::npos && version_ >= 5) {
        // Split at the last dot: setting "a.b.c" reads "a.b" and then sets its member c. If "a.b"
        // is no object, SetMember drops the value.
        const std::size_t dot = name.rfind('.');
        SetMember(GetVar(f, name.substr(0, dot)), name.substr(dot + 1), std::move(v));
        return;
    }
    const std::string key = Key(name);
    // A with object takes the write only if it has the name itself; new names are not made in it.
    for (auto it = f.with.rbegin(); it != f.with.rend(); ++it)
        if (it->second->Find(key)) {
            SetMember(it->second, name, std::move(v));
            return;
        }
    if (f.activation && f.activation->Find(key)) {
        f.activation->Set(key, std::move(v));
        return;
    }
    for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
        if ((*it)->kind == Object::Activation && (*it)->Find(key)) {
            (*it)->Set(key, std::move(v));
            return;
        }
    if (Clip* t = Target(f)) {
        SetMember(ClipObject(*t), name, std::move(v));
        return;
    }
    // Without a target clip a new name stays in the function's activation; outside a function it
    // is dropped.
    if (f.activation) f.activation->Set(key, std::move(v));
}

// Reads a variable from outside a running script, in a frame with nothing but a clip and the
// globals. Errors end here as a log line and undefined, so the caller need not catch them.
Value Interpreter::GetVariable(const std::string& path, Clip* from) {
    Frame f;
    Clip& base = from ? *from : runtime_.Root();
    f.base = base.runtime.HandleOf(base);
    f.scope = {global};
    try {
        return GetVar(f, path);
    } catch (const ScriptAbort& a) {
        Log(a.why);
        return {};
    } catch (const ScriptThrow& t) {
        Log("uncaught exception: " + Describe(t.value));
        return {};
    }
}

bool Interpreter::HasVariable(const std::string& path, Clip* from) {
    std::string target, var;
    Object* o = nullptr;
    std::string key;
    Clip& base = from ? *from : runtime_.Root();
    if (SplitVariablePath(path, target, var)) {
        DisplayObject* d = ResolvePath(target, &base, false);
        if (!d) return false;
        o = ClipObject(*d);
        key = var;
    } else if (path.find('.') != std::string::npos) {
        // A dotted path is judged by its value alone, so a member that holds undefined counts as
        // missing. For the other forms the test below also finds a name that exists but is
        // undefined.
        return !GetVariable(path, &base).IsUndefined();
    } else {
        o = ClipObject(base);
        key = path;
    }
    if (o->Find(Key(key))) return true;
    return !GetMember(o, key).IsUndefined();
}

// --- calls ---

std::string Interpreter::Describe(const Value& v) {
    // Numbers and strings as they are; an object is not asked (its toString could throw).
    if (v.type == Value::ObjectRef) return "[object]";
    return ToString(v);
}

// Calling something that is no function gives undefined and no error. ScriptAbort and ScriptThrow
// pass through to the caller, so a call from outside a script needs its own handlers, as
// CallMember has.
Value Interpreter::Call(Object* fn, Object* self, std::vector<Value> args, Clip* caller) {
    if (!fn || fn->kind != Object::FunctionKind || !fn->function) return {};
    if (depth_ >= limits_.calls) throw ScriptAbort{"calls nested too deep"};
    CheckNativeStack();
    ++depth_;
    // The depth has to come down on a throw as well: StartRun gives a new budget only at depth 0,
    // so one aborted script would otherwise leave all later ones without.
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};
    Function& F = *fn->function;
    if (F.native) return F.native(*this, self, args);
    Frame f;
    f.code = F.body;
    // A function runs on the clip it was made in; if that is gone, on the caller's, and failing
    // that on the root.
    DisplayObject* base = F.base ? *F.base : nullptr;
    if (!base) base = caller ? static_cast<DisplayObject*>(caller) : &runtime_.Root();
    f.base = base->runtime.HandleOf(*base);
    f.scope = F.scope;
    f.self = self;
    f.pool = F.pool;
    // Each call gets an activation of its own, which keeps the variables of recursive calls apart.
    f.activation = NewObject(Object::Activation);
    Object* arguments = NewArray(args);
    if (F.function2) {
        f.registers.assign(std::max(F.registerCount, 1), Value());
        // Registers are handed out from 1, and a flag that is not set takes none: flags 0x41 put
        // this in register 1 and _root in register 2.
        int r = 1;
        // Preloaded registers in their fixed order: this, arguments, super, _root, _parent, _global.
        if (F.flags & 0x01) f.registers[std::min(r++, F.registerCount - 1)] = self ? Value(self) : Value();
        if (F.flags & 0x04) f.registers[std::min(r++, F.registerCount - 1)] = arguments;
        // super is left undefined but still takes its register; without that, _root, _parent and
        // _global would land one too low.
        if (F.flags & 0x10) f.registers[std::min(r++, F.registerCount - 1)] = Value();
        if (F.flags & 0x40)
            f.registers[std::min(r++, F.registerCount - 1)] = ClipObject(base->runtime.Root());
        if (F.flags & 0x80)
            f.registers[std::min(r++, F.registerCount - 1)] =
                base->parent ? Value(ClipObject(*base->parent)) : Value();
        if (F.flags & 0x100) f.registers[std::min(r++, F.registerCount - 1)] = global;
        // These two bits work the other way round: when set, they keep the name out of the
        // activation. "this" can still be read by name then, since GetVar answers it from f.self.
        if (!(F.flags & 0x02)) f.activation->Set("this", self ? Value(self) : Value());
        if (!(F.flags & 0x08)) f.activation->Set(Key("arguments"), arguments);
        for (std::size_t i = 0; i < F.params.size(); ++i) {
            Value v = i < args.size() ? args[i] : Value();
            // Register 0, or one outside the frame's range, means that the parameter is a named
            // variable. Parameters without an argument are set to undefined, so that an outer
            // variable of the same name does not show through.
            const int reg = F.paramRegisters[i];
            if (reg > 0 && reg < static_cast<int>(f.registers.size()))
                f.registers[reg] = v;
            else
                f.activation->Set(Key(F.params[i]), v);
        }
    } else {
        f.activation->Set(Key("arguments"), arguments);
        for (std::size_t i = 0; i < F.params.size(); ++i)
            f.activation->Set(Key(F.params[i]), i < args.size() ? args[i] : Value());
    }
    Execute(f);
    return f.result;
}

void Interpreter::CallMember(Object* object, const std::string& name, std::vector<Value> args) {
    const Value fn = GetMember(object, name);
    if (fn.type != Value::ObjectRef) return;
    try {
        StartRun();
        Call(fn.o, object, std::move(args), nullptr);
    } catch (const ScriptAbort& a) {
        Log(a.why);
    } catch (const ScriptThrow& t) {
        Log("uncaught exception: " + Describe(t.value));
    }
}

void Interpreter::StartRun() {
    // A clip event that a running script's goto sets off runs inside it, on its budget; the
    // scripts of one tick share one budget, however many the frame queues.
    if (!frames_.empty() || depth_ != 0 || budgetTick_ == runtime_.TickCount()) return;
    // The tick is remembered along with the refill: a second script in the same tick finds it
    // equal and goes on with what the first left over.
    budgetTick_ = runtime_.TickCount();
    actionsLeft_ = limits_.actions;
}

// The frame has no activation and no self, so new variables land on the clip and "this" is the
// clip.
void Interpreter::Run(Clip& clip, Bytes actions) {
    Frame f;
    f.code = actions;
    f.base = clip.runtime.HandleOf(clip);
    f.scope = {global};
    StartRun();
    // Values convert as the version of the movie that holds the actions says.
    struct Restore {
        int& version;
        int saved;
        // Runs can nest, when a script's goto sets off a clip event in another movie; the outer
        // script then needs its own version back, whichever way the inner one ends.
        ~Restore() { version = saved; }
    } restore{version_, version_};
    version_ = clip.runtime.GetMovie().version;
    try {
        Execute(f);
    } catch (const ScriptAbort& a) {
        Log(a.why + "; the script was stopped");
    } catch (const ScriptThrow& t) {
        Log("uncaught exception: " + Describe(t.value) + "; the script was stopped");
    } catch (const MovieError& e) {
        Log(std::string("damaged actions: ") + e.what());
    }
}

// A string may name another clip before its last colon, as in "menu:start"; the path is resolved
// from clip, and if it leads nowhere nothing happens.
void Interpreter::Goto(Clip* clip, const Value& frame, bool play, int bias) {
    if (!clip) return;
    if (frame.type == Value::String) {
        std::string label = frame.s;
        Clip* target = clip;
        const auto colon = label.rfind(':');
        if (colon != std::string::npos) {
            target = ResolveTarget(label.substr(0, colon), clip);
            label = label.substr(colon + 1);
            if (!target) return;
        }
        char* end = nullptr;
        const long n = std::strtol(label.c_str(), &end, 10);
        // A label made up wholly of a number is a frame number: "12" with bias 0 goes to index 11,
        // as the runtime counts from 0. "12a" is looked up as a label.
        if (!label.empty() && !*end) {
            const int number = ClampedInt(double(n), -1000000000, 1000000000) + bias;
            if (number >= 1) target->runtime.Goto(*target, number - 1, play);
            return;
        }
        // Labels ignore case exactly in the versions where Key folds names. A negative result
        // means there is no such label, and the clip then stays as it is.
        const int f = target->timeline->FindLabel(label, version_ < 7);
        if (f >= 0) target->runtime.Goto(*target, f, play);
        return;
    }
    const double n = ToNumber(frame);
    if (std::isnan(n)) return;
    // Frames count from 1: a goto to frame 0 or before does nothing, not even stop.
    const int number = ClampedInt(n, -1000000000, 1000000000) + bias;
    // The clamp keeps huge numbers within int before the bias is added. With bias 0, frame 1 goes
    // to index 0.
    if (number >= 1) clip->runtime.Goto(*clip, number - 1, play);
}

void Interpreter::GetUrl(Frame& f, const std::string& url, const std::string& target, int method) {
    (void)f;
    // Without a host callback the request is dropped without a word to the script.
    if (host_.getUrl) host_.getUrl(url, target, method);
}

}  // namespace swfplayer::avm1
