#pragma once
// Arrays: `length` is a number of their own; the elements below a bound sit in a dense
// vector (holes marked), the others are ordinary properties named by their index, so that
// `a[1000000] = 1` or `a.length = 4e9` allocates nothing large. An element a built-in
// defines (addProperty's getter and setter on an index) is a property wherever it lies, a
// hole in the dense vector under it: an index is held in one place. Indices, length and
// elements are answered through the object hooks; the built-in methods use the element
// calls here. As in Flash, the methods read the length as a signed 32-bit integer and only
// names below 2^31 are elements: a[2147483648] is an ordinary property, and a length of
// 3e9 is a negative count to them.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/swfplayer/avm1/Object.h"

namespace swfplayer::avm1 {

class ArrayObject final : public Object {
  public:
    // Indices from this one on are never held dense.
    static constexpr std::uint32_t kMaxDense = 1000000;

    explicit ArrayObject(Object* proto) : Object(proto, ObjectKind::Array) { hooks_ = true; }
    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;

    bool GetOwn(Interp& in, String* name, Value& out) override;
    bool SetOwn(Interp& in, String* name, const Value& value) override;
    bool DeleteOwn(Interp& in, String* name, bool& deleted) override;
    bool HasOwn(Interp& in, String* name) override;
    void OwnKeys(Interp& in, std::vector<String*>& keys) override;
    void YieldToMap(Interp& in, String* name) override;

    // Names of elements: the indices below 2^31.
    static constexpr std::uint32_t kIndexLimit = 0x80000000u;
    static bool ElementIndex(const String* name, std::uint32_t& index);

    double Length() const { return length_; }
    // The length as the methods read it: a signed 32-bit integer.
    std::int32_t SignedLength() const;
    // Sets `length` as a script does: the elements at and past the count it converts to go
    // (all of them for a negative count or one that is not a number), and `length` reads
    // back the value as given until an element is set.
    void SetLengthValue(Interp& in, const Value& value);
    // The length as a count of elements to visit: the signed length, 0 when negative.
    std::uint32_t Count() const;
    // Sets the length; elements at and past it go.
    void SetLength(Interp& in, double length);

    // The element at an index (undefined for a hole, and for an accessor: the methods'
    // copies of elements run no getter), and whether it is set.
    Value Get(Interp& in, std::uint32_t index);
    bool Has(Interp& in, std::uint32_t index);
    // Sets the element (the length grows past it); an accessor's setter takes the value.
    void Set(Interp& in, std::uint32_t index, const Value& value);
    void Delete(Interp& in, std::uint32_t index);
    // Appends at the length.
    void Push(Interp& in, const Value& value);

    // The flags of `length` (hidden and permanent, as Flash makes it): ASSetPropFlags may
    // change them; for..in lists it once it is not hidden, read-only keeps it, permanent
    // keeps it from delete (it is never deleted).
    std::uint16_t LengthFlags() const { return lengthFlags_; }
    void SetLengthFlags(std::uint16_t flags) { lengthFlags_ = flags; }

    // Replaces count elements at start by insert, moving those after, in place; holes
    // become undefined. Only for arrays whose elements all lie in the dense part up to the
    // length, staying there: false otherwise, with nothing changed.
    bool SpliceDense(Interp& in, std::uint32_t start, std::uint32_t count, std::span<const Value> insert);

    // The dense part, for the built-ins' fast paths: elements [0, Dense().size()).
    const std::vector<Value>& Dense() const { return dense_; }
    // Whether every element lies in the dense part.
    bool AllDense() const { return sparse_ == 0; }

  private:
    void Grow(Interp& in, std::uint32_t size);
    // The length after an element at index was set: past it, as the signed length reads.
    void Lengthen(std::uint32_t index);
    // The property holding an index that is not in the dense part; null when none.
    Property* Held(Interp& in, std::uint32_t index);

    std::vector<Value> dense_;
    double length_ = 0;
    std::uint32_t sparse_ = 0;  // index properties in the map
    Value lengthAsSet_;         // what `length` reads when set to something not a count
    bool lengthSet_ = false;
    std::uint16_t lengthFlags_ = property::kDontEnum | property::kDontDelete;
};

}  // namespace swfplayer::avm1
