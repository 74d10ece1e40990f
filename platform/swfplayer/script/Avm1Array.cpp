// An array's elements: an ordered run from index 0 and the elements past a gap by index.
#include <algorithm>

#include "platform/swfplayer/script/Avm1Value.h"

namespace swfplayer::avm1 {

namespace {

// A map node beside its key and value.
constexpr std::size_t kNodeBytes = 48;

}  // namespace

// Reads a member name as an array index and writes index just on success. Names such as "01" are
// refused, so one element has one spelling. Ten digits at most keep n far inside 64 bits before
// the limit is tested.
bool ArrayIndex(const std::string& name, std::uint32_t& index) {
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0')) return false;
    std::uint64_t n = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n >= ArrayElements::kMaxLength) return false;
    index = static_cast<std::uint32_t>(n);
    return true;
}

ArrayElements::ArrayElements(std::vector<Value> values) : dense_(std::move(values)) {
    if (dense_.size() > kMaxLength) dense_.resize(kMaxLength);
    length_ = static_cast<std::uint32_t>(dense_.size());
}

// Growing the length stores nothing. When the cut falls inside dense_, sparse_ can be cleared
// whole, since its keys lie past the end of dense_.
void ArrayElements::SetLength(std::uint32_t length) {
    if (length < dense_.size()) {
        dense_.resize(length);
        sparse_.clear();
    } else {
        sparse_.erase(sparse_.lower_bound(length), sparse_.end());
    }
    length_ = length;
}

const Value* ArrayElements::Find(std::uint32_t index) const {
    if (index < dense_.size()) return &dense_[index];
    const auto it = sparse_.find(index);
    return it == sparse_.end() ? nullptr : &it->second;
}

// Finds the first stored element at or after from, skipping gaps; passing the found index plus one
// continues the walk. With dense_ holding 0 to 2 and a sparse 7, a from of 3 gives 7.
const Value* ArrayElements::Next(std::uint32_t from, std::uint32_t& index) const {
    if (from < dense_.size()) {
        index = from;
        return &dense_[from];
    }
    const auto it = sparse_.lower_bound(from);
    if (it == sparse_.end()) return nullptr;
    index = it->first;
    return &it->second;
}

Value ArrayElements::Get(std::uint32_t index) const {
    const Value* v = Find(index);
    return v ? *v : Value();
}

// Returns true when a new element was stored, false for an overwrite or an index past the limit.
// With 0 to 2 dense and 4 and 5 sparse, setting 3 appends it and Absorb moves 4 and 5 over,
// leaving six in the run.
bool ArrayElements::Set(std::uint32_t index, Value v) {
    if (index >= kMaxLength) return false;
    length_ = std::max(length_, index + 1);
    if (index < dense_.size()) {
        dense_[index] = std::move(v);
        return false;
    }
    if (index == dense_.size()) {
        dense_.push_back(std::move(v));
        Absorb();
        return true;
    }
    return sparse_.insert_or_assign(index, std::move(v)).second;
}

// Leaves length_ as it was. One is added to index, as a size of zero less one would wrap.
bool ArrayElements::Erase(std::uint32_t index) {
    if (index + std::size_t(1) == dense_.size()) {
        dense_.pop_back();
        return true;
    }
    if (index < dense_.size()) {
        // The elements after it stay in order: the hole holds undefined.
        dense_[index] = Value();
        return true;
    }
    return sparse_.erase(index) > 0;
}

void ArrayElements::Absorb() {
    while (!sparse_.empty() && sparse_.begin()->first == dense_.size()) {
        dense_.push_back(std::move(sparse_.begin()->second));
        sparse_.erase(sparse_.begin());
    }
}

std::size_t ArrayElements::Bytes() const {
    std::size_t n = dense_.capacity() * sizeof(Value) + sparse_.size() * (kNodeBytes + sizeof(Value));
    ForEach([&n](std::uint32_t, const Value& v) { n += v.s.size(); });
    return n;
}

// The length is set from the range and not from what was copied, so a gap at the end of the range
// still counts.
ArrayElements ArrayElements::Slice(std::uint32_t from, std::uint32_t to) const {
    ArrayElements out;
    if (from >= to) return out;
    ForEach([&](std::uint32_t i, const Value& v) {
        if (i >= from && i < to) out.Set(i - from, v);
    });
    out.length_ = to - from;
    return out;
}

// Rebuilds the elements in kept; a result that is too long returns false before anything changes.
// For length 5, start 1, count 2 and one inserted value, old index 3 moves to 3 - 2 + 1 = 2 and
// the length becomes 4.
bool ArrayElements::Splice(std::uint32_t start, std::uint32_t count, const std::vector<Value>& inserted,
                           ArrayElements* removed) {
    start = std::min(start, length_);
    count = std::min(count, length_ - start);
    const std::uint64_t length = std::uint64_t(length_) - count + inserted.size();
    if (length > kMaxLength) return false;
    ArrayElements kept;
    ForEach([&](std::uint32_t i, const Value& v) {
        if (i < start)
            kept.Set(i, v);
        else if (i >= start + std::uint64_t(count))
            kept.Set(static_cast<std::uint32_t>(i - count + inserted.size()), v);
        else if (removed)
            removed->Set(i - start, v);
    });
    for (std::size_t j = 0; j < inserted.size(); ++j)
        kept.Set(static_cast<std::uint32_t>(start + j), inserted[j]);
    kept.length_ = static_cast<std::uint32_t>(length);
    if (removed) removed->length_ = count;
    *this = std::move(kept);
    return true;
}

bool ArrayElements::Append(const ArrayElements& other) {
    const std::uint64_t length = std::uint64_t(length_) + other.length_;
    if (length > kMaxLength) return false;
    // Set raises length_ during the walk, so the offset is fixed first.
    const std::uint32_t base = length_;
    other.ForEach([&](std::uint32_t i, const Value& v) { Set(base + i, v); });
    length_ = static_cast<std::uint32_t>(length);
    return true;
}

// Packs the values from index 0 but keeps the length, so gaps end up last: two values in an array
// of length 3 leave index 2 empty.
void ArrayElements::Arrange(std::vector<Value> values) {
    const std::uint32_t length = length_;
    dense_ = std::move(values);
    sparse_.clear();
    length_ = std::max<std::uint32_t>(length, static_cast<std::uint32_t>(dense_.size()));
}

void ArrayElements::Reverse() {
    ArrayElements out;
    // Index i moves to last - i: in a length of 5, index 1 goes to 3. An empty array has nothing
    // to move, so its 0 goes unused.
    const std::uint32_t last = length_ ? length_ - 1 : 0;
    // Backwards, so that the ordered run is built by appending.
    for (auto it = sparse_.rbegin(); it != sparse_.rend(); ++it)
        out.Set(last - it->first, std::move(it->second));
    for (std::size_t i = dense_.size(); i-- > 0;)
        out.Set(last - static_cast<std::uint32_t>(i), std::move(dense_[i]));
    out.length_ = length_;
    *this = std::move(out);
}

}  // namespace swfplayer::avm1
