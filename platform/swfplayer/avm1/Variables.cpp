// Variables and timelines: the scope chain (with objects, a call's locals, the scopes a
// function was defined in from version 6 on, the target timeline, _global), the special
// names, paths in slash, colon and dot forms, and the target SetTarget chooses.
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// Whether an object or its prototypes hold the name, without calling getters.
bool Holds(Interp& in, Object* object, String* name) {
    int links = 0;
    for (Object* o = object; o && links < kMaxProtoChain; o = in.Link(o), ++links)
        if (in.HasOwnMember(o, name)) return true;
    return false;
}

// A name read as a path: where its variable's name begins (after the last colon, or dot
// from SWF 5 on, when dots joined names; the name's length when there is none), and whether
// it has a slash.
struct PathShape {
    std::uint32_t split;
    bool slash = false;
};

PathShape ShapeOf(const String* name, bool dots) {
    const std::uint32_t n = name->Length();
    PathShape shape{n};
    for (std::uint32_t i = 0; i < n; ++i) {
        const char16_t c = name->At(i);
        if (c == u':' || (dots && c == u'.'))
            shape.split = i;
        else if (c == u'/')
            shape.slash = true;
    }
    return shape;
}

// The longest name Flash reads from a target path; a longer one goes on as the next name.
constexpr std::uint32_t kMaxPathName = 127;

// A name of a path costs as much as a few actions: cut out, interned, and looked up among a
// clip's children and members. A variable's name is read whole for its shape and compared
// whole once found, at this many characters a unit.
constexpr std::uint64_t kPathNameUnits = 6;
constexpr std::uint32_t kNameCharsPerUnit = 8;

}  // namespace

// Timeline actions go nowhere under a target that is not there; variables stay on the
// timeline (f.target is the base then).
Object* Interp::Target(Frame& f) const {
    return f.targetMissing ? nullptr : f.target;
}

void Interp::SetTarget(Frame& f, Object* target, bool missing) {
    f.target = target ? target : f.base;
    f.targetMissing = missing;
}

Object* Interp::ResolveTargetPath(Frame& f, String* path) {
    if (!path || path->Empty()) return Target(f);
    Object* clip = ResolvePath(f, path, path->Length());
    return clip && clip->IsDisplay() ? clip : nullptr;
}

Object* Interp::ClipOf(Frame& f, const Value& target) {
    if (target.IsObject()) {
        if (target.o->Is(ObjectKind::Clip)) return target.o;
        return ResolveTargetPath(f, ToString(target));
    }
    if (target.IsUndefined()) return Target(f);
    return ResolveTargetPath(f, ToString(target));
}

int Interp::LevelNumber(String* name) const {
    const std::uint32_t prefix = names_.level->Length();
    if (name->Length() <= prefix || name->Length() > prefix + 9) return -1;
    for (std::uint32_t i = 0; i < prefix; ++i) {
        char16_t c = name->At(i);
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != names_.level->At(i)) return -1;
    }
    int level = 0;
    for (std::uint32_t i = prefix; i < name->Length(); ++i) {
        const char16_t c = name->At(i);
        if (c < u'0' || c > u'9') return -1;
        level = level * 10 + (c - u'0');
    }
    return level;
}

bool Interp::SpecialName(Frame& f, String* name, Value& out) {
    if (name->Empty()) return false;
    const char16_t first = name->At(0);
    if (first != u'_' && first != u't' && first != u'T' && first != u's' && first != u'S') return false;
    if (SameName(name, names_.this_)) {
        out = !f.thisHidden ? f.self : f.base ? Value(f.base) : Value();
        return true;
    }
    if (first == u's' || first == u'S') {
        // Before SWF 6 super is an ordinary name.
        if (!f.callee || version_ < 6 || !SameName(name, names_.super)) return false;
        Object* super = f.superHidden ? nullptr : MakeSuper(f);
        out = super ? Value(super) : Value();
        return true;
    }
    if (first != u'_') return false;
    if (SameName(name, names_.global)) {
        if (version_ < 6) return false;
        out = Value(global_);
        return true;
    }
    Object* from = Target(f) ? Target(f) : f.base;
    if (SameName(name, names_.root)) {
        Object* root = from ? host_.Root(from) : nullptr;
        out = root ? Value(root) : Value();
        return true;
    }
    if (SameName(name, names_.parent)) {
        Object* parent = from ? host_.Parent(from) : nullptr;
        out = parent ? Value(parent) : Value();
        return true;
    }
    if (const int level = LevelNumber(name); level >= 0) {
        Object* clip = host_.Level(level);
        out = clip ? Value(clip) : Value();
        return true;
    }
    return false;
}

