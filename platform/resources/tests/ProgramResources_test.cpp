/*
 * Checks the path rule with tables of accepted and refused type names, then reads a linked
 * fixture, number 7 of type misc, through both loading functions. The reading tests need that
 * fixture linked into the executable.
 */
#include "platform/resources/ProgramResources.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramResources, PathKeepsTheNumberAndLowersTheTypeName) {
    struct Case {
        std::wstring_view type;
        UINT id;
        const char* path;
    };
    const Case cases[] = {
        {L"PNG", 463, ":/png/463.png"},    {L"png", 463, ":/png/463.png"},
        {L"JPEG", 430, ":/jpeg/430.jpeg"}, {L"Misc", 330, ":/misc/330.misc"},
        {L"RCZ", 0, ":/rcz/0.rcz"},        {L"my_type2", 7, ":/my_type2/7.my_type2"},
    };
    for (const Case& c : cases) EXPECT_EQ(resources::ResourcePath(c.type, c.id).toStdString(), c.path);
}

TEST(ProgramResources, TypeNamesThatCannotNameAResourceGiveNoPath) {
    // The last name has 26 + 7 = 33 characters, one over the limit; the others are empty or hold a
    // character outside ASCII letters, digits and '_'.
    const std::wstring_view bad[] = {L"",        L"..",   L"png/..",
                                     L"a\\b",    L"png ", L"p:g",
                                     L"\u00c4B", L"x*",   L"abcdefghijklmnopqrstuvwxyz0123456"};
    for (std::wstring_view type : bad) EXPECT_TRUE(resources::ResourcePath(type, 1).isEmpty());
}

TEST(ProgramResources, TypeNamesCompareWithoutRegardToCase) {
    for (std::wstring_view type : {L"misc", L"MISC", L"Misc", L"mIsC"}) {
        std::optional<std::vector<BYTE>> bytes = resources::FindResourceBytes(type, 7);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "Quorvane test resource\n");
    }
}

TEST(ProgramResources, AMissingResourceIsNotFoundAndChangesNothing) {
    EXPECT_FALSE(resources::FindResourceBytes(L"misc", 8));
    EXPECT_FALSE(resources::FindResourceBytes(L"text", 7));
    EXPECT_FALSE(resources::FindResourceBytes(L"misc/..", 7));
    // The vector starts filled, so a failed load that cleared it would be noticed.
    std::vector<BYTE> bytes{1, 2, 3};
    EXPECT_FALSE(resources::LoadRawResource(L"misc", 8, bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_TRUE(resources::LoadRawResource(L"MISC", 7, bytes));
    // The fixture's text is 22 characters and a line feed.
    EXPECT_EQ(bytes.size(), 23u);
}

}  // namespace
