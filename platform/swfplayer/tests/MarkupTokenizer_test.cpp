// The one markup reader under a field's HTML and the XML class: the pieces each set of rules
// reads, the entities both decode, and the XML parser on top of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/swfplayer/display/MarkupTokenizer.h"
#include "platform/swfplayer/script/xml/XmlParser.h"

namespace {

using swfplayer::MarkupRules;
using Tokenizer = swfplayer::MarkupTokenizer<char16_t>;

// Each piece as one line: kind letter, name or text, attributes as name=value.
std::vector<std::u16string> Pieces(std::u16string_view input, MarkupRules rules) {
    std::vector<std::u16string> out;
    Tokenizer tokens(input, rules);
    for (Tokenizer::Token t = tokens.Next(); t.kind != Tokenizer::Kind::kDone; t = tokens.Next()) {
        static constexpr char16_t kLetters[] = u"TSECDPXF";
        std::u16string line(1, kLetters[static_cast<int>(t.kind)]);
        line += t.kind == Tokenizer::Kind::kStart || t.kind == Tokenizer::Kind::kEnd ? t.name : t.text;
        for (const auto& a : t.attributes)
            line += u" " + std::u16string(a.name) + u"=" + std::u16string(a.value);
        if (t.empty) line += u" /";
        out.push_back(line);
        if (t.kind == Tokenizer::Kind::kFault) break;
    }
    return out;
}

TEST(MarkupTokenizer, StrictAndLenientRulesReadTheirPieces) {
    struct Case {
        std::u16string input;
        MarkupRules rules;
        std::vector<std::u16string> pieces;
    };
    const auto strict = MarkupRules::kStrict, lenient = MarkupRules::kLenient;
    const Case cases[] = {
        {u"<a x='1>2' y=\"&amp;\">t</a >", strict, {u"Sa x=1>2 y=&amp;", u"Tt", u"Ea"}},
        {u"<?xml v?><!DOCTYPE d [<!x>]><!--c--><![CDATA[<b>]]><e/>",
         strict,
         {u"P<?xml v?>", u"X<!DOCTYPE d [<!x>]>", u"C", u"D<b>", u"Se /"}},
        {u"<a x=1>", strict, {u"F"}},
        // A '/' not before '>' belongs to a start tag's name; an end tag's name stops at it.
        {u"<a/ ></a/><b/>", strict, {u"Sa/", u"Ea", u"Sb /"}},
        {u"</>a", strict, {u"F"}},
        {u"<a x='1>", strict, {u"F"}},
        {u"<a x='1>2' y=3 z>t< /a>", lenient, {u"Sa x=1", u"T2' y=3 z>t", u"Ea"}},
        // A comment runs to its own "-->" (not one sharing its dashes); one never closed ends
        // the text. Other "<!" pieces end at the first '>'.
        {u"<p align=\"center\"unclosed quote>z<br/><!-- c > d",
         lenient,
         {u"Sp align=center unclosed= quote=", u"Tz", u"Sbr /"}},
        {u"a<!-- c > d -->b<!--->c<!x>d", lenient, {u"Ta", u"C<!-- c > d -->", u"Tb"}},
        {u"a<!---->b<!DOCTYPE x>c", lenient, {u"Ta", u"C<!---->", u"Tb", u"C<!DOCTYPE x>", u"Tc"}},
        {u"text<b", lenient, {u"Ttext"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(c.input, c.rules), c.pieces) << std::string(c.input.begin(), c.input.end());
}

TEST(MarkupTokenizer, EntitiesDecodeAlikeForBoth) {
    struct Case {
        std::u16string text, decoded;
    };
    const Case cases[] = {
        {u"&lt;&gt;&amp;&quot;&apos;&nbsp;", u"<>&\"'\u00A0"},
        {u"&#65;&#x42;&#X43;&#x0000FFFD;", u"ABC\uFFFD"},
        {u"&#0;&#x110000;&#4294967361;&#xZZ;&#;&unknown;&",
         u"&#0;&#x110000;&#4294967361;&#xZZ;&#;&unknown;&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swfplayer::DecodeEntities(c.text), c.decoded);
        EXPECT_EQ(swfplayer::DecodeEntities(std::wstring(c.text.begin(), c.text.end())),
                  std::wstring(c.decoded.begin(), c.decoded.end()));
    }
    // Past 0xFFFF: a surrogate pair in UTF-16, one wide character.
    EXPECT_EQ(swfplayer::DecodeEntities(std::u16string_view(u"&#x10FFFF;")), u"\U0010FFFF");
    EXPECT_EQ(swfplayer::DecodeEntities(std::wstring_view(L"&#x10FFFF;")), std::wstring(1, 0x10FFFF));
}

struct Recorder : swfplayer::script::XmlEvents {
    std::u16string seen;
    void Open(std::u16string name) override { seen += u"<" + name; }
    void Attribute(std::u16string_view name, std::u16string value) override {
        seen += u" " + std::u16string(name) + u"=" + value;
    }
    void Opened() override { seen += u">"; }
    void Close() override { seen += u"</>"; }
    void Text(std::u16string text) override { seen += u"[" + text + u"]"; }
};

// A number too large for 32 bits once wrapped round to 'A'; it is no character.
TEST(MarkupTokenizer, XmlKeepsAnEntityPastUnicodeAsWritten) {
    Recorder r;
    const auto result = swfplayer::script::ParseXml(u"<a v='&#4294967362;'>&#4294967361;</a>", false, r);
    EXPECT_EQ(result.status, swfplayer::script::xmlstatus::kOk);
    EXPECT_EQ(r.seen, u"<a v=&#4294967362;>[&#4294967361;]</>");
}

}  // namespace