Object* Interp::PathStep(Frame& f, Object* at, String* name, bool first) {
    Value v;
    if (first) {
        // The first name may be a special one or any variable in scope, after the
        // timeline's children.
        if (SpecialName(f, name, v)) return v.IsObject() ? v.o : nullptr;
        if (Object* child = host_.Child(at, name)) return child;
        v = LookUp(f, name);
        return v.IsObject() ? v.o : nullptr;
    }
    if (at->IsDisplay()) {
        if (SameName(name, names_.root)) return host_.Root(at);
        if (SameName(name, names_.parent)) return host_.Parent(at);
        if (const int level = LevelNumber(name); level >= 0) return host_.Level(level);
        if (SameName(name, names_.this_)) return at;
        if (Object* child = host_.Child(at, name)) return child;
    }
    v = GetMember(Value(at), name);
    return v.IsObject() ? v.o : nullptr;
}

// Flash Player's reading of a target path, as its recordings show it: a slash first is the
// root; names are separated by slashes and colons, and by dots until a slash or ".." has
// been read; ".." is the parent where a slash, a colon or the end follows it (not right after
// a dot); colons before a name are skipped, and are a name themselves before a slash or the
// end; a name that starts with a dot runs to the next slash or colon. Each name is one of
// the clip's children, else a member (any object may stand in a path).
Object* Interp::ResolvePath(Frame& f, String* path, std::uint32_t end) {
    Object* at = Target(f) ? Target(f) : f.base;
    if (!at || end == 0) return nullptr;
    bool slash = version_ <= 4;  // before SWF 5 dots are part of names
    bool first = true;
    char16_t before = 0;  // the delimiter before the name being read
    std::uint32_t i = 0;
    if (path->At(0) == u'/') {
        at = host_.Root(at);
        slash = true;
        first = false;
        before = u'/';
        i = 1;
    }
    while (i < end && at) {
        Work(kPathNameUnits);
        std::uint32_t from = i;
        while (i < end && path->At(i) == u':') ++i;
        const bool colons = i > from && (i == end || path->At(i) == u'/');
        if (i > from && !colons) {
            from = i;
            before = u':';
        }
        if (!colons) {
            const bool up = i + 1 < end && path->At(i) == u'.' && path->At(i + 1) == u'.' &&
                            (i + 2 == end || path->At(i + 2) == u'/' || path->At(i + 2) == u':');
            if (up && before != u'.') {
                at = host_.Parent(at);
                slash = true;
                first = false;
                i += 2;
                if (i < end) before = path->At(i++);
                continue;
            }
            const bool dots = !slash && path->At(i) != u'.';
            while (i < end && i - from < kMaxPathName) {
                const char16_t c = path->At(i);
                if (c == u'/' || c == u':' || (dots && c == u'.')) break;
                ++i;
            }
            if (i == from) return nullptr;
        }
        at = PathStep(f, at, strings_.Intern(strings_.Substring(path, from, i - from)), first);
        first = false;
        before = 0;
        if (i < end) {
            const char16_t c = path->At(i);
            if (c == u'/' || c == u':' || c == u'.') {
                slash |= c == u'/';
                before = c;
                ++i;
            }
        }
    }
    return at;
}

