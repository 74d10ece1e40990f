#pragma once
// Script strings: immutable sequences of UTF-16 code units, stored one byte a unit when
// every unit is below 256. Property names and the strings of decoded actions are interned
// (one cell per content, so names compare by pointer); each interned string knows its
// case-folded interned twin, so that the case-insensitive lookups of older movies compare
// pointers too. The table is weak: an interned string nothing else holds goes at the next
// collection.
//
// Concatenation is not quadratic in loops: a string made by concatenation lives in a
// growable buffer it may share with the strings it was made from; appending to the string
// that ends where the buffer's used part ends writes in place (the others see their prefix).
//
// What a string's length makes long (copies, comparisons, hashing and folding of names) is
// counted by the Strings that did it, for the interpreter to charge to the running script.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/Cell.h"

namespace swfplayer::avm1 {

class Heap;

// The longest string scripts make, in code units.
constexpr std::uint32_t kMaxStringLength = 16u << 20;

class StringBuffer final : public Cell {
  public:
    StringBuffer(bool wide, std::uint32_t capacity);
    ~StringBuffer() override;
    void Trace(Tracer&) const override {}
    std::size_t Bytes() const override { return sizeof(*this) + (std::size_t(capacity_) << (wide_ ? 1 : 0)); }

    bool Wide() const { return wide_; }
    std::uint32_t Used() const { return used_; }
    std::uint32_t Capacity() const { return capacity_; }
    const void* Data() const { return data_; }
    // Makes room for units more (the data may move); returns the bytes taken on.
    std::size_t Reserve(std::uint32_t units);
    // Appends units (narrow buffers take only units below 256).
    void Append(const std::uint8_t* units, std::uint32_t count);
    void Append(const char16_t* units, std::uint32_t count);

  private:
    void* data_ = nullptr;
    std::uint32_t used_ = 0;
    std::uint32_t capacity_ = 0;
    bool wide_;
};

class String final : public Cell {
  public:
    ~String() override = default;
    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;
    // Strings are allocated with their units after them.
    static void operator delete(void* p) { ::operator delete(p); }

    std::uint32_t Length() const { return length_; }
    bool Empty() const { return length_ == 0; }
    bool Wide() const { return wide_; }
    // The units (valid until a string sharing the buffer grows it).
    const std::uint8_t* NarrowUnits() const {
        return buffer_ ? static_cast<const std::uint8_t*>(buffer_->Data()) : inlineNarrow();
    }
    const char16_t* WideUnits() const {
        return buffer_ ? static_cast<const char16_t*>(buffer_->Data()) : inlineWide();
    }
    char16_t At(std::uint32_t i) const { return wide_ ? WideUnits()[i] : NarrowUnits()[i]; }

    std::u16string ToU16() const;
    std::string ToUtf8() const;
    // UTF-8 as Flash's log writes it: a surrogate without its pair as its own three bytes
    // (ToUtf8 writes U+FFFD for it).
    std::string ToLogText() const;
    // Units below 128 as they are, others as '?': for names in log lines.
    std::string ToAscii() const;

    bool Interned() const { return interned_; }
    // The interned string of the case-folded content (itself when already folded); null
    // for strings that are not interned.
    String* Folded() const { return folded_; }
    std::uint32_t Hash() const;
    bool Hashed() const { return hashed_; }
    // walked, when given, is set to the units looked at.
    bool Equals(const String& other, std::uint32_t* walked = nullptr) const;
    // Unit by unit (as Flash orders strings); negative, zero or positive.
    int Compare(const String& other, std::uint32_t* walked = nullptr) const;
    bool EqualsAscii(std::string_view ascii) const;
    // Whether the string is a canonical array index ("0", "17", not "017" or "1.0") below
    // 2^32 - 1, and which.
    bool ArrayIndex(std::uint32_t& index) const;

