/*
 * Keeps script text as Latin-1 bytes or 16-bit units, and makes, joins, compares and interns it. A
 * string holds its units inline or views the start of a growable StringBuffer, so repeated appends
 * extend one buffer while older strings still read their shorter prefix. Interning keeps one cell
 * per text in a hash table and ties it to a case-folded twin, which lets other code compare names
 * by pointer. The table holds its strings weakly: Sweep drops those the collector left unmarked.
 * Work is counted along the way, by units or blocks handled.
 */
#include "platform/swfplayer/avm1/String.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Utf8.h"
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/avm1/Errors.h"
#include "platform/swfplayer/avm1/Heap.h"

namespace swfplayer::avm1 {

namespace {

// Long strings converted for the host look at their checkpoint (platform::Checkpoint) once
// this many units and one more have passed.
constexpr std::uint32_t kUnitsBetweenCheckpoints = 0xFFFF;

// ASCII and Latin-1 letters to lower case, as older movies compare names.
char16_t Fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c + 32;
    // The range skips 0xD7, the multiplication sign, which has no lower case. 0xC9 becomes 0xE9,
    // so folding a Latin-1 unit gives a Latin-1 unit.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

// FNV-1a, but fed a whole unit at a time rather than a byte, so the same text hashes alike in wide
// and narrow storage. Interning depends on this, as it looks up both forms in one table.
std::uint32_t HashUnits(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length) {
    std::uint32_t h = 2166136261u;
    for (std::uint32_t i = 0; i < length; ++i) {
        h ^= wide ? wide[i] : narrow[i];
        h *= 16777619u;
    }
    return h ? h : 1;
}

// How many of the first n units of a and b are the same: blocks compared whole first (a
// long string's walk costs a memory scan, not a loop over units), then the unit inside.
template <class A, class B>
std::uint32_t CommonPrefix(const A* a, const B* b, std::uint32_t n) {
    std::uint32_t i = 0;
    if constexpr (std::is_same_v<A, B>) {
        // A block that differs is left to the loop at the end. With 150 units and the first
        // difference at 100, units 0 to 63 pass as a block, the next block fails, and the loop
        // walks from 64 to 100.
        constexpr std::uint32_t kBlock = 64;
        while (i + kBlock <= n && std::memcmp(a + i, b + i, kBlock * sizeof(A)) == 0) i += kBlock;
    } else if constexpr (std::is_same_v<A, char16_t>) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i narrow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 8));
            // Interleaving with zero widens sixteen bytes to sixteen 16-bit units. A mask of
            // 0xFFFF means that both halves match; otherwise the final loop finds the unit within
            // these sixteen.
            const __m128i same = _mm_and_si128(_mm_cmpeq_epi16(_mm_unpacklo_epi8(narrow, zero), low),
                                               _mm_cmpeq_epi16(_mm_unpackhi_epi8(narrow, zero), high));
            if (_mm_movemask_epi8(same) != 0xFFFF) break;
        }
#endif
    } else {
        // The order of operands does not change the count, so swapping them lets the wide-first
        // branch serve both mixes.
        return CommonPrefix(b, a, n);
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

std::uint32_t CommonPrefix(const String& s, std::uint32_t at, const char16_t* wide, const std::uint8_t* narrow,
                           std::uint32_t n) {
    // The offset applies to s alone; the raw pointer already stands at the first unit to compare.
    if (s.Wide()) return wide ? CommonPrefix(s.WideUnits() + at, wide, n) : CommonPrefix(s.WideUnits() + at, narrow, n);
    return wide ? CommonPrefix(s.NarrowUnits() + at, wide, n) : CommonPrefix(s.NarrowUnits() + at, narrow, n);
}

bool SameUnits(const String& s, const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length) {
    // The length test comes first, so the walk cannot run past the end of s.
    return s.Length() == length && CommonPrefix(s, 0, wide, narrow, length) == length;
}

// Marks a table slot whose string was collected. Null would cut the probe chains running through
// that slot. It is no real address, so it has to be tested for before a slot is dereferenced.
String* const kGone = reinterpret_cast<String*>(std::uintptr_t(1));

}  // namespace

