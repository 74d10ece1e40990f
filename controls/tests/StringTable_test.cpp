#include "controls/StringTable.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(StringTable, TextsByResourceId) {
    EXPECT_EQ(LoadResourceString(IDS_PROGRAM_TITLE), L"Trevolt");
    EXPECT_EQ(LoadResourceString(AFX_IDS_IDLEMESSAGE), L"Ready");
    EXPECT_EQ(LoadResourceString(162), L"Cut");
    // Tips: the tool tip follows the last backslash.
    EXPECT_EQ(LoadResourceString(117),
              L"Click this button to show or hide the Unicode character map.\\Unicode Character Map");
    // Texts are kept as written, doubled blanks included.
    EXPECT_EQ(LoadResourceString(391),
              L"This window is  used to change the size and position of the graphic.");
    EXPECT_EQ(
        LoadResourceString(IDR_MAINFRAME),
        L"Trevolt\nSlide Show\nTrevol\nSlide Show Files(*.trv)\n.trv\nTrevolt.Document\nBrisklume Document");

    std::wstring text = L"unchanged";
    EXPECT_FALSE(FindResourceString(1, text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(LoadResourceString(65535), L"");
}

// Plain typing errors a reader meets in the tips: a word typed twice, an ellipsis of two
// dots, and the misspellings the texts once had.
TEST(StringTable, TextsHaveNoPlainTypingErrors) {
    // ("the fade-in in seconds" is no doubled word.)
    const std::wregex doubled(L"(^|[^\\w-])(\\w+) \\2\\b", std::regex::icase);
    const std::wregex twoDots(L"[^.]\\.\\.(?!\\.)");
    const wchar_t* const misspelt[] = {L"Backkgound", L"appearence",   L"brighness",     L"compresser",
                                       L"contol ",    L"continiously", L"independantly", L"neccesary",
                                       L"noticable",  L"numer ",       L"obscurred",     L"picures",
                                       L"seleced",    L"webstite",     L"actin ",        L"messageto"};
    int texts = 0;
    for (UINT id = 0; id <= 65535; ++id) {
        std::wstring text;
        if (!FindResourceString(id, text)) continue;
        ++texts;
        EXPECT_FALSE(std::regex_search(text, doubled)) << id;
        EXPECT_FALSE(std::regex_search(text, twoDots)) << id;
        for (const wchar_t* word : misspelt) EXPECT_EQ(text.find(word), std::wstring::npos) << id;
    }
    EXPECT_GT(texts, 200);
}

}  // namespace
