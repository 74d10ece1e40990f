#include "platform/swfplayer/avm1/String.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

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
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

std::uint32_t HashUnits(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length) {
    std::uint32_t h = 2166136261u;
    for (std::uint32_t i = 0; i < length; ++i) {
        h ^= wide ? wide[i] : narrow[i];
        h *= 16777619u;
    }
    return h ? h : 1;
}

bool SameUnits(const String& s, const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length) {
    if (s.Length() != length) return false;
    if (!s.Wide() && narrow) return std::memcmp(s.NarrowUnits(), narrow, length) == 0;
    if (s.Wide() && wide) return std::memcmp(s.WideUnits(), wide, length * 2) == 0;
    for (std::uint32_t i = 0; i < length; ++i)
        if (s.At(i) != (wide ? wide[i] : narrow[i])) return false;
    return true;
}

String* const kGone = reinterpret_cast<String*>(std::uintptr_t(1));

}  // namespace

// --- StringBuffer ---

StringBuffer::StringBuffer(bool wide, std::uint32_t capacity) : Cell(CellKind::StringBuffer), wide_(wide) {
    Reserve(capacity);
}

StringBuffer::~StringBuffer() {
    std::free(data_);
}

std::size_t StringBuffer::Reserve(std::uint32_t units) {
    if (std::size_t(used_) + units <= capacity_) return 0;
    const std::size_t wanted = std::max<std::size_t>(std::size_t(used_) + units, std::size_t(capacity_) * 2);
    const std::uint32_t capacity = static_cast<std::uint32_t>(
        std::min<std::size_t>(std::max<std::size_t>(wanted, 32), kMaxStringLength));
    void* grown = std::realloc(data_, std::size_t(capacity) << (wide_ ? 1 : 0));
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    const std::size_t taken = (std::size_t(capacity) - capacity_) << (wide_ ? 1 : 0);
    capacity_ = capacity;
    return taken;
}

void StringBuffer::Append(const std::uint8_t* units, std::uint32_t count) {
    if (wide_) {
        auto* to = static_cast<char16_t*>(data_) + used_;
        for (std::uint32_t i = 0; i < count; ++i) to[i] = units[i];
    } else {
        std::memcpy(static_cast<std::uint8_t*>(data_) + used_, units, count);
    }
    used_ += count;
}

void StringBuffer::Append(const char16_t* units, std::uint32_t count) {
    std::memcpy(static_cast<char16_t*>(data_) + used_, units, std::size_t(count) * 2);
    used_ += count;
}

// --- String ---

void String::Trace(Tracer& tracer) const {
    tracer.Mark(buffer_);
    if (folded_ != this) tracer.Mark(folded_);
}

std::size_t String::Bytes() const {
    return sizeof(String) + (buffer_ ? 0 : std::size_t(length_) << (wide_ ? 1 : 0));
}

std::uint32_t String::Hash() const {
    if (!hashed_) {
        hash_ = wide_ ? HashUnits(WideUnits(), nullptr, length_) : HashUnits(nullptr, NarrowUnits(), length_);
        hashed_ = true;
    }
    return hash_;
}

bool String::Equals(const String& other) const {
    if (this == &other) return true;
    if (interned_ && other.interned_) return false;
    if (length_ != other.length_) return false;
    return other.wide_ ? SameUnits(*this, other.WideUnits(), nullptr, length_)
                       : SameUnits(*this, nullptr, other.NarrowUnits(), length_);
}

int String::Compare(const String& other) const {
    const std::uint32_t n = std::min(length_, other.length_);
    if (!wide_ && !other.wide_) {
        const int c = std::memcmp(NarrowUnits(), other.NarrowUnits(), n);
        if (c) return c;
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            const char16_t a = At(i), b = other.At(i);
            if (a != b) return a < b ? -1 : 1;
        }
    }
    return length_ < other.length_ ? -1 : length_ > other.length_ ? 1 : 0;
}

bool String::EqualsAscii(std::string_view ascii) const {
    return SameUnits(*this, nullptr, reinterpret_cast<const std::uint8_t*>(ascii.data()),
                     static_cast<std::uint32_t>(ascii.size()));
}

