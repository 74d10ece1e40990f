/*
 * Stores a script array's elements in two places, a dense vector and the object's property map,
 * and keeps a separate numeric length. Name-based hooks turn a name into an index and serve the
 * vector or `length`; index-based calls also look in the map. The count of index properties,
 * sparse_, lets lookups skip the map while it is zero, so whatever adds or removes such a property
 * must adjust it. Writes go through Set, which picks the place and then raises the length;
 * shortening the length drops elements from both places.
 */
#include "platform/swfplayer/avm1/Array.h"

#include <algorithm>
#include <cmath>

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// How far past the dense part an index may lie and still extend it.
constexpr std::uint32_t kDenseSlack = 1024;

// Before case-sensitive versions, `LENGTH` names the length too, hence the folded comparison.
bool IsLength(Interp& in, String* name) {
    const String* length = in.N().length;
    return name == length || (!in.CaseSensitive() && name->Folded() == length->Folded());
}

}  // namespace

// lengthAsSet_ can hold a string or object that nothing else refers to, so it is marked along with
// the elements.
void ArrayObject::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    tracer.MarkAll(dense_);
    tracer.Mark(lengthAsSet_);
}

std::size_t ArrayObject::Bytes() const {
    return Object::Bytes() + sizeof(*this) - sizeof(Object) + dense_.capacity() * sizeof(Value);
}

// The limit keeps every accepted index representable as a std::int32_t, which Lengthen relies on
// when it casts.
bool ArrayObject::ElementIndex(const String* name, std::uint32_t& index) {
    return name->ArrayIndex(index) && index < kIndexLimit;
}

// Wraps modulo 2^32 before reinterpreting the sign: a length of 3000000000 reads as -1294967296.
// SetLength keeps length_ finite and not negative, so the cast to unsigned is in range.
std::int32_t ArrayObject::SignedLength() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::fmod(length_, 4294967296.0)));
}

std::uint32_t ArrayObject::Count() const {
    return static_cast<std::uint32_t>(std::max(SignedLength(), 0));
}

// Returns false for a hole as well as for an index in the map: neither has its value in the
// vector.
bool ArrayObject::GetOwn(Interp& in, String* name, Value& out) {
    std::uint32_t i;
    if (ElementIndex(name, i)) {
        if (i >= dense_.size() || dense_[i].IsHole()) return false;
        out = dense_[i];
        return true;
    }
    if (!IsLength(in, name)) return false;
    out = lengthSet_ ? lengthAsSet_ : Value(length_);
    return true;
}

bool ArrayObject::SetOwn(Interp& in, String* name, const Value& value) {
    std::uint32_t i;
    if (ElementIndex(name, i)) {
        Set(in, i, value);
        return true;
    }
    if (!IsLength(in, name)) return false;
    // A read-only length ignores the write but still reports the name as handled.
    if (!(lengthFlags_ & property::kReadOnly)) SetLengthValue(in, value);
    return true;
}

// The return value says whether the name was handled here; `deleted` carries the outcome. Deleting
// leaves a hole and never shortens the array.
bool ArrayObject::DeleteOwn(Interp& in, String* name, bool& deleted) {
    std::uint32_t i;
    if (ElementIndex(name, i)) {
        if (i < dense_.size() && !dense_[i].IsHole()) {
            dense_[i] = Value::Hole();
            deleted = true;
            return true;
        }
        Property* p = sparse_ ? Own().Find(name, true) : nullptr;
        if (!p) {
            deleted = false;
            return true;
        }
        deleted = !(p->Flags() & property::kDontDelete);
        if (deleted) {
            Own().Remove(*p);
            --sparse_;
        }
        return true;
    }
    if (!IsLength(in, name)) return false;
    deleted = false;
    return true;
}

bool ArrayObject::HasOwn(Interp& in, String* name) {
    std::uint32_t i;
    if (ElementIndex(name, i)) return i < dense_.size() && !dense_[i].IsHole();
    return IsLength(in, name);
}

void ArrayObject::OwnKeys(Interp& in, std::vector<String*>& keys) {
    for (std::size_t i = 0; i < dense_.size(); ++i)
        if (!dense_[i].IsHole()) keys.push_back(in.Str().Index(static_cast<std::uint32_t>(i)));
    if (!(lengthFlags_ & property::kDontEnum)) keys.push_back(in.N().length);
}

// Drops the dense value without saving it, so a caller that needs it must read it first. An index
// already in the map is not counted twice.
void ArrayObject::YieldToMap(Interp&, String* name) {
    std::uint32_t i;
    if (!ElementIndex(name, i)) return;
    if (i < dense_.size()) dense_[i] = Value::Hole();
    if (!Own().Find(name, true)) ++sparse_;  // the map is about to hold it
}

Property* ArrayObject::Held(Interp& in, std::uint32_t index) {
    if (index < dense_.size() && !dense_[index].IsHole()) return nullptr;
    return sparse_ ? Own().Find(in.Str().Index(index), true) : nullptr;
}

Value ArrayObject::Get(Interp& in, std::uint32_t index) {
    if (index < dense_.size() && !dense_[index].IsHole()) return dense_[index];
    const Property* p = Held(in, index);
    return p ? p->Get() : Value();
}

