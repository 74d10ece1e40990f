/*
 * Splits and joins a table of addresses, then joins locations that bring their own slashes.
 */
#include <gtest/gtest.h>

#include "dialogs/links/HyperlinkUrl.h"

namespace {

struct UrlCase {
    const wchar_t* url;
    HyperlinkParts parts;
    const wchar_t* saved;
};

const UrlCase kCases[] = {
    {L"HTTP://x", {kWebPage, L"http:", L"x"}, L"http://x"},
    {L"https:secure.example/a",
     {kSecureWebPage, L"https:", L"secure.example/a"},
     L"https://secure.example/a"},
    {L"ftp://files.example", {kFtp, L"ftp:", L"files.example"}, L"ftp://files.example"},
    {L"file:C:/shows/next.swf", {kFile, L"file:", L"C:/shows/next.swf"}, L"file:C:/shows/next.swf"},
    {L"mailto:a@b", {kOtherLink, L"mailto:", L"a@b"}, L"mailto:a@b"},
    {L"www.example.com", {kOtherLink, L"", L"www.example.com"}, L"www.example.com"},
    {L"", {kWebPage, L"http:", L""}, L"http://"},
};

}  // namespace

TEST(HyperlinkUrl, SplitsIntoKindMethodAndLocationAndJoinsBack) {
    for (const UrlCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "url " << testing::PrintToString(std::wstring(c.url)));
        EXPECT_EQ(SplitHyperlinkUrl(c.url), c.parts);
        EXPECT_EQ(JoinHyperlinkUrl(c.parts), c.saved);
    }
}

TEST(HyperlinkUrl, ALocationWithItsOwnSlashesGetsNoSecondPair) {
    // The web kind would add "//" but finds it there already; the file kind adds none and keeps
    // the pair it was given.
    EXPECT_EQ(JoinHyperlinkUrl({kWebPage, L"http:", L"//x"}), L"http://x");
    EXPECT_EQ(JoinHyperlinkUrl({kFile, L"file:", L"//server/share"}), L"file://server/share");
}