  private:
    friend class Strings;
    String(std::uint32_t length, bool wide) : Cell(CellKind::String), length_(length), wide_(wide) {}
    std::uint8_t* inlineNarrow() const {
        return reinterpret_cast<std::uint8_t*>(const_cast<String*>(this) + 1);
    }
    char16_t* inlineWide() const { return reinterpret_cast<char16_t*>(const_cast<String*>(this) + 1); }

    StringBuffer* buffer_ = nullptr;  // null: the units follow the cell
    String* folded_ = nullptr;
    std::uint32_t length_;
    mutable std::uint32_t hash_ = 0;
    mutable std::uint32_t index_ = 0;
    bool wide_;
    bool interned_ = false;
    mutable bool hashed_ = false;
    mutable std::uint8_t indexState_ = 0;  // 0 not known, 1 an index, 2 not
};

// How many units from a[at] on and b[bt] on are the same, looking at no more than count
// (both strings hold that many from there).
std::uint32_t SameUnitsFrom(const String& a, std::uint32_t at, const String& b, std::uint32_t bt,
                            std::uint32_t count);

// Makes strings and interns names; one per interpreter, over its heap.
// The code page of the strings of movies before version 6, as Flash Player 8 reads and
// writes them: Latin-1, 0x80-0x9F too. The unit of a byte, and the byte of a unit (-1 when
// the code page has none).
char16_t CodePageUnit(unsigned char byte);
int CodePageByte(char16_t unit);

class Strings {
  public:
    explicit Strings(Heap& heap);
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    String* Empty() const { return empty_; }
    String* Make(std::u16string_view units);
    // Bytes as units 0-255 (ASCII names, Latin-1 text).
    String* MakeLatin1(std::string_view bytes);
    // UTF-8 (malformed sequences become U+FFFD).
    String* MakeUtf8(std::string_view utf8);
    // The code page of the strings of movies before version 6.
    String* MakeCodePage(std::string_view bytes);
    String* Concat(String* a, String* b);
    String* Substring(String* s, std::uint32_t begin, std::uint32_t length);
    // A string of count units of one value (for fills and single characters).
    String* Repeat(char16_t unit, std::uint32_t count);

    String* Intern(std::u16string_view units);
    String* InternLatin1(std::string_view bytes);
    String* Intern(String* s);
    // Small non-negative integers as interned strings ("0" to "1023"); others made.
    String* Index(std::uint32_t i);

    std::size_t InternedCount() const { return count_; }

    // Comparisons that count the units they walk.
    int Compare(const String& a, const String& b);
    bool Same(const String& a, const String& b);

    // The work done since the last call, in action units: a byte copied or compared in
    // blocks counts 1/256 of one, a unit read one by one (hashed, case-folded, converted)
    // 1/8, what such loops were seen to cost against a plain loop's actions (an append in
    // place copies only what it adds). The part of a unit left waits for the next call.
    std::uint64_t TakeWork() {
        const std::uint64_t units = work_ / kWorkPerAction;
        work_ %= kWorkPerAction;
        return units;
    }
    // Work of callers on strings: bytes copied or compared in blocks, units read one by one.
    void CountBlocks(std::uint64_t units) { work_ += units; }
    void CountUnits(std::uint64_t units) { work_ += units * kWorkPerUnit; }

  private:
    String* Allocate(std::uint32_t length, bool wide);
    String* MakeFromUnits(const char16_t* units, std::uint32_t length);
    String* Lookup(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length,
                   std::uint32_t hash);
    String* InternUnits(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length);
    void Insert(String* s);
    void Sweep();
    void Grow();

    Heap& heap_;
    std::vector<String*> slots_;  // open addressing on the content hash
    std::size_t count_ = 0;
    String* empty_ = nullptr;
    std::vector<String*> indexes_;
    static constexpr std::uint64_t kWorkPerAction = 256;
    static constexpr std::uint64_t kWorkPerUnit = 32;  // a unit read one by one
    std::uint64_t work_ = 0;                           // in 1/kWorkPerAction of an action unit
};

}  // namespace swfplayer::avm1
