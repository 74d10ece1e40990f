/*
 * Checks the stored form of the preloader settings, the lookup of styles by name and the copying
 * of settings. The style is held as an object of its own and is written as its name followed by
 * its fields, so loading must first find the type from the name. The tests store settings to
 * bytes, load them back and compare, or build the bytes by hand.
 */
#include "document/PreloadProperties.h"

#include <gtest/gtest.h>

#include "document/tests/ArchiveBytes.h"
#include "support/StringArchive.h"

namespace {

TEST(PreloadProperties, DefaultBytes) {
    // The 100 is the percentage as four bytes, lowest first, between the preload flag and two more
    // flags.
    std::vector<BYTE> expected = {0x00, 100, 0, 0, 0, 0x00, 0x00};
    {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        ar << std::wstring(L"Smooth Bar") << DWORD(2);
        FontProps().Store(ar);
        ar << DWORD(0xA0F0A0) << DWORD(3) << DWORD(0);
        expected.insert(expected.end(), file.Data().begin(), file.Data().end());
    }
    EXPECT_EQ(StoredBytes(PreloadProperties()), expected);
}

TEST(PreloadProperties, LoadsTheNamedStyle) {
    PreloadProperties text;
    auto style = std::make_unique<PreloadText>();
    style->font.face = L"Verdana";
    style->position = 4;
    text.SetStyle(std::move(style));
    text.preload = true;
    text.percentage = 40;
    PreloadProperties back;
    std::uint64_t left = 1;
    LoadBytes(StoredBytes(text), back, kCurrentBuild, &left);
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(back.GetStyle().GetName(), L"Text Only");
    EXPECT_EQ(dynamic_cast<const PreloadText&>(back.GetStyle()).font.face, L"Verdana");
    EXPECT_EQ(back, text);

    // A name that matches no style loads as None, and nothing after the name is expected.
    for (const wchar_t* name : {L"Bar only", L""}) {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        ar << BYTE(1) << DWORD(50) << BYTE(0) << BYTE(1) << std::wstring(name);
        PreloadProperties unknown;
        LoadBytes(file.Data(), unknown, kCurrentBuild, &left);
        EXPECT_EQ(unknown.GetStyle().GetName(), L"None");
        EXPECT_EQ(left, 0u);
        EXPECT_TRUE(unknown.adaptive);
    }
}

TEST(PreloadProperties, EqualityAndIndependentCopies) {
    PreloadProperties a, b;
    EXPECT_EQ(a, b);
    // Only a field inside the style differs, so equality has to look into the style object.
    dynamic_cast<PreloadSmoothBar&>(b.GetStyle()).size = 2;
    EXPECT_FALSE(a == b);
    a = b;
    EXPECT_EQ(a, b);
    // After the assignment each side must own its style: b keeps 2 while a changes to 1.
    dynamic_cast<PreloadSmoothBar&>(a.GetStyle()).size = 1;
    EXPECT_EQ(dynamic_cast<const PreloadSmoothBar&>(b.GetStyle()).size, 2u);

    PreloadProperties none1, none2;
    none1.SetStyle(NewPreloadStyle(0));
    none2.SetStyle(NewPreloadStyle(0));
    EXPECT_EQ(none1, none2);
    PreloadProperties text;
    text.SetStyle(NewPreloadStyle(1));
    EXPECT_FALSE(text == PreloadProperties());
    EXPECT_EQ(FindPreloadStyle(L"Smooth Bar"), 2);
    // The lookup minds upper and lower case, and a name not found gives 0.
    EXPECT_EQ(FindPreloadStyle(L"smooth bar"), 0);
}

}  // namespace
