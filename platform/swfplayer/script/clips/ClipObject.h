#pragma once
// The script object of a display object: one per clip, button or text field, made when a
// script or the host first asks for it. While the display object is on the display list
// the host keeps its object alive. Once it is gone the object stays valid for scripts that
// hold it, as a target path: every member reads undefined and sets do nothing until a
// display object of the same kind stands at its path again, which then takes this object
// for its own (its variables start afresh), as Flash Player has it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/Object.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer::script {

class RuntimeHost;

class ClipObject final : public avm1::Object {
  public:
    // kind: Clip for sprites (typeof "movieclip"), Display for buttons and text fields.
    ClipObject(avm1::Object* proto, avm1::ObjectKind kind, ObjectHandle handle, int level, std::string path);
    std::size_t Bytes() const override {
        return Object::Bytes() + sizeof(*this) - sizeof(Object) + path_.capacity();
    }

    // The display object now: its own while it lives, else one at its path; null when none.
    DisplayObject* Resolve(RuntimeHost& host) const;
    // Takes a display object that stands at this object's path now (the host's call).
    void Rebind(ObjectHandle handle, int level, avm1::Object* proto);
    DisplayObject* Live() const { return *handle_; }
    // The display object it was last bound to: its runtime and serial (the host's key).
    using Key = std::pair<const Runtime*, std::uint64_t>;
    const Key& BoundTo() const { return boundTo_; }
    const ObjectHandle& Handle() const { return handle_; }
    int Level() const { return level_; }
    // "_level0.a.b", as it was last known. The host's index of objects by path holds views
    // of it: it changes only while the object is out of the index.
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    bool GetOwn(avm1::Interp& in, avm1::String* name, avm1::Value& out) override;
    bool SetOwn(avm1::Interp& in, avm1::String* name, const avm1::Value& value) override;
    bool HasOwn(avm1::Interp& in, avm1::String* name) override;
    void OwnKeys(avm1::Interp& in, std::vector<avm1::String*>& keys) override;
    void Trace(avm1::Tracer& tracer) const override;

    // A text field's style sheet as a script set it (any object; undefined when none).
    avm1::Value styleSheet;

  private:
    // The object that answers for this one now: itself (d its display object), the object
    // of the display object at its path, or null when none stands there.
    ClipObject* Current(RuntimeHost& host, DisplayObject*& d);

    ObjectHandle handle_;
    Key boundTo_;
    int level_;
    std::string path_;
};

// The clip object a value holds, null for other values.
ClipObject* AsClip(const avm1::Value& v);
ClipObject* AsClip(avm1::Object* o);

}  // namespace swfplayer::script
