/*
 * Stores properties in a vector in creation order and, past a few entries, finds them through a
 * hash index with linear probing. The index hashes the folded name, so spellings that differ only
 * in case share one probe chain and one index serves both lookup modes. Add may move or squeeze
 * the entries, which makes earlier Property pointers and references stale.
 */
#include "platform/swfplayer/avm1/PropertyMap.h"

#include "platform/swfplayer/avm1/Object.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {

namespace {

std::uint32_t PointerHash(const void* p) {
    const auto v = reinterpret_cast<std::uintptr_t>(p) >> 4;
    return static_cast<std::uint32_t>((v * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

// A null pair makes a plain null: an accessor always has its pair.
Slot::Slot(Accessor* accessor) : value_(static_cast<Object*>(accessor)), accessor_(accessor != nullptr) {}

Accessor* Slot::Pair() const {
    // The flag is set only by the constructor that takes an Accessor, which is what makes the
    // downcast valid.
    return accessor_ ? static_cast<Accessor*>(value_.o) : nullptr;
}

Accessor* Property::Pair() const {
    return IsAccessor() ? static_cast<Accessor*>(value_.o) : nullptr;
}

Slot Property::Held() const {
    return IsAccessor() ? Slot(Pair()) : Slot(value_);
}

void Property::Trace(Tracer& tracer) const {
    tracer.Mark(name);
    tracer.Mark(value_);
}

Property* PropertyMap::Find(const String* name, bool caseSensitive) {
    const String* folded = name->Folded();
    if (index_.empty()) {
        for (Property& p : entries_) {
            if (p.name == name) return &p;
            if (!caseSensitive && p.name && p.name->Folded() == folded) return &p;
        }
        return nullptr;
    }
    const std::size_t mask = index_.size() - 1;
    // Names are compared by pointer, so they must be interned. The probe ends at an empty slot,
    // and Add keeps at least half the slots empty.
    for (std::size_t slot = PointerHash(folded) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t e = index_[slot];
        if (e == 0) return nullptr;
        Property& p = entries_[e - 1];
        if (p.name == name) return &p;
        if (!caseSensitive && p.name && p.name->Folded() == folded) return &p;
    }
}

Property& PropertyMap::Add(String* name, const Slot& slot, std::uint16_t flags) {
    if (entries_.size() == entries_.capacity() && live_ * 2 < entries_.size()) {
        // Squeeze out the deleted entries before growing.
        std::size_t to = 0;
        for (std::size_t from = 0; from < entries_.size(); ++from)
            if (entries_[from].name) entries_[to++] = entries_[from];
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(to), entries_.end());
        // Squeezing changed the entries' positions, which the index stores.
        if (!index_.empty()) Rebuild();
    }
    entries_.emplace_back(name, slot, flags);
    ++live_;
    if (!index_.empty() && entries_.size() * 2 > index_.size())
        Rebuild();
    else if (!index_.empty())
        IndexEntry(static_cast<std::uint32_t>(entries_.size() - 1));
    else if (entries_.size() > kIndexFrom)
        Rebuild();
    return entries_.back();
}

void PropertyMap::Remove(Property& property) {
    // The entry stays in the index as a gap to probe past.
    property = Property(nullptr, Value(), 0);
    --live_;
}

void PropertyMap::Rebuild() {
    // Nine entries, the first count that gets an index, ask for 20 slots and get 32; the 17th
    // entry forces the next rebuild, to 64. The power of two lets a mask replace the modulo.
    std::size_t size = 16;
    while (size < entries_.size() * 2 + 2) size *= 2;
    index_.assign(size, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name) IndexEntry(static_cast<std::uint32_t>(i));
}

void PropertyMap::IndexEntry(std::uint32_t entry) {
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = PointerHash(entries_[entry].name->Folded()) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = entry + 1;
}

void PropertyMap::Trace(Tracer& tracer) const {
    for (const Property& p : entries_)
        if (p.name) p.Trace(tracer);
}

}  // namespace swfplayer::avm1
