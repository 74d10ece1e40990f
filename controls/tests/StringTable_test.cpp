#include "controls/StringTable.h"

#include <gtest/gtest.h>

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

}  // namespace
