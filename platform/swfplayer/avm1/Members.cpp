// Members of objects: lookups up the prototype chain (hooks first, then the map; getters,
// setters and watchers called; __resolve for what is not found), assignment, deletion,
// enumeration, methods and constructors.
#include <algorithm>
#include <unordered_set>

#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// Getters, setters and watchers running inside each other (a getter reading its own
// property): past this many, a get gives undefined and a set stores without them, as
// Flash Player does, rather than ending the script.
constexpr int kMaxAccessorDepth = 65;
thread_local int accessorDepth = 0;
// Watcher calls inside one another for the same watch (SWF 7 and later; SWF 6 allows one).
constexpr int kMaxWatchDepth = 65;
// A getter, setter or watcher called costs a call's frame, its arguments and its way back,
// which no action of the script pays for.
constexpr std::uint64_t kAccessorCallUnits = 16;

struct AccessorCall {
    AccessorCall() { ++accessorDepth; }
    ~AccessorCall() { --accessorDepth; }
    AccessorCall(const AccessorCall&) = delete;
    AccessorCall& operator=(const AccessorCall&) = delete;
    static bool Allowed() { return accessorDepth < kMaxAccessorDepth; }
};

}  // namespace

Property* Interp::FindOwn(Object* object, String* name) {
    Property* p = object->Own().Find(name, CaseSensitive());
    return p && property::Visible(p->Flags(), version_) ? p : nullptr;
}

void Interp::DefineOwn(Object* object, String* name, const Slot& slot, std::uint16_t flags) {
    if (object->HasHooks()) object->YieldToMap(*this, name);
    if (Property* p = object->Own().Find(name, true)) {
        p->Hold(slot);
        p->SetFlags(flags);
        return;
    }
    object->Own().Add(name, slot, flags);
    heap_.Charge(sizeof(Property));
}

Value Interp::CallGetter(const Accessor* pair, const Value& self) {
    if (!pair->getter || !AccessorCall::Allowed()) return Value();
    Work(kAccessorCallUnits);
    Object* getter = pair->getter;
    NativeScope scope(*this);
    AccessorCall call;
    return Call(Value(getter), self, {});
}

void Interp::CallSetter(const Accessor* pair, const Value& self, const Value& value) {
    if (!pair->setter || !AccessorCall::Allowed()) return;
    Work(kAccessorCallUnits);
    Object* setter = pair->setter;
    NativeScope scope(*this);
    AccessorCall call;
    const Value args[] = {value};
    Call(Value(setter), self, args);
}

bool Interp::GetFromChain(Object* object, String* name, const Value& self, Value& out, Object** holder,
                          bool quiet) {
    // The end of the chain counts as a link: a miss looks one further than a find.
    int links = 0;
    for (Object* o = object;; o = Link(o), ++links) {
        if (links > kMaxProtoChain) {
            if (quiet) return false;
            TooDeep("a prototype chain is too long");
        }
        if (!o) return false;
        if (holder) *holder = o;
        if (o->HasHooks() && o->GetOwn(*this, name, out)) return true;
        Property* p = o->Own().Find(name, CaseSensitive());
        if (!p || !property::Visible(p->Flags(), version_)) continue;
        out = p->IsAccessor() ? CallGetter(p->Pair(), self) : p->Get();
        return true;
    }
}

Object* Interp::PrototypeOf(const Value& primitive) const {
    switch (primitive.type) {
        case Value::Type::String:
            return protos.string;
        case Value::Type::Number:
            return protos.number;
        case Value::Type::Boolean:
            return protos.boolean;
        default:
            return nullptr;
    }
}

bool Interp::MemberOfConvertedString(const Value& string, String* name, Value& out) {
    const Property* p = global_->Own().Find(names_.stringClass, CaseSensitive());
    if (p && !p->IsAccessor() && p->Get().IsObject() && p->Get().o == protos.stringConstructor) return false;
    // Made anew for each member, as Flash does; whatever is no constructor makes nothing.
    const Value converter = GetMember(Value(global_), names_.stringClass);
    const Value args[] = {string};
    const Value made = Construct(converter, args);
    out = made.IsObject() ? GetMember(made, name) : Value();
    return true;
}

