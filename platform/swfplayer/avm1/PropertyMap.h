#pragma once
// An object's own properties in creation order: interned name, value and flags. Lookups
// find a name by pointer: case-sensitively (movies of version 7 and later) or by its
// case-folded twin (older movies). Small maps are searched in order; larger ones keep an
// open-addressing index on the folded name. Deleting leaves a gap that keeps the order of
// the others (gaps are squeezed out when they pile up).

#include <cstdint>
#include <vector>

#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

class Accessor;
class String;
class Tracer;

// The ASSetPropFlags bits: the low three, and those that hide a property from the code of
// movies older than a version.
namespace property {
constexpr std::uint16_t kDontEnum = 0x01;
constexpr std::uint16_t kDontDelete = 0x02;
constexpr std::uint16_t kReadOnly = 0x04;
constexpr std::uint16_t kVersion6 = 0x80;      // seen from version 6 on
constexpr std::uint16_t kVersion7 = 0x400;     // from version 7 on
constexpr std::uint16_t kVersion8 = 0x1000;    // from version 8 on
constexpr std::uint16_t kVersion9 = 0x2000;    // from version 9 on
constexpr std::uint16_t kNotVersion6 = 0x100;  // hidden from version 6 only
constexpr std::uint16_t kVersion10 = 0x4000;   // never seen by these movies
// The bits that decide which versions see a property.
constexpr std::uint16_t kVersionBits =
    kVersion6 | kVersion7 | kVersion8 | kVersion9 | kNotVersion6 | kVersion10;
// The bits ASSetPropFlags may set or clear.
constexpr std::uint16_t kScriptBits = 0x7FFF;

// Whether code of the movie version sees a property with these flags.
inline bool Visible(std::uint16_t flags, int version) {
    if (!(flags & kVersionBits)) return true;
    if (flags & kVersion10) return false;
    if ((flags & kNotVersion6) && version == 6) return false;
    if (flags & kVersion9) return version >= 9;
    if (flags & kVersion8) return version >= 8;
    if (flags & kVersion7) return version >= 7;
    if (flags & kVersion6) return version >= 6;
    return true;
}
}  // namespace property

// What a property holds: a value, or an accessor (addProperty's getter and setter). The
// kind and the contents travel together: a property takes and gives them whole, so no
// writer can leave a value where an accessor is read, nor an accessor where a value is.
class Slot {
  public:
    Slot(const Value& value) : value_(value) { value_.hole = false; }  // NOLINT: a value is a slot
    explicit Slot(Accessor* accessor);

    bool IsAccessor() const { return accessor_; }
    // The value; undefined for an accessor.
    Value Get() const { return accessor_ ? Value() : value_; }
    // The accessor; null for a value.
    Accessor* Pair() const;

  private:
    friend class Property;
    Value value_;  // an accessor's pair as an object
    bool accessor_ = false;
};

class Property {
  public:
    Property(String* name, const Slot& slot, std::uint16_t flags) : name(name) {
        Hold(slot);
        SetFlags(flags);
    }

    String* name;  // null: a deleted entry

    // The ASSetPropFlags bits.
    std::uint16_t Flags() const { return flags_ & property::kScriptBits; }
    void SetFlags(std::uint16_t flags) {
        flags_ = static_cast<std::uint16_t>((flags & property::kScriptBits) | (flags_ & kAccessorBit));
    }

    bool IsAccessor() const { return flags_ & kAccessorBit; }
    // The value; undefined for an accessor.
    Value Get() const { return IsAccessor() ? Value() : value_; }
    // The accessor; null for a value.
    Accessor* Pair() const;
    Slot Held() const;
    // Replaces what the property holds, kind and contents at once; the flags stay.
    void Hold(const Slot& slot) {
        value_ = slot.value_;
        flags_ = static_cast<std::uint16_t>((flags_ & property::kScriptBits) |
                                            (slot.accessor_ ? kAccessorBit : 0));
    }

    void Trace(Tracer& tracer) const;

  private:
    // Beside the script's bits: the value is an accessor's pair.
    static constexpr std::uint16_t kAccessorBit = 0x8000;
    static_assert((kAccessorBit & property::kScriptBits) == 0);

    Value value_;
    std::uint16_t flags_ = 0;
};

static_assert(sizeof(Property) == 32, "a map's entries stay small");

class PropertyMap {
  public:
    // Null when absent (whatever its flags).
    Property* Find(const String* name, bool caseSensitive);
    // Appends a property the caller knows is absent.
    Property& Add(String* name, const Slot& slot, std::uint16_t flags = 0);
    void Remove(Property& property);

    std::size_t Count() const { return live_; }
    // Entries in creation order; deleted ones have a null name.
    const std::vector<Property>& Entries() const { return entries_; }
    std::vector<Property>& Entries() { return entries_; }

    void Trace(Tracer& tracer) const;
    std::size_t Bytes() const {
        return entries_.capacity() * sizeof(Property) + index_.capacity() * sizeof(std::uint32_t);
    }

  private:
    static constexpr std::size_t kIndexFrom = 8;  // entries before an index pays
    void Rebuild();
    void IndexEntry(std::uint32_t entry);

    std::vector<Property> entries_;
    std::vector<std::uint32_t> index_;  // entry + 1, 0 for an empty slot; size a power of two
    std::size_t live_ = 0;
};

}  // namespace swfplayer::avm1
