/*
 * Answers script reads, writes, membership tests and key listings on the object that stands for a
 * display object. Each of these first asks Current which object speaks for this one, since the
 * display object may be gone and another may stand at its path. When this object still speaks,
 * numbered properties are tried before names such as _root, and children come last. A true result
 * from GetOwn or SetOwn means the access is finished; false leaves the name to the caller, which
 * is how ordinary variables stay in the object's own property map.
 */
#include "platform/swfplayer/script/clips/ClipObject.h"

#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

// Names an object answers itself: the numbered properties, _parent and _root.
enum class Special { None, Parent, Root };

// The length test is the longest name, _parent with 7 characters, so nearly all names are turned
// away before the copy to ASCII is made.
Special SpecialOf(avm1::Interp& in, avm1::String* name) {
    if (name->Empty() || name->At(0) != '_' || name->Length() > 7) return Special::None;
    const std::string n = name->ToAscii();
    if (NameIs(in, n, "_parent")) return Special::Parent;
    if (NameIs(in, n, "_root")) return Special::Root;
    return Special::None;
}

// A name looked up among a clip's children is copied and hashed: one of megabytes costs its
// length (ordinary names cost nothing more than the action).
void NameWork(avm1::Interp& in, avm1::String* name) {
    // A name of 63 characters is free, one of 64 costs 4 units and one of 1,048,576 costs 65,536.
    if (name->Length() >= 64) in.Work(name->Length() / 16);
}

// Properties a script may set; the others are read only.
bool Settable(int index) {
    // Takes an index already known to be 0 or more: a negative one would pass the first test.
    // Indices 4, 5, 11, 12 and 14 to 16 are refused.
    return index <= 3 || (index >= 6 && index <= 10) || index == 13 || index == 17;
}

}  // namespace

ClipObject::ClipObject(avm1::Object* proto, avm1::ObjectKind kind, ObjectHandle handle, int level,
                       std::string path)
    : Object(proto, kind), handle_(std::move(handle)), level_(level), path_(std::move(path)) {
    hooks_ = true;
    // The handle may already be empty here; the key then stays a null runtime with serial 0.
    if (DisplayObject* d = *handle_) boundTo_ = {&d->runtime, d->serial};
}

DisplayObject* ClipObject::Resolve(RuntimeHost& host) const {
    if (DisplayObject* d = *handle_) return d;
    return host.FindPath(path_);
}

void ClipObject::Rebind(ObjectHandle handle, int level, avm1::Object* proto) {
    handle_ = std::move(handle);
    // With an empty handle the key of the previous display object is kept.
    if (DisplayObject* d = *handle_) boundTo_ = {&d->runtime, d->serial};
    level_ = level;
    Own() = avm1::PropertyMap();
    styleSheet = avm1::Value();
    SetProto(proto);
}

void ClipObject::Trace(avm1::Tracer& tracer) const {
    Object::Trace(tracer);
    // The style sheet is a field outside the property map, so the base class cannot mark it for
    // the collector.
    tracer.Mark(styleSheet);
}

// Sets d on each path, to null when nothing is found, so callers may use d once the result is
// known to be this object.
ClipObject* ClipObject::Current(RuntimeHost& host, DisplayObject*& d) {
    if ((d = *handle_)) return this;
    if (!(d = host.FindPath(path_))) return nullptr;
    return host.ObjectOf(*d);  // this one, when it takes the display object
}