Value Interp::GetMember(const Value& object, String* name) {
    Value out;
    if (!object.IsObject()) {
        if (object.IsString() && version_ >= 6 && protos.stringConstructor &&
            MemberOfConvertedString(object, name, out))
            return out;
        if (object.IsString() && SameName(name, names_.length))
            return Value(static_cast<double>(object.s->Length()));
        if (Object* proto = PrototypeOf(object)) GetFromChain(proto, name, object, out);
        return out;
    }
    Object* o = object.o;
    if (o->Is(ObjectKind::Super)) {
        auto* super = static_cast<SuperObject*>(o);
        // Its __proto__ is the one of the class it stands for.
        if (SameName(name, names_.proto))
            return super->start && super->start->Proto() ? Value(super->start->Proto()) : Value();
        GetFromChain(super->start, name, Value(super->self), out);
        return out;
    }
    if (SameName(name, names_.proto)) return OwnProto(o, out) ? out : Value();
    if (GetFromChain(o, name, object, out)) return out;
    Resolve(o, name, out);
    return out;
}

bool Interp::Resolve(Object* object, String* name, Value& out) {
    Value resolve;
    if (name == names_.resolve || !FindResolve(object, resolve) || !resolve.IsObject() ||
        !resolve.o->Is(ObjectKind::Function))
        return false;
    NativeScope scope(*this);
    const Value args[] = {Value(name)};
    out = Call(resolve, Value(object), args);
    return true;
}

bool Interp::FindMember(Object* object, String* name, Value& out) {
    if (SameName(name, names_.proto)) return OwnProto(object, out);
    return GetFromChain(object, name, Value(object), out);
}

bool Interp::OwnProto(Object* object, Value& out) const {
    if (!object->HasProtoProperty() || !property::Visible(object->ProtoFlags(), version_)) return false;
    out = object->ProtoValue();
    return true;
}

bool Interp::FindResolve(Object* object, Value& out) {
    // __resolve is found whatever its flags say of versions, and getters are not asked: an
    // accessor gives what the property held before it. The first one found answers; from
    // version 7 a value other than an object is passed over for the prototypes' one.
    // Past the chain's length the script stops, as for any other lookup.
    int links = 0;
    for (Object* o = object;; o = Link(o), ++links) {
        if (links > kMaxProtoChain) TooDeep("a prototype chain is too long");
        if (!o) return false;
        bool found = o->HasHooks() && o->GetOwn(*this, names_.resolve, out);
        if (!found) {
            const Property* p = o->Own().Find(names_.resolve, CaseSensitive());
            if (!p) continue;
            out = p->IsAccessor() ? p->Pair()->before : p->Get();
        }
        if (out.IsObject() || version_ < 7) return true;
    }
    return false;
}

bool Interp::HasOwnProperty(Object* object, String* name) {
    // Properties hidden from some versions are an object's own in every version, but for
    // those of bit 0x100.
    if (SameName(name, names_.proto))
        return object->HasProtoProperty() && !(object->ProtoFlags() & property::kNotVersion6);
    if (object->HasHooks() && object->HasOwn(*this, name)) return true;
    const Property* p = object->Own().Find(name, CaseSensitive());
    return p && !(p->Flags() & property::kNotVersion6);
}

void Interp::SetProtoMember(Object* o, const Value& value) {
    const bool had = o->HasProtoProperty();
    if (had && (o->ProtoFlags() & property::kReadOnly)) return;
    if (value.IsObject() && value.o == o) return;
    o->SetProtoValue(value);
    o->SetProtoFlags(had ? o->ProtoFlags() & ~property::kVersionBits : 0);
}

bool Interp::HasOwnMember(Object* object, String* name) {
    if (object->HasHooks() && object->HasOwn(*this, name)) return true;
    return FindOwn(object, name) != nullptr;
}

Property* Interp::AccessorUp(Object* object, String* name, int links) {
    for (Object* o = object;; o = Link(o), ++links) {
        if (links > kMaxProtoChain) TooDeep("a prototype chain is too long");
        if (!o) return nullptr;
        Property* p = o->Own().Find(name, CaseSensitive());
        if (p && p->IsAccessor() && property::Visible(p->Flags(), version_)) return p;
    }
}

bool Interp::SetThroughAccessor(Object* object, String* name, const Value& self, const Value& value,
                                int links) {
    // The nearest accessor up the chain takes the set, past plain properties on the way.
    Property* p = AccessorUp(object, name, links);
    if (!p) return false;
    CallSetter(p->Pair(), self, value);
    return true;
}

Value Interp::CallWatcher(Object* object, Object::Watch& watch, const Value& old, const Value& value) {
    // Bounded by each watch's own depth, not by the getters' and setters'.
    Work(kAccessorCallUnits);
    NativeScope scope(*this);
    const Value args[] = {Value(watch.name), old, value, watch.data};
    return Call(Value(watch.callback), Value(object), args);
}

