#include "platform/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, StrictAndLenientDecoding) {
    struct Case {
        std::string in;
        bool valid;
        std::wstring lenient;
    } cases[] = {
        {"a\xC3\xA9\xF0\x9F\x98\x80", true, L"a\u00E9\U0001F600"},
        {"a\xFF"
         "b",
         false, L"a\uFFFDb"},
        {"a\xC3", false, L"a\uFFFD"},            // cut short
        {"\xC0\x80", false, L"\uFFFD"},          // overlong
        {"\xED\xA0\x80", false, L"\uFFFD"},      // surrogate
        {"\xF4\x90\x80\x80", false, L"\uFFFD"},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        std::wstring strict;
        EXPECT_EQ(utf8::DecodeStrict(c.in, strict), c.valid) << c.in;
        EXPECT_EQ(utf8::Decode(c.in), c.lenient) << c.in;
    }
    EXPECT_EQ(utf8::Encode(L"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::Encode(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

// File names are bytes: whatever they hold comes back from the wide form unchanged.
TEST(Utf8, NamesKeepTheirBytes) {
    struct Case {
        std::string bytes;
        std::wstring name;
    } cases[] = {
        {"Caf\xC3\xA9 \xF0\x9F\x98\x80", L"Caf\u00E9 \U0001F600"},  // UTF-8
        {"Caf\xE9.jpg", L"Caf\xDCE9.jpg"},                          // Latin-1
        {"\xFF\xFE", L"\xDCFF\xDCFE"},
        {"a\xC3", L"a\xDCC3"},                              // cut short
        {"\xC3\xC3\xA9", L"\xDCC3\u00E9"},                  // a valid sequence right after a bad byte
        {"\xC0\x80", L"\xDCC0\xDC80"},                      // overlong
        {"\xED\xB3\xA9", L"\xDCED\xDCB3\xDCA9"},            // an escape's own UTF-8 is no escape
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::DecodeName(c.bytes), c.name) << c.bytes;
        EXPECT_EQ(utf8::EncodeName(c.name), c.bytes) << c.bytes;
    }
    // Surrogates that stand for no byte are no text either.
    EXPECT_EQ(utf8::EncodeName(std::wstring{wchar_t(0xD800), wchar_t(0xDC7F)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // Text has no escapes: the plain encoder writes U+FFFD for them.
    EXPECT_EQ(utf8::Encode(L"\xDCE9"), "\xEF\xBF\xBD");
}