Value Interp::LookUp(Frame& f, String* name, Object** holder) {
    Value out;
    if (SpecialName(f, name, out))
        return version_ <= 4 && out.IsObject() && out.o->Is(ObjectKind::Clip) ? Value() : out;
    auto found = [&](Object* o) {
        if (!FindMember(o, name, out)) return false;
        if (holder) *holder = o;
        return true;
    };
    // A with object answers through its __resolve for a name it lacks.
    for (auto it = f.withs.rbegin(); it != f.withs.rend(); ++it)
        if (found(*it) || Resolve(*it, name, out)) return out;
    if (f.activation && found(f.activation)) return out;
    for (Scope* s = f.scope; s; s = s->parent)
        if (found(s->object)) return out;
    if (Object* t = f.target; t && FindMember(t, name, out)) return out;
    // Flash 4 had no NaN or Infinity.
    if (version_ <= 4 && (SameName(name, names_.nan) || SameName(name, names_.infinity))) return Value();
    if (FindMember(global_, name, out)) return out;
    return Value();
}

Value Interp::GetVar(Frame& f, String* name) {
    const std::uint32_t n = name->Length();
    Work(n / kNameCharsPerUnit);
    const PathShape shape = ShapeOf(name, version_ >= 5);
    if (shape.split != n) {
        // "target:name" or "target.name": nothing without a target or a name.
        if (shape.split == 0 || shape.split + 1 == n) return Value();
        Object* target = ResolvePath(f, name, shape.split);
        if (!target) return Value();
        return GetMember(Value(target),
                         strings_.Intern(strings_.Substring(name, shape.split + 1, n - shape.split - 1)));
    }
    // A slash path names a clip; when it names none, it is a variable's name as it is
    // (Flash 4 had no clip values).
    if (shape.slash) {
        if (Object* clip = ResolvePath(f, name, n); clip && clip->IsDisplay())
            return version_ <= 4 ? Value() : Value(clip);
    }
    return LookUp(f, name);
}

Value Interp::GetCallee(Frame& f, String* name, Object*& holder) {
    holder = nullptr;
    const PathShape shape = ShapeOf(name, version_ >= 5);
    if (shape.split != name->Length() || shape.slash) return GetVar(f, name);
    return LookUp(f, name, &holder);
}

void Interp::SetVar(Frame& f, String* name, const Value& value) {
    const std::uint32_t n = name->Length();
    Work(n / kNameCharsPerUnit);
    const PathShape shape = ShapeOf(name, version_ >= 5);
    if (shape.split != n) {
        if (shape.split == 0 || shape.split + 1 == n) return;
        if (Object* target = ResolvePath(f, name, shape.split))
            SetMember(Value(target),
                      strings_.Intern(strings_.Substring(name, shape.split + 1, n - shape.split - 1)), value);
        return;
    }
    // A slash path without a colon is a name as it is.
    for (auto it = f.withs.rbegin(); it != f.withs.rend(); ++it) {
        if (Holds(*this, *it, name)) {
            SetMember(Value(*it), name, value);
            return;
        }
    }
    if (f.activation && HasOwnMember(f.activation, name)) {
        SetMember(Value(f.activation), name, value);
        return;
    }
    for (Scope* s = f.scope; s; s = s->parent) {
        if (Holds(*this, s->object, name)) {
            SetMember(Value(s->object), name, value);
            return;
        }
    }
    if (Object* t = f.target) SetMember(Value(t), name, value);
}

void Interp::DefineLocal(Frame& f, String* name, const Value& value) {
    // On a timeline var sets the variable as an assignment does: a path names its
    // variable ("var /:a" sets a on the root), and a with object that holds the name takes
    // it. In a function it is a local of that name.
    if (!f.callee) {
        SetVar(f, name, value);
        return;
    }
    if (!f.activation) {
        f.activation = heap_.Make<Activation>();
        f.activation->callee = f.callee;
        f.activation->argumentsSuppressed = true;
    }
    SetMember(Value(f.activation), name, value);
}

bool Interp::DeleteVar(Frame& f, String* name) {
    for (auto it = f.withs.rbegin(); it != f.withs.rend(); ++it)
        if (Holds(*this, *it, name)) return DeleteMember(*it, name);
    if (f.activation && HasOwnMember(f.activation, name)) return DeleteMember(f.activation, name);
    for (Scope* s = f.scope; s; s = s->parent)
        if (Holds(*this, s->object, name)) return DeleteMember(s->object, name);
    if (Object* t = f.target; t && Holds(*this, t, name)) return DeleteMember(t, name);
    if (Holds(*this, global_, name)) return DeleteMember(global_, name);
    return false;
}

}  // namespace swfplayer::avm1
