/*
 * Stores strings and byte arrays in an archive as a length followed by the raw data. Strings use
 * the variable-size prefix of WriteStringLength and ReadStringLength, byte arrays a plain DWORD
 * count. Reading checks a length against the bytes left before it allocates. A string can be read
 * into either width, whichever was stored, and is converted when they differ.
 */
#include "support/StringArchive.h"

#include "platform/ByteOrder.h"
#include "support/StringConvert.h"

// A first byte of 0xFF announces a longer form: 254 takes one byte, 300 takes 0xFF and a WORD. The
// WORD values 0xFFFE (wide text) and 0xFFFF (a DWORD follows) are reserved, so a length of 65534
// already needs the DWORD form.
void WriteStringLength(CArchive& ar, std::uint32_t length, bool unicode) {
    if (unicode) ar << BYTE(0xFF) << WORD(0xFFFE);
    if (length < 255) {
        ar << BYTE(length);
    } else if (length < 0xFFFE) {
        ar << BYTE(0xFF) << WORD(length);
    } else {
        ar << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    }
}

StringLength ReadStringLength(CArchive& ar) {
    if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
    StringLength result;
    BYTE b;
    ar >> b;
    if (b < 255) {
        result.length = b;
        return result;
    }
    WORD w;
    ar >> w;
    // After the wide mark the length starts again at its one-byte form, as WriteStringLength
    // writes it.
    if (w == 0xFFFE) {
        result.unicode = true;
        ar >> b;
        if (b < 255) {
            result.length = b;
            return result;
        }
        ar >> w;
    }
    if (w < 0xFFFF) {
        result.length = w;
        return result;
    }
    DWORD d;
    ar >> d;
    // 0xFFFFFFFF announces a 64-bit length; no string of ours can be that long.
    if (d == 0xFFFFFFFF) throw CArchiveException(CArchiveException::badClass, "string length");
    result.length = d;
    return result;
}

namespace {
// Must run before the buffer is allocated, so that a damaged length throws instead of claiming
// gigabytes.
void CheckAvailable(CArchive& ar, std::uint64_t bytes) {
    if (bytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badClass, "length beyond end of data");
}

// Reads the characters that follow a prefix as wide text (either width).
std::wstring ReadCharacters(CArchive& ar, const StringLength& prefix, std::string* narrowOut) {
    if (prefix.unicode) {
        // Doubled in 64 bits: in 32 bits 0x80000000 * 2 would wrap to 0 and pass the check.
        CheckAvailable(ar, std::uint64_t(prefix.length) * 2);
        std::vector<BYTE> bytes(std::size_t(prefix.length) * 2);
        ar.Read(bytes.data(), bytes.size());
        std::u16string units(prefix.length, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(byteorder::LoadLE16(bytes.data() + 2 * i));
        return Utf16ToWide(units);
    }
    CheckAvailable(ar, prefix.length);
    std::string narrow(prefix.length, '\0');
    ar.Read(narrow.data(), narrow.size());
    // Narrow text is handed over unconverted, and the returned wide string is empty.
    if (narrowOut) {
        *narrowOut = std::move(narrow);
        return {};
    }
    return ToWide(narrow);
}
}  // namespace

CArchive& operator<<(CArchive& ar, const std::string& s) {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    WriteStringLength(ar, std::uint32_t(s.size()), false);
    ar.Write(s.data(), s.size());
    return ar;
}

CArchive& operator<<(CArchive& ar, const std::wstring& s) {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    std::u16string units = WideToUtf16(s);
    // The length counts UTF-16 units, so a character that needs a surrogate pair counts as two.
    WriteStringLength(ar, std::uint32_t(units.size()), true);
    std::vector<BYTE> bytes(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) byteorder::StoreLE16(bytes.data() + 2 * i, units[i]);
    ar.Write(bytes.data(), bytes.size());
    return ar;
}

CArchive& operator>>(CArchive& ar, std::string& s) {
    StringLength prefix = ReadStringLength(ar);
    if (prefix.unicode) {
        // ReadCharacters does not use narrowOut for wide text, so the result is converted here.
        s = ToNarrow(ReadCharacters(ar, prefix, nullptr));
    } else {
        ReadCharacters(ar, prefix, &s);
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, std::wstring& s) {
    // This also throws when the archive is not loading.
    StringLength prefix = ReadStringLength(ar);
    s = ReadCharacters(ar, prefix, nullptr);
    return ar;
}

CArchive& operator<<(CArchive& ar, const std::vector<BYTE>& v) {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    ar << DWORD(v.size());
    ar.Write(v.data(), v.size());
    return ar;
}

CArchive& operator>>(CArchive& ar, std::vector<BYTE>& v) {
    DWORD count;
    ar >> count;
    if (count == 0) return ar;
    CheckAvailable(ar, count);
    v.resize(count);
    ar.Read(v.data(), count);
    return ar;
}
