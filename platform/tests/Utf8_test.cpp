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
