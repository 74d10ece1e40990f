#pragma once
// Script objects: own properties in a PropertyMap, the __proto__ link, and what some
// objects carry besides (the interfaces of a class for implementsOp, watchers). Kinds with
// properties of their own making (an array's length and indices, a clip's _x and its
// children by name) are subclasses that set HasHooks and answer the hooks; the
// interpreter asks the hooks before the map.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/swfplayer/avm1/Cell.h"
#include "platform/swfplayer/avm1/PropertyMap.h"
#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

class Interp;
class String;

// What typeof, conversions and the host tell objects apart by.
enum class ObjectKind : std::uint8_t {
    Plain,
    Function,
    Array,
    Boxed,       // a String, Number or Boolean object
    Activation,  // a function call's locals
    Super,
    Accessor,  // addProperty's pair (never seen by scripts)
    Clip,      // a movie clip (typeof "movieclip")
    Display,   // another object of the display list (button, text field)
    Date,
    Error,
    Host,  // other objects of host classes
};

class Object : public Cell {
  public:
    explicit Object(Object* proto, ObjectKind kind = ObjectKind::Plain)
        : Cell(CellKind::Object), proto_(proto), kind_(kind), hasProto_(proto != nullptr) {}
    ~Object() override;

    ObjectKind Kind() const { return kind_; }
    bool Is(ObjectKind kind) const { return kind_ == kind; }
    // A clip or another object of the display list.
    bool IsDisplay() const { return kind_ == ObjectKind::Clip || kind_ == ObjectKind::Display; }
    // The prototype link. Scripts see it as the own property __proto__ with flags like any
    // other (it can be hidden, made read-only, deleted); a value other than an object put
    // there is kept aside and links to nothing.
    Object* Proto() const { return proto_; }
    void SetProto(Object* proto) {
        proto_ = proto;
        hasProto_ = true;
        if (extra_) extra_->oddProto = Value();
    }
    void SetProtoValue(const Value& value);
    Value ProtoValue() const;
    bool HasProtoProperty() const { return hasProto_; }
    std::uint16_t ProtoFlags() const { return protoFlags_; }
    void SetProtoFlags(std::uint16_t flags) { protoFlags_ = flags & property::kScriptBits; }
    void DeleteProto() {
        proto_ = nullptr;
        hasProto_ = false;
        if (extra_) extra_->oddProto = Value();
    }
    PropertyMap& Own() { return own_; }
    const PropertyMap& Own() const { return own_; }
    bool HasHooks() const { return hooks_; }

    // What `new` makes for a subclass of a native class (an array for a class extending
    // Array) stays a plain object until the native's constructor runs on it, as super()
    // does; then it is of the native's kind.
    void Sleep() {
        wakeKind_ = kind_;
        wakeHooks_ = hooks_;
        kind_ = ObjectKind::Plain;
        hooks_ = false;
        asleep_ = true;
    }
    bool Asleep() const { return asleep_; }
    void Wake() {
        if (!asleep_) return;
        kind_ = wakeKind_;
        hooks_ = wakeHooks_;
        asleep_ = false;
    }

    // Hooks for the properties an object makes itself; each returns false for names it
    // does not make (the map is asked then).
    virtual bool GetOwn(Interp& in, String* name, Value& out);
    virtual bool SetOwn(Interp& in, String* name, const Value& value);
    // deleted: whether it went (false for one that may not be deleted).
    virtual bool DeleteOwn(Interp& in, String* name, bool& deleted);
    virtual bool HasOwn(Interp& in, String* name);
    // The names it makes that for..in lists, in the order it lists them.
    virtual void OwnKeys(Interp& in, std::vector<String*>& keys);
    // A built-in (addProperty, ASSetNative...) is about to define name in the map: a kind
    // that holds that name itself lets it go, so that the map's property is the one seen.
    virtual void YieldToMap(Interp& in, String* name);

    // The interfaces a class implements (implementsOp), on its prototype.
    const std::vector<Object*>& Interfaces() const;
    void SetInterfaces(std::vector<Object*> interfaces);

    struct Watch {
        String* name;
        Object* callback;
        Value data;
        int running = 0;  // its calls under way, one inside another
    };
    // Watchers set by watch(), by name.
    std::vector<Watch>* Watches() { return extra_ ? &extra_->watches : nullptr; }
    std::vector<Watch>& MakeWatches();

    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;

  protected:
    bool hooks_ = false;

  private:
    struct Extra {
        std::vector<Object*> interfaces;
        std::vector<Watch> watches;
        Value oddProto;  // __proto__ when it holds something other than an object
    };
    Extra& MakeExtra();

    Object* proto_;
    PropertyMap own_;
    std::unique_ptr<Extra> extra_;
    ObjectKind kind_;
    ObjectKind wakeKind_ = ObjectKind::Plain;
    bool wakeHooks_ = false;
    bool asleep_ = false;
    bool hasProto_;
    std::uint16_t protoFlags_ = property::kDontEnum | property::kDontDelete;
};

// A getter and setter added by addProperty.
class Accessor final : public Object {
  public:
    Accessor(Object* getter, Object* setter)
        : Object(nullptr, ObjectKind::Accessor), getter(getter), setter(setter) {}
    void Trace(Tracer& tracer) const override;
    Object* getter;
    Object* setter;
    // What the property held before the pair replaced it: __resolve's lookup reads it.
    Value before;
};

// A String, Number or Boolean object and the primitive it holds.
class BoxedObject final : public Object {
  public:
    BoxedObject(Object* proto, const Value& primitive)
        : Object(proto, ObjectKind::Boxed), primitive(primitive) {}
    void Trace(Tracer& tracer) const override;
    Value primitive;
};

// A Date and the moment it holds: milliseconds since 1970 UTC, NaN when invalid.
class DateObject final : public Object {
  public:
    DateObject(Object* proto, double time) : Object(proto, ObjectKind::Date), time(time) {}
    double time;
};

}  // namespace swfplayer::avm1
