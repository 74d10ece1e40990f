/*
 * Pins the byte format in which strings and byte vectors are archived, the one MFC uses for
 * CString. Store writes values into a memory file and returns the bytes; Load reads one value back
 * from such bytes, so tests can compare the format and the round trip separately. Damaged lengths
 * and use in the wrong direction must end in CArchiveException.
 */
#include "support/StringArchive.h"

#include <gtest/gtest.h>

namespace {
// The fold writes the values from left to right. The bytes are taken while the archive is still
// open, so they must have reached the memory file without a close.
std::vector<BYTE> Store(auto&&... values) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    (ar << ... << values);
    return file.Data();
}

// n must not exceed the number of bytes.
std::vector<BYTE> Prefix(const std::vector<BYTE>& bytes, std::size_t n) {
    return std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
}

// Reads from the start and does not look at bytes left over after the value. T must be default
// constructible.
template <class T>
T Load(std::vector<BYTE> bytes) {
    CMemFile file(std::move(bytes));
    CArchive ar(file, CArchive::load);
    T value{};
    ar >> value;
    return value;
}
}  // namespace

TEST(StringArchive, PrefixForms) {
    struct Case {
        std::size_t length;
        bool wide;
        std::vector<BYTE> prefix;
    };
    // Lengths up to 254 take one byte. FF announces a 16-bit length and FF FF FF a 32-bit one, low
    // byte first: 70000 is 0x11170, written 70 11 01 00. FF FE FF marks wide text, so the length
    // 65534 (FFFE) cannot use the 16-bit form and moves to the 32-bit one.
    const Case cases[] = {
        {0, false, {0x00}},
        {0, true, {0xFF, 0xFE, 0xFF, 0x00}},
        {254, false, {0xFE}},
        {255, false, {0xFF, 0xFF, 0x00}},
        {65533, false, {0xFF, 0xFD, 0xFF}},
        {65534, false, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {255, true, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {70000, true, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<BYTE> bytes =
            c.wide ? Store(std::wstring(c.length, L'a')) : Store(std::string(c.length, 'a'));
        // Wide text takes two bytes per unit, and no terminator is stored.
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length * (c.wide ? 2 : 1));
        EXPECT_EQ(Prefix(bytes, c.prefix.size()), c.prefix);
        // Both kinds read back into both types.
        EXPECT_EQ(Load<std::wstring>(bytes), std::wstring(c.length, L'a'));
        EXPECT_EQ(Load<std::string>(bytes), std::string(c.length, 'a'));
    }
}

TEST(StringArchive, WideTextIsUtf16WithSurrogates) {
    std::vector<BYTE> bytes = Store(std::wstring(L"\u00E9\U0001F600"));
    // The length 3 counts UTF-16 units, not characters: one for U+00E9 and two for the surrogate
    // pair D83D DE00.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0xFF, 0xFE, 0xFF, 3, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(Load<std::wstring>(bytes), L"\u00E9\U0001F600");
    EXPECT_EQ(Load<std::string>(bytes), "\xE9?");  // ANSI: a surrogate pair is one unknown character
    EXPECT_EQ(Load<std::wstring>(Store(std::string("\xE9"))), L"\u00E9");
}

TEST(StringArchive, ByteVectors) {
    // A vector is a 32-bit count followed by its bytes, and the count is written even when it is
    // zero.
    EXPECT_EQ(Store(std::vector<BYTE>{}), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(Store(std::vector<BYTE>{7, 8}), (std::vector<BYTE>{2, 0, 0, 0, 7, 8}));
    CMemFile file(std::vector<BYTE>{0, 0, 0, 0});
    CArchive ar(file, CArchive::load);
    std::vector<BYTE> kept{1, 2, 3};
    ar >> kept;
    // Reading a count of zero leaves the target as it was instead of clearing it.
    EXPECT_EQ(kept, (std::vector<BYTE>{1, 2, 3}));
}

TEST(StringArchive, HugeLengthsAreRefusedBeforeAllocating) {
    // Each prefix promises more than the bytes that follow. The length has to be checked against
    // the remaining data first, since reserving memory for it could fail with a different
    // exception or take gigabytes.
    const std::vector<BYTE> hostile[] = {
        {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF},                    // narrow, ~4 GB
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40},  // wide, 1 G units
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},                    // 64-bit marker
        {0x05, 'a', 'b'},                                              // short by 3
    };
    for (const auto& bytes : hostile) {
        EXPECT_THROW(Load<std::string>(bytes), CArchiveException);
        EXPECT_THROW(Load<std::wstring>(bytes), CArchiveException);
    }
    // The count of a byte vector needs the same check: it claims about 4 GB and one byte follows.
    EXPECT_THROW(Load<std::vector<BYTE>>({0xFF, 0xFF, 0xFF, 0xFF, 1}), CArchiveException);
}

// An archive works in the one direction it was opened for; the other operator throws instead of
// doing nothing.
TEST(StringArchive, WrongDirectionThrows) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    std::string s;
    EXPECT_THROW(ar >> s, CArchiveException);
    CArchive in(file, CArchive::load);
    EXPECT_THROW(in << std::string("x"), CArchiveException);
}