// --- StringBuffer ---

StringBuffer::StringBuffer(bool wide, std::uint32_t capacity) : Cell(CellKind::StringBuffer), wide_(wide) {
    Reserve(capacity);
}

StringBuffer::~StringBuffer() {
    std::free(data_);
}

// Returns the bytes newly taken, for the caller to charge to the heap, or 0 when the units already
// fit. The caller must have checked that the total stays within kMaxStringLength, because the
// capacity is capped there.
std::size_t StringBuffer::Reserve(std::uint32_t units) {
    if (std::size_t(used_) + units <= capacity_) return 0;
    // At least doubling keeps repeated appends cheap. With 30 of 32 units used, room for 5 more
    // gives a capacity of 64.
    const std::size_t wanted = std::max<std::size_t>(std::size_t(used_) + units, std::size_t(capacity_) * 2);
    const std::uint32_t capacity = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::max<std::size_t>(wanted, 32), kMaxStringLength));
    // The units may move here, so pointers into them taken earlier are stale. On failure realloc
    // leaves the old block alone, and data_ still owns it.
    void* grown = std::realloc(data_, std::size_t(capacity) << (wide_ ? 1 : 0));
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    const std::size_t taken = (std::size_t(capacity) - capacity_) << (wide_ ? 1 : 0);
    capacity_ = capacity;
    return taken;
}

void StringBuffer::Append(const std::uint8_t* units, std::uint32_t count) {
    if (wide_) {
        // Room must have been reserved: neither Append checks capacity.
        auto* to = static_cast<char16_t*>(data_) + used_;
        for (std::uint32_t i = 0; i < count; ++i) to[i] = units[i];
    } else {
        std::memcpy(static_cast<std::uint8_t*>(data_) + used_, units, count);
    }
    used_ += count;
}

void StringBuffer::Append(const char16_t* units, std::uint32_t count) {
    // Valid for a wide buffer only. Concat sees to that by starting a new buffer when wide units
    // would meet a narrow one.
    std::memcpy(static_cast<char16_t*>(data_) + used_, units, std::size_t(count) * 2);
    used_ += count;
}

// --- String ---

void String::Trace(Tracer& tracer) const {
    tracer.Mark(buffer_);
    // A string that is its own twin is already being traced. Marking another twin keeps it alive
    // as long as this string, so folded_ does not dangle.
    if (folded_ != this) tracer.Mark(folded_);
}

std::size_t String::Bytes() const {
    // Units in a buffer are left out, since several strings can share it and would count them
    // repeatedly.
    return sizeof(String) + (buffer_ ? 0 : std::size_t(length_) << (wide_ ? 1 : 0));
}

std::uint32_t String::Hash() const {
    if (!hashed_) {
        hash_ = wide_ ? HashUnits(WideUnits(), nullptr, length_) : HashUnits(nullptr, NarrowUnits(), length_);
        hashed_ = true;
    }
    return hash_;
}

bool String::Equals(const String& other, std::uint32_t* walked) const {
    if (walked) *walked = 0;
    if (this == &other) return true;
    // The table holds one cell per text, so two different interned cells cannot have the same
    // text.
    if (interned_ && other.interned_) return false;
    if (length_ != other.length_) return false;
    const std::uint32_t same = SameUnitsFrom(*this, 0, other, 0, length_);
    if (walked) *walked = same;
    return same == length_;
}

int String::Compare(const String& other, std::uint32_t* walked) const {
    const std::uint32_t n = std::min(length_, other.length_);
    const std::uint32_t same = this == &other ? n : SameUnitsFrom(*this, 0, other, 0, n);
    if (walked) *walked = same;
    // Order goes by unit value, and a string that is a prefix of the other comes first: "ab"
    // against "abc" matches for 2 units, then the lengths decide and give -1.
    if (same < n) return At(same) < other.At(same) ? -1 : 1;
    return length_ < other.length_ ? -1 : length_ > other.length_ ? 1 : 0;
}

