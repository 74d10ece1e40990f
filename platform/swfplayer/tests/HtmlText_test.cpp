// A field's HTML: what malformed or hostile input reads as (bounded, never a crash), the
// formats it gives, and HTML written back reading as the same content.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/swfplayer/display/HtmlText.h"

namespace {

using swfplayer::FormattedText;
using swfplayer::HtmlOptions;
using swfplayer::ParseHtml;
using swfplayer::TextFormat;
using swfplayer::ToHtml;

HtmlOptions Options() {
    HtmlOptions o;
    o.base = TextFormat::Defaults();
    return o;
}

TEST(HtmlText, MalformedInputReadsAsFarAsItMakesSense) {
    struct Case {
        std::wstring html, text;
    };
    const Case cases[] = {
        {L"<b>unclosed <i>x</b> y", L"unclosed x y"},
        {L"text<", L"text"},
        {L"a<b", L"a"},
        {L"</p></font>stray closers", L"stray closers"},
        {L"<font size='x' color='nothex' face>f</font>", L"f"},
        {L"&amp;&lt;&#65;&#x42;&#xZZ;&#99999999;&unknown;&", L"&<AB&#xZZ;&#99999999;&unknown;&"},
        {L"<p align=\"center\"unclosed quote>z", L"z"},
        {L"<!-- comment -->c<?pi?>", L"c"},
        // An opening p after text (not after a closed p) starts no new line.
        {L"a<br>b<p>c</p>d", L"a\rbc\rd"},
        {L"a\r\nb<sbr>c", L"a\r\rb\rc"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHtml(c.html, Options()).Text(), c.text);
}

TEST(HtmlText, DeepNestingAndLongInputStayBounded) {
    std::wstring html;
    for (int i = 0; i < 100000; ++i) html += L"<b><font size='+1'>";
    html += L"x";
    const FormattedText t = ParseHtml(html, Options());
    EXPECT_EQ(t.Text(), L"x");
    EXPECT_TRUE(t.At(0).bold.value_or(false));
    EXPECT_LE(t.At(0).size.value_or(0), 5000);

    // Many fonts side by side nest their FONT tags when written, to a bounded depth, and read
    // back the same.
    std::wstring side;
    for (int i = 1; i <= 1000; ++i) side += L"<font size='" + std::to_wstring(i) + L"'>x</font>";
    const FormattedText sizes = ParseHtml(side, Options());
    const std::wstring written = ToHtml(sizes);
    int depth = 0, deepest = 0;
    for (std::size_t at = written.find(L"FONT"); at != std::wstring::npos;
         at = written.find(L"FONT", at + 1)) {
        depth += written[at - 1] == L'/' ? -1 : 1;
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_LE(deepest, 65);
    const FormattedText again = ParseHtml(written, Options());
    ASSERT_EQ(again.Length(), 1000u);
    for (std::size_t i = 0; i < 1000; i += 97) EXPECT_EQ(again.At(i).size, static_cast<double>(i + 1)) << i;
}

// Closing a paragraph carries the li and textformat tags opened in it over to the text after
// it: what the reader says it holds for the open tags stays within a small multiple of the
// input, however often that happens.
TEST(HtmlText, HeldBytesOfOpenTagsStayProportionalToTheInput) {
    std::wstring stops;
    for (int i = 1; i <= 500; ++i) stops += (i > 1 ? L"," : L"") + std::to_wstring(i);
    const std::wstring tabs = L"<textformat tabstops='" + stops + L"'>";
    struct Case {
        std::wstring head, unit;
    };
    const Case cases[] = {
        {tabs, L"<p><li>x</p></li>"},
        {tabs, L"<p><textformat leading='1'>x</p></textformat>"},
        {tabs, L"<p><li><textformat leading='1'>x</p></li></textformat>"},
    };
    for (const Case& c : cases) {
        std::wstring html = c.head;
        while (html.size() < 400000) html += c.unit;
        HtmlOptions o = Options();
        std::size_t most = 0;
        o.reading = [&](const FormattedText&, std::size_t more) { most = std::max(most, more); };
        const FormattedText t = ParseHtml(html, o);
        EXPECT_GT(t.Length(), 0u);
        EXPECT_LT(most, html.size() * sizeof(wchar_t)) << c.unit;
    }
}

TEST(HtmlText, FormatsFromTagsAndBack) {
    HtmlOptions o = Options();
    const std::wstring html =
        L"<textformat leading='2' tabstops='10,20'><p align='right'><font face='Arial' color='#00ff00' "
        L"size='20'>g</font><a href='u' "
        L"target='_blank'><b><i><u>l</u></i></b></a></p></textformat><li>dot</li>";
    const FormattedText t = ParseHtml(html, o);
    ASSERT_EQ(t.Text(), L"gl\rdot");
    EXPECT_EQ(t.At(0).font, L"Arial");
    EXPECT_EQ(t.At(0).color, 0x00ff00u);
    EXPECT_EQ(t.At(0).size, 20);
    EXPECT_EQ(t.At(1).url, L"u");
    EXPECT_EQ(t.At(1).target, L"_blank");
    EXPECT_TRUE(*t.At(1).bold && *t.At(1).italic && *t.At(1).underline);
    EXPECT_EQ(t.At(1).align, 1);
    EXPECT_EQ(t.At(1).leading, 2);
    EXPECT_EQ(t.At(0).tabStops, (std::vector<double>{10, 20}));
    EXPECT_TRUE(t.At(3).bullet.value_or(false));
    // Written back and read again, the content is the same.
    const FormattedText again = ParseHtml(ToHtml(t), o);
    EXPECT_EQ(again.Text(), t.Text());
    for (std::size_t i = 0; i < t.Length(); ++i) EXPECT_EQ(again.At(i), t.At(i)) << i;
}

TEST(HtmlText, RangesSplitAndMerge) {
    FormattedText t;
    t.Append(L"hello\rworld", TextFormat::Defaults());
    TextFormat bold;
    bold.bold = true;
    bold.align = 2;
    t.Apply(1, 3, bold);
    EXPECT_TRUE(*t.At(1).bold);
    EXPECT_FALSE(*t.At(3).bold);
    EXPECT_FALSE(t.Common(0, 5).bold.has_value());
    EXPECT_EQ(t.At(4).align, 2);  // the whole paragraph
    EXPECT_EQ(t.At(6).align, 0);  // not the next one
    t.Apply(0, 11, bold);
    t.Replace(0, 11, L"", TextFormat::Defaults());
    EXPECT_TRUE(t.Spans().empty());
}

}  // namespace

namespace {

TEST(HtmlText, PicturesKeepTheirPlaceAndAttributes) {
    const FormattedText t = ParseHtml(
        L"<p><img src='logo' id='pic' width='50' height='40' align='right' hspace='2' vspace='x'>ab</p>"
        L"<p>cd<IMG SRC='huge.jpg' WIDTH='99999'></p>",
        Options());
    ASSERT_EQ(t.Text(), L"ab\rcd");
    ASSERT_EQ(t.Images().size(), 2u);
    const FormattedText::Image& first = t.Images()[0];
    EXPECT_EQ(first.at, 0u);
    EXPECT_EQ(first.src, L"logo");
    EXPECT_EQ(first.id, L"pic");
    EXPECT_EQ(first.width, 50);
    EXPECT_EQ(first.height, 40);
    EXPECT_TRUE(first.right);
    EXPECT_EQ(first.hspace, 2);
    EXPECT_EQ(first.vspace, 8) << "a size that is no number keeps the default";
    EXPECT_EQ(t.Images()[1].at, 5u);
    EXPECT_EQ(t.Images()[1].width, 2880) << "sizes are bounded";

    FormattedText edited = t;
    edited.Replace(1, 4, L"xyzw", TextFormat::Defaults());  // "a" + "xyzw" + "d"
    ASSERT_EQ(edited.Text(), L"axyzwd");
    ASSERT_EQ(edited.Images().size(), 2u);
    EXPECT_EQ(edited.Images()[0].at, 0u);
    EXPECT_EQ(edited.Images()[1].at, 6u) << "a picture after the replaced text moves with it";
    edited.Replace(0, 6, L"", TextFormat::Defaults());
    EXPECT_EQ(edited.Images().size(), 2u) << "pictures at the ends of the range stay";
    edited.Replace(0, 0, L"q", TextFormat::Defaults());
    edited.Replace(0, 1, L"", TextFormat::Defaults());
    EXPECT_EQ(edited.Images()[1].at, 0u);
}

}  // namespace

namespace {

// Flash writes an IMG with every attribute in the picture's place, inside the paragraph's
// FONT; the id only when the tag had one. Read again, the pictures are the same.
TEST(HtmlText, PicturesAreWrittenBackInTheirPlace) {
    const FormattedText t = ParseHtml(
        L"<p><img src='clip' id='pic' width='50' height='40' align='right' hspace='2'>ab</p>"
        L"<p>c<b>d</b><img src='a&amp;b.png'></p>",
        Options());
    const std::wstring font =
        L"<FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">";
    const std::wstring expected = L"<P ALIGN=\"LEFT\">" + font +
                                  L"<IMG SRC=\"clip\" WIDTH=\"50\" HEIGHT=\"40\" ALIGN=\"right\" "
                                  L"HSPACE=\"2\" VSPACE=\"8\" ID=\"pic\">ab"
                                  L"</FONT></P><P ALIGN=\"LEFT\">" +
                                  font +
                                  L"c<B>d</B><IMG SRC=\"a&amp;b.png\" WIDTH=\"0\" HEIGHT=\"0\" "
                                  L"ALIGN=\"left\" HSPACE=\"8\" VSPACE=\"8\">"
                                  L"</FONT></P>";
    EXPECT_EQ(ToHtml(t), expected);
    const FormattedText again = ParseHtml(ToHtml(t), Options());
    ASSERT_EQ(again.Images().size(), 2u);
    EXPECT_EQ(again.Text(), t.Text());
    for (std::size_t i = 0; i < 2; ++i) {
        const FormattedText::Image &a = again.Images()[i], &b = t.Images()[i];
        EXPECT_EQ(std::tie(a.at, a.src, a.id, a.width, a.height, a.right, a.hspace, a.vspace),
                  std::tie(b.at, b.src, b.id, b.width, b.height, b.right, b.hspace, b.vspace));
    }
}

}  // namespace