bool ClipObject::GetOwn(avm1::Interp& in, avm1::String* name, avm1::Value& out) {
    RuntimeHost& host = HostOf(in);
    DisplayObject* d = nullptr;
    ClipObject* current = Current(host, d);
    // A null current reads as undefined, yet still returns true so that the search ends here.
    if (current != this) {
        out = current ? in.GetMember(avm1::Value(current), name) : avm1::Value();
        return true;
    }
    if (d->type == ObjectType::EditText && GetFieldSize(in, static_cast<EditTextObject&>(*d), name, out))
        return true;
    if (const int index = host.PropertyIndex(name); index >= 0) {
        // A field's layout is settled first, so that the property is read from up to date
        // measurements.
        if (d->type == ObjectType::EditText) SettleFieldLayout(in, static_cast<EditTextObject&>(*d));
        out = host.Property(*d, index);
        return true;
    }
    switch (SpecialOf(in, name)) {
        case Special::Parent:
            // With no parent the name counts as not found instead of reading as undefined, and the
            // caller goes on.
            if (!ParentOf(*d)) return false;
            out = host.ObjectOf(*ParentOf(*d));
            return true;
        case Special::Root:
            out = host.ObjectOf(host.RootOf(*d));
            return true;
        case Special::None:
            break;
    }
    // The clip's own variables come before its children of the same name (a field's are
    // the clips of its pictures).
    if (Own().Find(name, in.CaseSensitive())) return false;
    NameWork(in, name);
    DisplayObject* child = ChildNamed(*d, name->ToUtf8());
    if (!child) return false;
    out = host.ObjectOf(host.NamedObject(in, *d, *child));
    return true;
}

bool ClipObject::SetOwn(avm1::Interp& in, avm1::String* name, const avm1::Value& value) {
    RuntimeHost& host = HostOf(in);
    DisplayObject* d = nullptr;
    ClipObject* current = Current(host, d);
    if (current != this) {
        if (current) in.SetMember(avm1::Value(current), name, value);
        return true;
    }
    if (d->type == ObjectType::EditText && SetFieldSize(in, static_cast<EditTextObject&>(*d), name, value))
        return true;
    if (const int index = host.PropertyIndex(name); index >= 0) {
        // A write to a read-only property is dropped but still reported as handled, so no variable
        // of that name is stored.
        if (Settable(index)) host.SetProperty(*d, index, value);
        return true;
    }
    // A variable bound to a text field shows in it; the clip keeps the variable too.
    if (d->type == ObjectType::Sprite && static_cast<Clip*>(d)->boundFields) {
        NameWork(in, name);
        ShowSetVariable(in, static_cast<Clip&>(*d), name->ToUtf8(), value);
    }
    return false;
}

bool ClipObject::HasOwn(avm1::Interp& in, avm1::String* name) {
    RuntimeHost& host = HostOf(in);
    DisplayObject* d = nullptr;
    ClipObject* current = Current(host, d);
    if (current != this) return current && in.HasOwnMember(current, name);
    if (host.PropertyIndex(name) >= 0) return true;
    // _root exists on each live object, _parent only on one that has a parent.
    if (SpecialOf(in, name) != Special::None) return SpecialOf(in, name) == Special::Root || d->parent;
    NameWork(in, name);
    return ChildNamed(*d, name->ToUtf8());
}

void ClipObject::OwnKeys(avm1::Interp& in, std::vector<avm1::String*>& keys) {
    // for..in finds a clip's named children: clips, buttons and text fields.
    DisplayObject* d = nullptr;
    // The order of the tests matters: d may be null unless Current returned this object.
    if (Current(HostOf(in), d) != this || d->type != ObjectType::Sprite) return;
    for (const auto& [depth, child] : static_cast<Clip*>(d)->children)
        if (!child->name.empty() && (child->type == ObjectType::Sprite || child->type == ObjectType::Button ||
                                     child->type == ObjectType::EditText))
            keys.push_back(in.Str().Intern(in.Str().MakeUtf8(child->name)));
}

ClipObject* AsClip(avm1::Object* o) {
    // The cast is unchecked, so objects of these two kinds must be ClipObjects.
    return o && (o->Is(avm1::ObjectKind::Clip) || o->Is(avm1::ObjectKind::Display))
               ? static_cast<ClipObject*>(o)
               : nullptr;
}

ClipObject* AsClip(const avm1::Value& v) {
    return v.IsObject() ? AsClip(v.o) : nullptr;
}

}  // namespace swfplayer::script
