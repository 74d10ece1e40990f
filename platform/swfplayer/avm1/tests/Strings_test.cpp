// Strings: interning by content with the case-folded twin, the code page of older movies,
// array indices, concatenation that appends in place, and comparisons that tell how far
// they walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {
namespace {

TEST(StringsTest, InternsOneCellPerContentWithItsFoldedTwin) {
    Heap heap;
    Strings strings(heap);
    String* a = strings.InternLatin1("Name");
    EXPECT_EQ(a, strings.Intern(u"Name"));
    EXPECT_EQ(a, strings.Intern(strings.MakeLatin1("Name")));
    String* lower = strings.InternLatin1("name");
    EXPECT_NE(a, lower);
    EXPECT_EQ(a->Folded(), lower);
    EXPECT_EQ(lower->Folded(), lower);
    // Latin-1 capitals fold too (older movies' identifiers); the multiplication sign does not.
    EXPECT_EQ(strings.Intern(u"\u00C9T\u00C9")->Folded(), strings.Intern(u"\u00E9t\u00E9"));
    EXPECT_EQ(strings.Intern(u"\u00D7")->Folded(), strings.Intern(u"\u00D7"));
    EXPECT_EQ(strings.MakeLatin1("x")->Folded(), nullptr);
}

TEST(StringsTest, ReadsTheCodePageAndUtf8) {
    Heap heap;
    Strings strings(heap);
    EXPECT_EQ(strings.MakeCodePage("\x80\x93\xE9")->ToU16(), u"\u0080\u0093\u00E9");
    String* utf8 = strings.MakeUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8->Length(), 3u);  // one unit and a surrogate pair
    EXPECT_EQ(utf8->ToUtf8(), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_FALSE(strings.MakeCodePage("caf\xE9")->Wide());
}

TEST(StringsTest, TellsCanonicalArrayIndices) {
    Heap heap;
    Strings strings(heap);
    const struct {
        const char* text;
        bool index;
        std::uint32_t value;
    } cases[] = {{"0", true, 0},           {"17", true, 17},  {"4294967294", true, 4294967294u},
                 {"4294967295", false, 0}, {"017", false, 0}, {"1.0", false, 0},
                 {"", false, 0},           {"-1", false, 0},  {"99999999999", false, 0}};
    for (const auto& c : cases) {
        std::uint32_t index = 0;
        EXPECT_EQ(strings.MakeLatin1(c.text)->ArrayIndex(index), c.index) << c.text;
        if (c.index) {
            EXPECT_EQ(index, c.value) << c.text;
        }
    }
}

TEST(StringsTest, AppendsInPlaceAndEarlierStringsKeepTheirPrefix) {
    Heap heap;
    Strings strings(heap);
    String* x = strings.MakeLatin1("x");
    String* s = strings.Empty();
    String* at100 = nullptr;
    for (int i = 0; i < 200000; ++i) {
        s = strings.Concat(s, x);
        if (i == 99) at100 = s;
    }
    ASSERT_EQ(s->Length(), 200000u);
    EXPECT_EQ(at100->Length(), 100u);
    // Linear: the buffer doubles, so the bytes taken stay a small multiple of the length
    // (one small cell per string made, and the buffer).
    EXPECT_LT(heap.AllocatedSinceCollection(), 200000u * (sizeof(String) + Heap::kCellOverhead + 16));

    // Appending to an earlier string cannot write into the shared buffer.
    String* branch = strings.Concat(at100, strings.MakeLatin1("y"));
    EXPECT_EQ(branch->Length(), 101u);
    EXPECT_EQ(branch->At(100), u'y');
    EXPECT_EQ(s->At(100), u'x');
    // A wide string appended to a narrow buffer makes the result wide.
    String* wide = strings.Concat(s, strings.Make(u"\u20AC"));
    EXPECT_TRUE(wide->Wide());
    EXPECT_EQ(wide->At(200000), u'\u20AC');
    EXPECT_EQ(wide->At(0), u'x');
    // A string appended to itself.
    String* twice = strings.Concat(s, s);
    EXPECT_EQ(twice->Length(), 400000u);
    EXPECT_EQ(twice->At(399999), u'x');
}

// Strings of one or two bytes a unit, compared in blocks: the order and the units walked are
// those of a comparison unit by unit, wherever the first difference falls against the blocks.
TEST(StringsTest, ComparesUpToTheFirstUnitThatDiffersInEitherWidth) {
    Heap heap;
    Strings strings(heap);
    enum class Widths { Narrow, Wide, Mixed };
    constexpr std::size_t kNone = ~std::size_t(0);
    for (const Widths widths : {Widths::Narrow, Widths::Wide, Widths::Mixed})
        for (const std::size_t length : {0, 1, 15, 16, 17, 31, 63, 64, 65, 200})
            for (const std::size_t at : {std::size_t(0), std::size_t(15), std::size_t(16), std::size_t(63),
                                         std::size_t(64), length - 1, kNone}) {
                if (at != kNone && at >= length) continue;
                std::u16string a;
                for (std::size_t i = 0; i < length; ++i) a.push_back(static_cast<char16_t>(u'a' + i % 20));
                std::u16string b = a;
                if (widths == Widths::Wide) {
                    a += u'\u0101';
                    b += u'\u0101';
                }
                if (at != kNone) b[at] = widths == Widths::Narrow ? u'Z' : u'\u0102';
                else if (widths == Widths::Mixed) b += u'\u0101';
                const std::size_t common =
                    std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin();
                const int order = a < b ? -1 : a > b ? 1 : 0;
                String* x = strings.Make(a);
                String* y = strings.Make(b);
                SCOPED_TRACE(std::to_string(int(widths)) + " " + std::to_string(length) + " " +
                             std::to_string(at));
                EXPECT_EQ(x->Wide(), widths == Widths::Wide);
                std::uint32_t walked = 0;
                EXPECT_EQ(x->Compare(*y, &walked), order);
                EXPECT_EQ(walked, common);
                EXPECT_EQ(y->Compare(*x, &walked), -order);
                EXPECT_EQ(walked, common);
                EXPECT_EQ(x->Equals(*y), order == 0);
                EXPECT_EQ(SameUnitsFrom(*y, 0, *x, 0, std::uint32_t(std::min(a.size(), b.size()))), common);
            }
}

}  // namespace
}  // namespace swfplayer::avm1
