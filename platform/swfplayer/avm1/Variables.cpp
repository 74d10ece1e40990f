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

enum class PathKind { None, Slash, Dot };

PathKind KindOfPath(const String* name) {
    PathKind kind = PathKind::None;
    const std::uint32_t n = name->Length();
    for (std::uint32_t i = 0; i < n; ++i) {
        const char16_t c = name->At(i);
        if (c == u':' || c == u'/') return PathKind::Slash;
        if (c == u'.') kind = PathKind::Dot;
    }
    return kind;
}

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
    Object* from = Target(f) ? Target(f) : f.base;
    if (!from) return nullptr;
    return host_.ResolvePath(from, path);
}

Object* Interp::ClipOf(Frame& f, const Value& target) {
    if (target.IsObject()) {
        if (target.o->Is(ObjectKind::Clip)) return target.o;
        return ResolveTargetPath(f, ToString(target));
    }
    if (target.IsUndefined()) return Target(f);
    return ResolveTargetPath(f, ToString(target));
}

bool Interp::SplitPath(String* path, String*& target, String*& name) {
    const std::uint32_t n = path->Length();
    std::uint32_t colon = n, slash = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const char16_t c = path->At(i);
        if (c == u':') colon = i;
        if (c == u'/') slash = i;
    }
    std::uint32_t cut = colon != n ? colon : slash;
    if (cut == n) return false;
    // "/x" names x on the root; "a/b/x" x on a/b.
    target = cut == 0 && path->At(0) == u'/' ? strings_.InternLatin1("/") : strings_.Substring(path, 0, cut);
    name = strings_.Intern(strings_.Substring(path, cut + 1, n - cut - 1));
    return true;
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
        if (!f.callee || !SameName(name, names_.super)) return false;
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
    // _levelN
    const std::uint32_t prefix = names_.level->Length();
    if (name->Length() > prefix && name->Length() <= prefix + 9) {
        for (std::uint32_t i = 0; i < prefix; ++i) {
            char16_t c = name->At(i);
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != names_.level->At(i)) return false;
        }
        int level = 0;
        for (std::uint32_t i = prefix; i < name->Length(); ++i) {
            const char16_t c = name->At(i);
            if (c < u'0' || c > u'9') return false;
            level = level * 10 + (c - u'0');
        }
        Object* clip = host_.Level(level);
        out = clip ? Value(clip) : Value();
        return true;
    }
    return false;
}

namespace {

// The segments of a dot path ("a.b.c"), each interned.
std::vector<String*> DotSegments(Strings& strings, String* path) {
    std::vector<String*> parts;
    std::uint32_t from = 0;
    const std::uint32_t n = path->Length();
    for (std::uint32_t i = 0; i <= n; ++i) {
        if (i == n || path->At(i) == u'.') {
            parts.push_back(strings.Intern(strings.Substring(path, from, i - from)));
            from = i + 1;
        }
    }
    return parts;
}

}  // namespace

Value Interp::GetVar(Frame& f, String* name) {
    const PathKind kind = KindOfPath(name);
    if (kind == PathKind::Slash) {
        String *target, *var;
        if (SplitPath(name, target, var) && name->At(name->Length() - 1) != u'/') {
            bool colon = false;
            for (std::uint32_t i = 0; i < name->Length(); ++i) colon |= name->At(i) == u':';
            if (colon) {
                Object* clip = ResolveTargetPath(f, target);
                return clip ? GetMember(Value(clip), var) : Value();
            }
        }
        // A slash path without a variable names a clip (Flash 4 had no clip values).
        if (version_ <= 4) return Value();
        Object* clip = ResolveTargetPath(f, name);
        return clip ? Value(clip) : Value();
    }
    // Dots are part of a name in Flash 4.
    if (kind == PathKind::Dot && name->Length() > 1 && version_ >= 5) {
        const auto parts = DotSegments(strings_, name);
        if (!parts.front()->Empty()) {
            Value v = GetVar(f, parts.front());
            for (std::size_t i = 1; i < parts.size(); ++i) {
                if (!v.IsObject()) return Value();
                v = GetMember(v, parts[i]);
            }
            return v;
        }
    }
    Value out;
    if (SpecialName(f, name, out))
        return version_ <= 4 && out.IsObject() && out.o->Is(ObjectKind::Clip) ? Value() : out;
    for (auto it = f.withs.rbegin(); it != f.withs.rend(); ++it)
        if (FindMember(*it, name, out)) return out;
    if (f.activation && FindMember(f.activation, name, out)) return out;
    for (Scope* s = f.scope; s; s = s->parent)
        if (FindMember(s->object, name, out)) return out;
    if (Object* t = f.target; t && FindMember(t, name, out)) return out;
    // Flash 4 had no NaN or Infinity.
    if (version_ <= 4 && (SameName(name, names_.nan) || SameName(name, names_.infinity))) return Value();
    if (FindMember(global_, name, out)) return out;
    return Value();
}

Value Interp::GetCallee(Frame& f, String* name, Object*& holder) {
    holder = nullptr;
    Value out;
    if (f.withs.empty() || KindOfPath(name) != PathKind::None || SpecialName(f, name, out))
        return GetVar(f, name);
    for (auto it = f.withs.rbegin(); it != f.withs.rend(); ++it) {
        if (FindMember(*it, name, out)) {
            holder = *it;
            return out;
        }
    }
    return GetVar(f, name);
}

void Interp::SetVar(Frame& f, String* name, const Value& value) {
    const PathKind kind = KindOfPath(name);
    if (kind == PathKind::Slash) {
        String *target, *var;
        if (!SplitPath(name, target, var)) return;
        Object* clip = ResolveTargetPath(f, target);
        if (clip) SetMember(Value(clip), var, value);
        return;
    }
    if (kind == PathKind::Dot && name->Length() > 1) {
        const auto parts = DotSegments(strings_, name);
        if (!parts.front()->Empty() && !parts.back()->Empty()) {
            Value v = GetVar(f, parts.front());
            for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
                if (!v.IsObject()) return;
                v = GetMember(v, parts[i]);
            }
            SetMember(v, parts.back(), value);
            return;
        }
    }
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
    if (!f.callee) {
        // On a timeline a path names its variable ("var /:a" sets a on the root); in a
        // function it is a local of that name.
        if (KindOfPath(name) == PathKind::Slash)
            SetVar(f, name, value);
        else if (Object* t = f.target)
            SetMember(Value(t), name, value);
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
