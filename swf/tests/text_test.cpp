#include <gtest/gtest.h>

#include "swf/Text.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

std::string Hex(FTag& tag) {
    return Written([&](FOutputStream& s) { tag.Write(s); });
}

TEST(EditText, Fields) {
    // FRect(0, 0, 0, 0) is 08 00; font 2 at 240 twips; colour; then what the case adds.
    const std::string head = "08 00 ";
    const std::string font = " 02 00 F0 00 11 22 33 FF ";
    struct Case {
        const char* name;
        int options;
        bool layout;
        std::wstring text;
        std::string body;
    } cases[] = {
        {"builder options", 0x128, false, L"", head + "0D 11" + font + "74 65 78 74 00"},
        {"no options", 0, false, L"", head + "05 00" + font + "74 65 78 74 00"},
        {"every option", 0x1FF, false, L"", head + "7D 5B" + font + "74 65 78 74 00"},
        {"layout", 0, true, L"", head + "05 20" + font + "02 14 00 28 00 3C 00 50 00 74 65 78 74 00"},
        {"text", 0x128, false, L"\u00c9t\u00e9", head + "8D 11" + font + "74 65 78 74 00 C3 89 74 C3 A9 00"},
    };
    for (const auto& c : cases) {
        FTagDefineEditText field(FRect(0, 0, 0, 0), "text", 2, 240, FColor(0x11, 0x22, 0x33), c.options);
        if (c.layout) field.SetLayout(2, 20, 40, 60, 80);
        if (!c.text.empty()) field.SetInitialText(c.text);
        field.id = 7;
        const std::string hex = Hex(field);
        // Short header (code 37), id 7, body.
        EXPECT_EQ(hex.substr(6, 6), "07 00 ") << c.name;
        EXPECT_EQ(hex.substr(12), c.body) << c.name;
    }
}

TEST(EditText, CSMTextSettings) {
    FTagCSMTextSettings settings(5, 1, 2, 0.0f, 0.0f);
    EXPECT_EQ(Hex(settings), "8C 12 05 00 50 00 00 00 00 00 00 00 00 00");
    FTagCSMTextSettings masked(1, 7, 15, 1.0f, -1.0f);
    EXPECT_EQ(Hex(masked), "8C 12 01 00 F8 00 00 80 3F 00 00 80 BF 00");
}

}  // namespace
}  // namespace swf