std::uint32_t SameUnitsFrom(const String& a, std::uint32_t at, const String& b, std::uint32_t bt,
                            std::uint32_t count) {
    // Neither offset nor count is checked here; both ranges must lie inside their strings.
    return b.Wide() ? CommonPrefix(a, at, b.WideUnits() + bt, nullptr, count)
                    : CommonPrefix(a, at, nullptr, b.NarrowUnits() + bt, count);
}

bool String::EqualsAscii(std::string_view ascii) const {
    return SameUnits(*this, nullptr, reinterpret_cast<const std::uint8_t*>(ascii.data()),
                     static_cast<std::uint32_t>(ascii.size()));
}

bool String::ArrayIndex(std::uint32_t& index) const {
    // The answer is worked out once: state 0 is not yet known, 1 an index, 2 not one. Setting 2
    // first covers every way of failing below.
    if (indexState_ == 0) {
        indexState_ = 2;
        // Only the canonical spelling counts, so "0" passes and "07" does not. Ten digits cannot
        // overflow the 64-bit sum.
        if (length_ > 0 && length_ <= 10 && (length_ == 1 || At(0) != u'0')) {
            std::uint64_t v = 0;
            bool digits = true;
            for (std::uint32_t i = 0; i < length_ && digits; ++i) {
                const char16_t c = At(i);
                digits = c >= u'0' && c <= u'9';
                v = v * 10 + (c - u'0');
            }
            // The largest index is 4294967294; "4294967295" is refused.
            if (digits && v < 0xFFFFFFFFull) {
                index_ = static_cast<std::uint32_t>(v);
                indexState_ = 1;
            }
        }
    }
    // Written even when the answer is false, so callers must look at the result before using it.
    index = index_;
    return indexState_ == 1;
}

std::u16string String::ToU16() const {
    std::u16string out(length_, u'\0');
    for (std::uint32_t i = 0; i < length_; ++i) {
        if ((i & kUnitsBetweenCheckpoints) == kUnitsBetweenCheckpoints)
            platform::Checkpoint(kUnitsBetweenCheckpoints + 1);
        out[i] = At(i);
    }
    return out;
}

std::string String::ToUtf8() const {
    std::string out;
    out.reserve(length_);
    for (std::uint32_t i = 0; i < length_; ++i) {
        if ((i & kUnitsBetweenCheckpoints) == kUnitsBetweenCheckpoints)
            platform::Checkpoint(kUnitsBetweenCheckpoints + 1);
        char32_t c = At(i);
        // A surrogate pair becomes one code point, and the extra step of i consumes its second
        // half: 0xD83D 0xDE00 gives 0x1F600. The bounds test keeps a high surrogate at the very
        // end from reading past it.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length_ && At(i + 1) >= 0xDC00 && At(i + 1) < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (At(++i) - 0xDC00);
        utf8::Append(out, c);
    }
    return out;
}

