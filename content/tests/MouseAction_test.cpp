/*
 * Checks how fonts and mouse actions are stored and loaded, and how mail links become URLs.
 * Current records go through RoundTrip, which hands back the loaded object and two byte vectors
 * that must be equal. Older layouts are assembled byte by byte and loaded under a build number,
 * which decides the fields the loader expects. Those tests mostly compare the bytes consumed with
 * the bytes supplied, since a wrongly expected field can leave the values looking right.
 */
#include "content/MouseAction.h"

#include <gtest/gtest.h>

#include "content/FontProps.h"
#include "content/tests/ArchiveTesting.h"

namespace {

TEST(FontProps, DefaultsAndRoundTrip) {
    FontProps font;
    EXPECT_EQ(font.face, L"Arial");
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(font.alignment, 1);

    font.face = L"Liberation Serif";
    font.size = 36;
    font.bold = font.italic = font.dropShadow = true;
    font.colour = 0x123456;
    font.alignment = FontProps::kRight;
    std::vector<BYTE> first, second;
    EXPECT_EQ(RoundTrip(font, &first, &second), font);
    EXPECT_EQ(first, second);
    // face 4 + 16*2, size 4, three bytes, colour 4, alignment 4
    EXPECT_EQ(first.size(), 4 + 32 + 4 + 3 + 4 + 4u);
}

TEST(FontProps, OlderBuildsLackDropShadowAndAlignmentAndScaleSizes) {
    std::vector<BYTE> bytes;
    PutWide(bytes, L"Arial");
    PutU32(bytes, 20);
    bytes.insert(bytes.end(), {1, 0});  // bold, italic; no drop shadow before 1859
    PutU32(bytes, 0xFF);
    FontProps font;
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    // The context carries the build and a size factor: the stored 20 becomes 20 * 1.5 = 30.
    ShowArchiveContext context{1858, 1.5};
    font.Load(ar, context);
    EXPECT_EQ(font.size, 30);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.dropShadow);
    EXPECT_EQ(font.colour, 0xFFu);
    EXPECT_EQ(font.alignment, 1);
    // Reaching exactly the end proves that the loader looked for neither a drop shadow nor an
    // alignment; both keep their defaults.
    EXPECT_EQ(file.GetPosition(), bytes.size());
}

TEST(MouseAction, EveryKindRoundTripsWhatItUses) {
    std::vector<MouseAction> actions;
    // Walking the name table brings a newly listed kind into the test by itself, though with
    // default fields until it gets a case below.
    for (const auto& entry : kMouseActionKindNames) {
        MouseAction a;
        a.kind = entry.kind;
        switch (a.kind) {
            case MouseAction::kHyperlink:
                a.link = {L"http://example.org/^(Name)", L"_blank"};
                a.pause = true;
                break;
            case MouseAction::kPlaySwf:
                a.filePath = L"C:\\movies\\intro.swf";
                break;
            case MouseAction::kSendMail:
                a.mail = {L"a@b.org", L"c@d.org", L"e@f.org", L"Hi", L"Body"};
                break;
            case MouseAction::kJumpToSlide:
            case MouseAction::kJumpToSlideIndex:
                a.slide = 7;
                [[fallthrough]];
            case MouseAction::kPreviousSlide:
            case MouseAction::kNextSlide:
            case MouseAction::kJumpToLastViewed:
                a.option = MouseAction::kPauseAfter;
                break;
            default:
                break;
        }
        actions.push_back(a);
    }
    for (const MouseAction& a : actions) {
        std::vector<BYTE> first, second;
        EXPECT_EQ(RoundTrip(a, &first, &second), a) << a.kind;
        EXPECT_EQ(first, second) << a.kind;
    }
}

TEST(MouseAction, OptionThresholdsOfOlderBuilds) {
    struct Case {
        std::int32_t kind;
        UINT build;
        bool optionStored;
    };
    const Case cases[] = {
        {MouseAction::kNextSlide, 3666, false},
        {MouseAction::kNextSlide, 3667, true},
        {MouseAction::kJumpToLastViewed, 3342, false},
        {MouseAction::kJumpToLastViewed, 3343, true},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes;
        PutU32(bytes, DWORD(c.kind));
        // Without the option the record is just the four bytes of the kind, so a loader that
        // expects one would run past the end.
        if (c.optionStored) PutU32(bytes, 2);
        MouseAction a;
        std::size_t consumed = 0;
        LoadFromBytes(bytes, a, c.build, &consumed);
        EXPECT_EQ(a.option, c.optionStored ? 2 : 0) << c.build;
        EXPECT_EQ(consumed, bytes.size()) << c.build;
    }
}

TEST(MouseAction, OldLayoutMovesTheUrlOfAMovieActionToItsPath) {
    std::vector<BYTE> bytes = {1};  // pause flag (build above 2598)
    PutU32(bytes, MouseAction::kPlaySwf);
    PutWide(bytes, L"show.swf");
    PutWide(bytes, L"_self");
    PutU32(bytes, 0);
    MouseAction a;
    // 3328 is the last build with this layout. Its one string slot served both links and movies,
    // so for a movie the text must move to filePath and leave the URL empty.
    LoadFromBytes(bytes, a, 3328);
    EXPECT_EQ(a.kind, MouseAction::kPlaySwf);
    EXPECT_EQ(a.filePath, L"show.swf");
    EXPECT_TRUE(a.link.url.empty());
    EXPECT_TRUE(a.pause);
}

TEST(MailLink, MailtoUrl) {
    MailLink only{L"a@b.org", L"", L"", L"", L""};
    EXPECT_EQ(only.GetMailtoURL(), L"mailto:a@b.org");
    MailLink more{L"a@b.org", L"c@d.org", L"", L"", L"Hello"};
    // Empty parts are skipped; the first part present follows a question mark and later ones an
    // ampersand.
    EXPECT_EQ(more.GetMailtoURL(), L"mailto:a@b.org?cc=c@d.org&body=Hello");
}

TEST(EscapeURLText, EscapesWhatWouldEndOrAddAPart) {
    // An ampersand becomes %26 and an equals sign %3D, so typed text stays within its own part of
    // the URL and cannot start a bcc. Letters outside ASCII pass through unchanged.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"What? Now", L"What%3F%20Now"},
        {L"Tom & Jerry", L"Tom%20%26%20Jerry"},
        {L"x&bcc=evil@example.org", L"x%26bcc%3Devil%40example.org"},
        {L"it's \"here\"", L"it%27s%20%22here%22"},
        {L"line\nbreak", L"line%0Abreak"},
        {L"caf\u00e9 \u65e5", L"caf\u00e9%20\u65e5"},
        {L"a-b_c.d!*()", L"a-b_c.d!*()"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(EscapeURLText(text), expected);
}

}  // namespace