bool ArrayObject::Has(Interp& in, std::uint32_t index) {
    if (index < dense_.size() && !dense_[index].IsHole()) return true;
    return Held(in, index) != nullptr;
}

void ArrayObject::Set(Interp& in, std::uint32_t index, const Value& value) {
    Value v = value;
    // A copied hole mark would make the element just written look unset.
    v.hole = false;
    if (index < dense_.size() && !dense_[index].IsHole()) {
        dense_[index] = v;
    } else if (Property* p = Held(in, index)) {
        // Done before the setter runs, so that the setter sees the new length and may change it
        // again.
        Lengthen(index);
        p->SetFlags(p->Flags() & ~property::kVersionBits);  // a set shows a hidden element again
        if (p->IsAccessor()) {
            // The setter may change the array: nothing here touches it after the call.
            in.CallSetter(p->Pair(), Value(static_cast<Object*>(this)), v);
            return;
        }
        p->Hold(v);
        return;
    } else if (index < dense_.size()) {
        dense_[index] = v;
    } else if (index < kMaxDense && index <= dense_.size() + kDenseSlack) {
        // With 10 dense elements, index 1034 still extends the vector and 1035 goes to the map.
        // The value was copied above because growing can reallocate storage it may refer to.
        Grow(in, index + 1);
        dense_[index] = v;
    } else {
        Own().Add(in.Str().Index(index), v);
        in.Charge(sizeof(Property));
        ++sparse_;
    }
    Lengthen(index);
}

// Compares with the signed length, so a length of 3e9 counts as negative and setting element 5
// makes it 6. Any length a script gave in another form stops being read back.
void ArrayObject::Lengthen(std::uint32_t index) {
    if (SignedLength() <= std::int32_t(index)) {
        length_ = double(index) + 1;
        lengthSet_ = false;
    }
}

void ArrayObject::Delete(Interp& in, std::uint32_t index) {
    bool deleted = false;
    DeleteOwn(in, in.Str().Index(index), deleted);
}

void ArrayObject::Push(Interp& in, const Value& value) {
    Set(in, Count(), value);
}

bool ArrayObject::SpliceDense(Interp& in, std::uint32_t start, std::uint32_t count,
                              std::span<const Value> insert) {
    // Testing start first keeps the subtraction from wrapping below zero.
    if (sparse_ || lengthSet_ || length_ != double(dense_.size()) || start > dense_.size() ||
        count > dense_.size() - start || dense_.size() - count + insert.size() >= kMaxDense)
        return false;
    const std::size_t capacity = dense_.capacity();
    // `insert` must not view dense_ itself, since the erase shifts the elements under it.
    dense_.erase(dense_.begin() + start, dense_.begin() + start + count);
    dense_.insert(dense_.begin() + start, insert.begin(), insert.end());
    for (Value& v : dense_) v.hole = false;
    if (dense_.capacity() > capacity) in.Charge((dense_.capacity() - capacity) * sizeof(Value));
    length_ = double(dense_.size());
    return true;
}

void ArrayObject::Grow(Interp& in, std::uint32_t size) {
    const std::size_t old = dense_.size();
    const std::size_t capacity = dense_.capacity();
    dense_.resize(size, Value::Hole());
    // Charges only newly allocated capacity; a resize within it costs nothing.
    if (dense_.capacity() > capacity) in.Charge((dense_.capacity() - capacity) * sizeof(Value));
    // Elements held as properties move into the dense part that now covers them; an
    // accessor stays a property over a hole.
    for (std::size_t i = old; i < size && sparse_; ++i) {
        Property* p = Own().Find(in.Str().Index(static_cast<std::uint32_t>(i)), true);
        if (p && !p->IsAccessor()) {
            dense_[i] = p->Get();
            Own().Remove(*p);
            --sparse_;
        }
    }
}

void ArrayObject::SetLengthValue(Interp& in, const Value& value) {
    SetLength(in, in.ToNumber(value));
    // Must follow SetLength, which clears the flag. Setting 2.5 stores 2 but reads back 2.5;
    // setting 2 needs no saved form.
    lengthSet_ = !value.IsNumber() || value.n != length_;
    lengthAsSet_ = value;
    lengthAsSet_.hole = false;
}

void ArrayObject::SetLength(Interp&, double length) {
    lengthSet_ = false;
    if (std::isnan(length) || length < 0 || std::isinf(length)) length = 0;
    length_ = std::floor(length);
    // Elements at and past the signed length go: all of them when it is negative.
    length = Count();
    // Only ever shrinks: a longer length adds no holes, so dense_ may end well before it.
    if (length < double(dense_.size())) dense_.resize(static_cast<std::size_t>(length));
    if (sparse_) {
        // Removes accessors and elements flagged kDontDelete too, unlike DeleteOwn.
        for (Property& p : Own().Entries()) {
            std::uint32_t i;
            if (p.name && ElementIndex(p.name, i) && double(i) >= length) {
                Own().Remove(p);
                --sparse_;
            }
        }
    }
}

}  // namespace swfplayer::avm1