std::string String::ToLogText() const {
    std::string out;
    out.reserve(length_);
    for (std::uint32_t i = 0; i < length_; ++i) {
        char32_t c = At(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length_ && At(i + 1) >= 0xDC00 && At(i + 1) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (At(++i) - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            // UTF-8 proper has no form for a lone surrogate, so its three bytes are written by
            // hand and differing surrogates stay distinct in the text: 0xD800 becomes ED A0 80.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            continue;
        }
        utf8::Append(out, c);
    }
    return out;
}

std::string String::ToAscii() const {
    // One character per unit keeps positions aligned with the string; a surrogate pair therefore
    // shows as two question marks.
    std::string out(length_, '?');
    for (std::uint32_t i = 0; i < length_; ++i)
        if (At(i) < 128) out[i] = static_cast<char>(At(i));
    return out;
}

// --- Strings ---

Strings::Strings(Heap& heap) : heap_(heap), slots_(1024, nullptr) {
    // Made first, because the factory methods return this cell for empty text.
    empty_ = InternLatin1("");
    indexes_.resize(1024);
    for (std::uint32_t i = 0; i < indexes_.size(); ++i) indexes_[i] = InternLatin1(std::to_string(i));
    // The small indexes are handed out without a table lookup, so they must outlive every
    // collection.
    heap_.AddRoots([this](Tracer& tracer) {
        tracer.Mark(empty_);
        for (String* s : indexes_) tracer.Mark(s);
    });
    heap_.AddWeakTable([this] { Sweep(); });
}

String* Strings::Allocate(std::uint32_t length, bool wide) {
    if (length > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
    // Cell and units share one allocation. The units are uninitialised, so the caller must fill
    // all of them before the string is read.
    void* memory = ::operator new(sizeof(String) + (std::size_t(length) << (wide ? 1 : 0)));
    CountBlocks(std::uint64_t(length) << (wide ? 1 : 0));  // what its caller fills it with
    return heap_.Adopt(new (memory) String(length, wide));
}

String* Strings::MakeFromUnits(const char16_t* units, std::uint32_t length) {
    CountUnits(length);
    bool wide = false;
    // Text is stored wide only if some unit needs it, so a piece cut from a wide string can come
    // out narrow.
    for (std::uint32_t i = 0; i < length && !wide; ++i) wide = units[i] > 0xFF;
    String* s = Allocate(length, wide);
    if (wide) {
        std::memcpy(s->inlineWide(), units, std::size_t(length) * 2);
    } else {
        std::uint8_t* to = s->inlineNarrow();
        for (std::uint32_t i = 0; i < length; ++i) to[i] = static_cast<std::uint8_t>(units[i]);
    }
    return s;
}

String* Strings::Make(std::u16string_view units) {
    if (units.empty()) return empty_;
    // Clamping stops a huge size from wrapping to a small 32-bit length that would slip under the
    // limit.
    return MakeFromUnits(units.data(), static_cast<std::uint32_t>(std::min<std::size_t>(units.size(), ~0u)));
}

String* Strings::MakeLatin1(std::string_view bytes) {
    if (bytes.empty()) return empty_;
    if (bytes.size() > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
    String* s = Allocate(static_cast<std::uint32_t>(bytes.size()), false);
    std::memcpy(s->inlineNarrow(), bytes.data(), bytes.size());
    return s;
}

String* Strings::MakeUtf8(std::string_view utf8) {
    CountUnits(utf8.size());
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return MakeLatin1(utf8);
    std::u16string units;
    const std::wstring wide = utf8::Decode(utf8);
    units.reserve(wide.size());
    for (wchar_t c : wide) {
        // Where wchar_t has 32 bits, a code point past 0xFFFF is split into a pair: 0x1F600 less
        // 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
        if (static_cast<char32_t>(c) >= 0x10000) {
            const char32_t v = static_cast<char32_t>(c) - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return Make(units);
}

char16_t CodePageUnit(unsigned char byte) {
    return byte;
}

int CodePageByte(char16_t unit) {
    // The inverse of CodePageUnit, with -1 for a unit that no byte stands for.
    return unit < 0x100 ? unit : -1;
}

String* Strings::MakeCodePage(std::string_view bytes) {
    // Must agree with CodePageUnit: each byte is the unit of the same value, so a plain copy will
    // do.
    return MakeLatin1(bytes);
}

String* Strings::Repeat(char16_t unit, std::uint32_t count) {
    if (count == 0) return empty_;
    String* s = Allocate(count, unit > 0xFF);
    if (unit > 0xFF)
        std::fill_n(s->inlineWide(), count, unit);
    else
        std::memset(s->inlineNarrow(), unit, count);
    return s;
}

String* Strings::Concat(String* a, String* b) {
    // An empty operand costs nothing, but the result is then the other operand itself, not a new
    // cell.
    if (b->Empty()) return a;
    if (a->Empty()) return b;
    // Added in 64 bits so that the sum cannot wrap before the limit is tested.
    const std::uint64_t length = std::uint64_t(a->Length()) + b->Length();
    if (length > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
    const bool wide = a->Wide() || b->Wide();
    CountBlocks(std::uint64_t(b->Length()) << (wide ? 1 : 0));
    StringBuffer* buffer = a->buffer_;
    // Extending in place is allowed only while a ends where the buffer's used part ends. After t =
    // s + "x" has extended the buffer of s, s + "y" finds more units used than s has and copies
    // instead, leaving t intact.
    if (!buffer || buffer->Used() != a->Length() || (wide && !buffer->Wide())) {
        // A short result is one plain string; a longer one starts a buffer that later
        // appends to it extend in place.
        CountBlocks(std::uint64_t(a->Length()) << (wide ? 1 : 0));
        if (length < 64) {
            String* s = Allocate(static_cast<std::uint32_t>(length), wide);
            for (std::uint32_t i = 0; i < a->Length(); ++i)
                wide ? s->inlineWide()[i] = a->At(i)
                     : s->inlineNarrow()[i] = static_cast<std::uint8_t>(a->At(i));
            for (std::uint32_t i = 0; i < b->Length(); ++i)
                wide ? s->inlineWide()[a->Length() + i] = b->At(i)
                     : s->inlineNarrow()[a->Length() + i] = static_cast<std::uint8_t>(b->At(i));
            return s;
        }
        // Twice the length leaves room for later appends: 40 units joined to 30 start a buffer of
        // 140.
        buffer = heap_.Make<StringBuffer>(wide, static_cast<std::uint32_t>(length * 2));
        if (a->Wide())
            buffer->Append(a->WideUnits(), a->Length());
        else
            buffer->Append(a->NarrowUnits(), a->Length());
    } else {
        heap_.Charge(buffer->Reserve(b->Length()));
    }
    // b's units are read after the buffer grew: b may live in the same buffer.
    if (b->Wide())
        buffer->Append(b->WideUnits(), b->Length());
    else
        buffer->Append(b->NarrowUnits(), b->Length());
    // The units are the buffer's: the cell is charged only for itself.
    String* s =
        new (::operator new(sizeof(String))) String(static_cast<std::uint32_t>(length), buffer->Wide());
    // Set before the heap takes the cell: without a buffer, Bytes would count inline units that
    // this cell does not have.
    s->buffer_ = buffer;
    return heap_.Adopt(s);
}

String* Strings::Substring(String* s, std::uint32_t begin, std::uint32_t length) {
    // Clamping begin first keeps the subtraction below from wrapping. For five units, begin 3 and
    // length 10 give the last two.
    begin = std::min(begin, s->Length());
    length = std::min(length, s->Length() - begin);
    if (length == s->Length()) return s;
    if (length == 0) return empty_;
    if (!s->Wide()) {
        String* r = Allocate(length, false);
        std::memcpy(r->inlineNarrow(), s->NarrowUnits() + begin, length);
        return r;
    }
    return MakeFromUnits(s->WideUnits() + begin, length);
}

// --- interning ---

String* Strings::Lookup(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length,
                        std::uint32_t hash) {
    // The probe ends because an empty slot always remains: live strings fill at most half the
    // table, and Sweep leaves at most a quarter gone.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        String* s = slots_[i];
        if (!s) return nullptr;
        // Gone slots are passed over, not stopped at, and a differing hash spares the walk over
        // the units.
        if (s == kGone || s->Hash() != hash) continue;
        CountBlocks(length);
        if (SameUnits(*s, wide, narrow, length)) return s;
    }
}

void Strings::Insert(String* s) {
    // Duplicates are not looked for: the caller must know that the text is absent.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = s->Hash() & mask;
    while (slots_[i] && slots_[i] != kGone) i = (i + 1) & mask;
    slots_[i] = s;
    ++count_;
}

void Strings::Grow() {
    std::vector<String*> old = std::move(slots_);
    // With 512 strings in 1024 slots, the next insertion asks for at least 2052 and gets 4096.
    // That is roomy enough that the reinsertions below do not grow the table again.
    std::size_t size = 1024;
    while (size < (count_ + 1) * 4) size *= 2;
    slots_.assign(size, nullptr);
    count_ = 0;
    for (String* s : old)
        if (s && s != kGone) Insert(s);
}

// The units must stay valid and unmoved throughout, since they are read again for the twin after
// the new cell is made.
String* Strings::InternUnits(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length) {
    CountUnits(length);  // hashed
    const std::uint32_t hash = HashUnits(wide, narrow, length);
    if (String* found = Lookup(wide, narrow, length, hash)) return found;
    String* s;
    if (narrow) {
        if (length > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
        s = Allocate(length, false);
        std::memcpy(s->inlineNarrow(), narrow, length);
    } else {
        s = MakeFromUnits(wide, length);
    }
    s->hash_ = hash;
    s->hashed_ = true;
    s->interned_ = true;
    Insert(s);
    // The case-folded twin: itself when folding changes nothing.
    CountUnits(length);
    std::u16string folded;
    bool changed = false;
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = wide ? wide[i] : narrow[i];
        changed = changed || Fold(c) != c;
    }
    if (!changed) {
        s->folded_ = s;
    } else {
        folded.resize(length);
        for (std::uint32_t i = 0; i < length; ++i) folded[i] = Fold(wide ? wide[i] : narrow[i]);
        // Recursion stops after one level, because folded text folds to itself. "Foo" and "FOO"
        // both get the cell of "foo" as their twin, which is what a lookup ignoring case compares.
        s->folded_ = InternUnits(folded.data(), nullptr, length);
    }
    return s;
}

String* Strings::Intern(std::u16string_view units) {
    return InternUnits(units.data(), nullptr,
                       static_cast<std::uint32_t>(std::min<std::size_t>(units.size(), ~0u)));
}

String* Strings::InternLatin1(std::string_view bytes) {
    return InternUnits(nullptr, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), ~0u)));
}

String* Strings::Intern(String* s) {
    // The result may be another cell with the same text, as the argument itself is not entered in
    // the table; callers must go on with what is returned.
    if (s->interned_) return s;
    if (!s->Hashed()) CountUnits(s->Length());
    if (String* found = Lookup(s->Wide() ? s->WideUnits() : nullptr, s->Wide() ? nullptr : s->NarrowUnits(),
                               s->Length(), s->Hash()))
        return found;
    CountBlocks(s->Length());
    if (s->Wide()) {
        const std::u16string copy(s->WideUnits(), s->Length());  // the buffer may move
        return InternUnits(copy.data(), nullptr, s->Length());
    }
    const std::string copy(reinterpret_cast<const char*>(s->NarrowUnits()), s->Length());
    return InternLatin1(copy);
}

int Strings::Compare(const String& a, const String& b) {
    std::uint32_t walked = 0;
    const int c = a.Compare(b, &walked);
    // Only the units found equal are charged, doubled when either side is wide, so strings that
    // differ early cost little however long they are.
    CountBlocks(std::uint64_t(walked) << (a.Wide() || b.Wide() ? 1 : 0));
    return c;
}

bool Strings::Same(const String& a, const String& b) {
    std::uint32_t walked = 0;
    const bool same = a.Equals(b, &walked);
    CountBlocks(std::uint64_t(walked) << (a.Wide() || b.Wide() ? 1 : 0));
    return same;
}

String* Strings::Index(std::uint32_t i) {
    if (i < indexes_.size()) return indexes_[i];
    return InternLatin1(std::to_string(i));
}

void Strings::Sweep() {
    for (String*& s : slots_) {
        // Relies on marking being finished and the unmarked cells not yet freed, as the mark is
        // read from the cell.
        if (s && s != kGone && !Heap::IsMarked(s)) {
            s = kGone;
            --count_;
        }
    }
    // Gone slots slow every probe: rebuild when they pile up.
    std::size_t gone = 0;
    for (String* s : slots_) gone += s == kGone;
    if (gone > slots_.size() / 4) {
        count_ = 0;
        std::vector<String*> old = std::move(slots_);
        // The size stays the same: the aim is to shed gone slots, not to make room. Insert counts
        // the survivors afresh, hence the reset of count_.
        slots_.assign(old.size(), nullptr);
        for (String* s : old)
            if (s && s != kGone) Insert(s);
    }
}

}  // namespace swfplayer::avm1