bool String::ArrayIndex(std::uint32_t& index) const {
    if (indexState_ == 0) {
        indexState_ = 2;
        if (length_ > 0 && length_ <= 10 && (length_ == 1 || At(0) != u'0')) {
            std::uint64_t v = 0;
            bool digits = true;
            for (std::uint32_t i = 0; i < length_ && digits; ++i) {
                const char16_t c = At(i);
                digits = c >= u'0' && c <= u'9';
                v = v * 10 + (c - u'0');
            }
            if (digits && v < 0xFFFFFFFFull) {
                index_ = static_cast<std::uint32_t>(v);
                indexState_ = 1;
            }
        }
    }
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
    std::string out(length_, '?');
    for (std::uint32_t i = 0; i < length_; ++i)
        if (At(i) < 128) out[i] = static_cast<char>(At(i));
    return out;
}

// --- Strings ---

Strings::Strings(Heap& heap) : heap_(heap), slots_(1024, nullptr) {
    empty_ = InternLatin1("");
    indexes_.resize(1024);
    for (std::uint32_t i = 0; i < indexes_.size(); ++i) indexes_[i] = InternLatin1(std::to_string(i));
    heap_.AddRoots([this](Tracer& tracer) {
        tracer.Mark(empty_);
        for (String* s : indexes_) tracer.Mark(s);
    });
    heap_.AddWeakTable([this] { Sweep(); });
}

String* Strings::Allocate(std::uint32_t length, bool wide) {
    if (length > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
    void* memory = ::operator new(sizeof(String) + (std::size_t(length) << (wide ? 1 : 0)));
    return heap_.Adopt(new (memory) String(length, wide));
}

String* Strings::MakeFromUnits(const char16_t* units, std::uint32_t length) {
    bool wide = false;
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
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return MakeLatin1(utf8);
    std::u16string units;
    const std::wstring wide = utf8::Decode(utf8);
    units.reserve(wide.size());
    for (wchar_t c : wide) {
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
    return unit < 0x100 ? unit : -1;
}

String* Strings::MakeCodePage(std::string_view bytes) {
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
    if (b->Empty()) return a;
    if (a->Empty()) return b;
    const std::uint64_t length = std::uint64_t(a->Length()) + b->Length();
    if (length > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
    const bool wide = a->Wide() || b->Wide();
    copied_ += b->Length();
    StringBuffer* buffer = a->buffer_;
    if (!buffer || buffer->Used() != a->Length() || (wide && !buffer->Wide())) {
        // A short result is one plain string; a longer one starts a buffer that later
        // appends to it extend in place.
        copied_ += a->Length();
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
    s->buffer_ = buffer;
    return heap_.Adopt(s);
}

String* Strings::Substring(String* s, std::uint32_t begin, std::uint32_t length) {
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
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        String* s = slots_[i];
        if (!s) return nullptr;
        if (s != kGone && s->Hash() == hash && SameUnits(*s, wide, narrow, length)) return s;
    }
}

void Strings::Insert(String* s) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = s->Hash() & mask;
    while (slots_[i] && slots_[i] != kGone) i = (i + 1) & mask;
    slots_[i] = s;
    ++count_;
}

void Strings::Grow() {
    std::vector<String*> old = std::move(slots_);
    std::size_t size = 1024;
    while (size < (count_ + 1) * 4) size *= 2;
    slots_.assign(size, nullptr);
    count_ = 0;
    for (String* s : old)
        if (s && s != kGone) Insert(s);
}

String* Strings::InternUnits(const char16_t* wide, const std::uint8_t* narrow, std::uint32_t length) {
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
    if (s->interned_) return s;
    if (String* found = Lookup(s->Wide() ? s->WideUnits() : nullptr, s->Wide() ? nullptr : s->NarrowUnits(),
                               s->Length(), s->Hash()))
        return found;
    if (s->Wide()) {
        const std::u16string copy(s->WideUnits(), s->Length());  // the buffer may move
        return InternUnits(copy.data(), nullptr, s->Length());
    }
    const std::string copy(reinterpret_cast<const char*>(s->NarrowUnits()), s->Length());
    return InternLatin1(copy);
}

String* Strings::Index(std::uint32_t i) {
    if (i < indexes_.size()) return indexes_[i];
    return InternLatin1(std::to_string(i));
}

void Strings::Sweep() {
    for (String*& s : slots_) {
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
        slots_.assign(old.size(), nullptr);
        for (String* s : old)
            if (s && s != kGone) Insert(s);
    }
}

}  // namespace swfplayer::avm1