void Interp::SetMember(const Value& object, String* name, const Value& value) {
    if (!object.IsObject()) return;
    Object* o = object.o;
    if (o->Is(ObjectKind::Super)) o = static_cast<SuperObject*>(o)->self;
    if (SameName(name, names_.proto)) {
        SetProtoMember(o, value);
        return;
    }
    if (o->HasHooks() && o->SetOwn(*this, name, value)) return;
    Value v = value;
    v.hole = false;
    Property* p = o->Own().Find(name, CaseSensitive());
    // Read-only holds for a property hidden from this version too.
    if (p && (p->Flags() & property::kReadOnly) && !p->IsAccessor()) return;
    if (p && !property::Visible(p->Flags(), version_)) p = nullptr;
    // A watcher sees the set first (an accessor's old value is the one it last stored) and
    // decides the value stored or handed to the setter. A property the set would make is made
    // before the watcher runs, and one the watcher deleted takes nothing; a set an accessor
    // up the chain takes still goes to it.
    bool watched = false;
    bool inherited = false;
    if (auto* watches = o->Watches()) {
        // Every set on the object looks through its watches (a script may watch thousands).
        Spend(watches->size() / kWatchesPerUnit);
        for (std::size_t i = 0; i < watches->size(); ++i) {
            Object::Watch& w = (*watches)[i];
            if (!SameName(w.name, name)) continue;
            // A set inside the watcher calls it again only from SWF 7 on, and only so deep.
            if (w.running >= (version_ <= 6 ? 1 : kMaxWatchDepth)) break;
            if (!p && !o->Own().Find(name, CaseSensitive())) {
                inherited = AccessorUp(Link(o), name, 1) != nullptr;
                if (!inherited) {
                    o->Own().Add(name, Value());
                    heap_.Charge(sizeof(Property));
                }
            }
            const Value old = !p ? Value() : p->IsAccessor() ? p->Pair()->before : p->Get();
            watched = true;
            Object::Watch copy = w;
            copy.name = name;  // the watcher is told the name as the set wrote it
            ++w.running;
            struct Done {
                Object* o;
                String* name;
                Object* callback;
                ~Done() {
                    // The watcher may have replaced or removed itself meanwhile.
                    if (auto* list = o->Watches())
                        for (Object::Watch& x : *list)
                            if (x.name == name && x.callback == callback && x.running > 0) {
                                --x.running;
                                break;
                            }
                }
            } done{o, w.name, w.callback};
            v = CallWatcher(o, copy, old, v);
            break;
        }
    }
    // The watcher may have changed the map. A property hidden from this version is found
    // too: the set shows it again, and an accessor's setter still takes the value.
    p = o->Own().Find(name, CaseSensitive());
    if (!p && ((watched && !inherited) || SetThroughAccessor(Link(o), name, Value(o), v, 1))) return;
    if (p) {
        p->SetFlags(p->Flags() & ~property::kVersionBits);
        if (p->IsAccessor()) {
            Accessor* pair = p->Pair();
            pair->before = v;
            CallSetter(pair, Value(o), v);
        } else {
            p->Hold(v);
        }
        return;
    }
    o->Own().Add(name, v);
    heap_.Charge(sizeof(Property));
}

bool Interp::DeleteMember(Object* object, String* name) {
    if (SameName(name, names_.proto)) {
        if (!object->HasProtoProperty() || (object->ProtoFlags() & property::kDontDelete) ||
            !property::Visible(object->ProtoFlags(), version_))
            return false;
        object->DeleteProto();
        return true;
    }
    if (object->HasHooks()) {
        bool deleted = false;
        if (object->DeleteOwn(*this, name, deleted)) return deleted;
    }
    Property* p = FindOwn(object, name);
    if (!p || (p->Flags() & property::kDontDelete)) return false;
    object->Own().Remove(*p);
    return true;
}

std::vector<String*> Interp::EnumerableNames(Object* object) {
    // Each name once, from the object up (a name is where it is nearest); listed from the
    // farthest prototype down, each object's own names newest first, as Flash Player lists
    // them.
    std::vector<std::vector<String*>> levels;
    std::unordered_set<const String*> seen;
    std::vector<String*> hooked;
    int links = 0;
    for (Object* o = object; o && links < kMaxProtoChain; o = ListingLink(o), ++links) {
        std::vector<String*>& names = levels.emplace_back();
        hooked.clear();
        if (o->HasHooks()) o->OwnKeys(*this, hooked);
        auto visit = [&](String* name, bool enumerable) {
            const String* key = CaseSensitive() ? name : name->Folded();
            if (seen.insert(key).second && enumerable) names.push_back(name);
        };
        // Properties hidden from this version are listed too, but those of bit 0x100 in
        // version 6. __proto__ is the oldest property.
        auto listed = [&](std::uint16_t flags) { return version_ != 6 || !(flags & property::kNotVersion6); };
        const auto& entries = o->Own().Entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!it->name || !listed(it->Flags())) continue;
            visit(it->name, !(it->Flags() & property::kDontEnum));
        }
        if (o->HasProtoProperty() && listed(o->ProtoFlags()))
            visit(names_.proto, !(o->ProtoFlags() & property::kDontEnum));
        for (auto it = hooked.rbegin(); it != hooked.rend(); ++it) visit(*it, true);
        Work(entries.size() / 16 + hooked.size() / 16);
    }
    std::vector<String*> names;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        names.insert(names.end(), level->begin(), level->end());
    return names;
}

Value Interp::CallMethod(const Value& object, String* name, std::span<const Value> args) {
    if (object.IsObject() && object.o->Is(ObjectKind::Super)) {
        auto* super = static_cast<SuperObject*>(object.o);
        if (!name || name->Empty()) {
            // A native class's constructor makes this of its kind.
            const Value& ctor = super->constructor;
            if (ctor.IsObject() && ctor.o->Is(ObjectKind::Function) &&
                static_cast<FunctionObject*>(ctor.o)->allocate)
                super->self->Wake();
            return CallWithHome(ctor, Value(super->self), args, super->start, super->self);
        }
        // Its super is one level up from this one's, wherever the method was found: a
        // method a class does not override runs again for each level below it.
        // From SWF 7 a method found further up runs as if of the level just below the one
        // that holds it.
        Value fn;
        Object* holder = nullptr;
        Object* home = super->start;
        if (GetFromChain(super->start, name, Value(super->self), fn, &holder) && version_ >= 7) {
            int links = 0;
            while (home && holder != home && Link(home) != holder && ++links < kMaxProtoChain)
                home = Link(home);
            if (!home || links >= kMaxProtoChain) home = super->start;
        }
        return CallWithHome(fn, Value(super->self), args, home);
    }
    if (!name || name->Empty()) return Call(object, Value(), args);
    // A method's super is the parent of this's prototype, wherever the method was found.
    Value fn;
    if (object.IsObject() && !SameName(name, names_.proto) && GetFromChain(object.o, name, object, fn)) {
        // A method that is there but undefined is asked of __resolve as a missing one is.
        if (fn.IsUndefined()) Resolve(object.o, name, fn);
        return Call(fn, object, args);
    }
    fn = GetMember(object, name);
    return Call(fn, object, args);
}

Allocator Interp::InheritedAllocator(Object* proto) {
    int links = 0;
    for (Object* o = proto; o && links < kMaxProtoChain; o = o->Proto(), ++links) {
        Property* p = o->Own().Find(names_.ctor, true);
        if (!p || p->IsAccessor()) continue;
        const Value value = p->Get();
        if (!value.IsObject() || !value.o->Is(ObjectKind::Function)) continue;
        auto* fn = static_cast<FunctionObject*>(value.o);
        if (fn->IsNative()) return fn->allocate;
    }
    return nullptr;
}

Value Interp::Construct(const Value& constructor, std::span<const Value> args) {
    if (!constructor.IsObject() || !constructor.o->Is(ObjectKind::Function)) return Value();
    auto* fn = static_cast<FunctionObject*>(constructor.o);
    const Value protoValue = GetMember(constructor, names_.prototype);
    Object* proto = protoValue.IsObject() ? protoValue.o : protos.object;
    Object* made = nullptr;
    if (fn->allocate) {
        made = fn->allocate(*this, proto);
    } else if (Allocator inherited = fn->IsNative() ? nullptr : InheritedAllocator(proto)) {
        made = inherited(*this, proto);
        made->Sleep();
    } else {
        made = NewObject(proto);
    }
    DefineOwn(made, names_.ctor, constructor, property::kDontEnum | property::kVersion6);
    if (version_ <= 6) DefineOwn(made, names_.constructor, constructor, property::kDontEnum);
    const Value result = CallWithHome(constructor, Value(made), args, proto, made);
    if (result.IsObject() && fn->IsNative()) return result;
    // A native constructor that refuses its arguments returns null: new gives undefined.
    if (result.IsNull() && fn->IsNative()) return Value();
    return Value(made);
}

}  // namespace swfplayer::avm1
