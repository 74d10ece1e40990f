/*
 * Adds text boxes to movies held in memory and checks the tags this leaves: the edit field, the
 * sprite around it, its placements, the names for text variables, the wrapper of a turned box and
 * the embedded glyphs. Box rects count in ten-thousandths of the area, tag coordinates in twips,
 * 20 to a pixel. The first three tests find the sprite by the id that AddTextBoxToMovie returns
 * and read what it places. Line counting is tested without adding a box, and the last test also
 * writes out a whole movie.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/TextBoxLayout.h"
#include "moviebuilder/fonts/MovieFonts.h"
#include "moviebuilder/textbox/TextBoxOutput.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "swf/Font.h"
#include "swf/OutputStream.h"
#include "swf/Placement.h"
#include "support/StringConvert.h"
#include "swf/Text.h"

namespace {

constexpr int kWidth = 640 * 20, kHeight = 480 * 20;
const RECT kArea{0, 0, kWidth, kHeight};

std::unique_ptr<FlashSlideShow> NewMovie() {
    auto movie = std::make_unique<FlashSlideShow>(12, kWidth, kHeight);
    movie->SetRects(kArea, kArea);
    return movie;
}

// In kArea this rect is 512 by 96 pixels (8000 of 10000 across 640, 2000 of 10000 down 480). The
// bounds and the vertical place expected below come from these numbers.
TAGTextBox Box(const std::wstring& text) {
    TAGTextBox box;
    box.rect = RECT{1000, 1000, 9000, 3000};
    box.text = text;
    return box;
}

// Matches by dynamic_cast and keeps the list's order. It looks at the list's own tags without
// going into sprites, so for what a sprite places the sprite itself is passed. The pointers belong
// to the list and are good only while it holds its tags.
template <class T>
std::vector<const T*> TagsOf(const swf::FDisplayList& list) {
    std::vector<const T*> out;
    for (const auto& t : list.Tags())
        if (auto* p = dynamic_cast<const T*>(t.get())) out.push_back(p);
    return out;
}

// Null when no tag of type T has the id, so callers assert on the result before reading through
// it.
template <class T>
const T* Definition(const swf::FDisplayList& movie, int id) {
    for (const T* tag : TagsOf<T>(movie))
        if (tag->id == id) return tag;
    return nullptr;
}

}  // namespace

TEST(TextBoxOutput, AStaticBoxIsOneFieldWithItsTextInMovieCodes) {
    struct Case {
        int alignment;
        int swfAlign;
        int shift;  // twips: the margin moves left and right aligned fields
    };
    // SWF's own align codes: 0 left, 1 right, 2 centre. The shift is 5 pixels inwards from the
    // side the text is aligned to.
    const Case cases[] = {
        {FontProps::kLeft, 0, 100}, {FontProps::kCentre, 2, 0}, {FontProps::kRight, 1, -100}};
    for (const Case& c : cases) {
        auto movie = NewMovie();
        TAGTextBox box = Box(L"Hello world");
        box.font.alignment = c.alignment;
        const std::uint16_t id = AddTextBoxToMovie(box, *movie, kArea);
        const auto* sprite = Definition<swf::FSprite>(*movie, id);
        ASSERT_NE(sprite, nullptr);
        const auto fields = TagsOf<swf::FTagDefineEditText>(*movie);
        ASSERT_EQ(fields.size(), 1u);
        const swf::FTagDefineEditText& field = *fields[0];
        EXPECT_EQ(field.variableName, "text1");
        EXPECT_EQ(field.initialText, "Hello world");
        EXPECT_EQ(field.align, c.swfAlign);
        // Both edges move by the shift, so the width stays 512 pixels: a left aligned field runs
        // from 100 to 10340 twips.
        EXPECT_EQ(field.bounds, swf::FRect(c.shift, 0, 512 * 20 + c.shift, 96 * 20));
        EXPECT_EQ(field.fontHeight, 24 * 20);
        const int options = swf::FTagDefineEditText::kReadOnly | swf::FTagDefineEditText::kNoSelect |
                            swf::FTagDefineEditText::kUseOutlines | swf::FTagDefineEditText::kWordWrap;
        // Masked, so that other flags set on the field do not fail the test.
        EXPECT_EQ(field.flags & options, options);
        // Its anti-aliasing settings follow it.
        const auto settings = TagsOf<swf::FTagCSMTextSettings>(*movie);
        ASSERT_EQ(settings.size(), 1u);
        // The settings name their field by id, so a wrong id would leave this field without them.
        EXPECT_EQ(settings[0]->textId, field.id);

        const auto events = movietest::Events(*sprite);
        ASSERT_EQ(events.size(), 2u);  // the field, one frame
        EXPECT_EQ(events[0].kind, "place");
        EXPECT_EQ(events[0].depth, 3);
        EXPECT_EQ(events[0].id, field.id);
        // One line of 24 pixels centred in 96, less the player's 2-pixel gutter.
        EXPECT_EQ(events[0].matrix.translateY, (48 - 12 - 2) * 20);
        EXPECT_EQ(events[1].kind, "show");
    }
}

TEST(TextBoxOutput, ATextWithVariablesCrossFadesTwoFields) {
    struct Case {
        std::wstring text;
        bool variables;
    };
    // Only a closed ^(...) makes a variable: the second text lacks its bracket and stays plain,
    // while the third counts although its name is empty.
    const Case cases[] = {{L"Slide ^(Slide Index)", true}, {L"Slide ^(Slide Index", false}, {L"^()", true}};
    for (const Case& c : cases) {
        auto movie = NewMovie();
        TAGTextBox box = Box(c.text);
        box.font.dropShadow = true;
        const std::uint16_t id = AddTextBoxToMovie(box, *movie, kArea);
        const auto* sprite = Definition<swf::FSprite>(*movie, id);
        ASSERT_NE(sprite, nullptr);
        const auto places = TagsOf<swf::FTagPlaceObject2>(*sprite);
        // The shadow is a filter on each placement and not a field of its own, so the counts below
        // stay at one and two.
        for (const auto* place : places) EXPECT_TRUE(place->flags & swf::FTagPlaceObject2::kHasFilterList);
        if (!c.variables) {
            EXPECT_EQ(places.size(), 1u);
            EXPECT_TRUE(movie->TextBoxVariables().empty());
            EXPECT_EQ(sprite->CountFrames(), 1);
            continue;
        }
        // Tags stand in the order of placing, not of depth: tb2 is placed first, yet at depth 4 it
        // is in front of tb.
        ASSERT_EQ(places.size(), 2u);
        EXPECT_EQ(places[0]->name, "tb2");
        EXPECT_EQ(places[0]->depth, 4);
        EXPECT_EQ(places[1]->name, "tb");
        EXPECT_EQ(places[1]->depth, 3);
        EXPECT_EQ(sprite->CountFrames(), 2);
        ASSERT_EQ(movie->TextBoxVariables().size(), 1u);
        const TextBoxVars& vars = *movie->TextBoxVariables()[0];
        // The record points at the caller's box and not at a copy, so the box has to live as long
        // as the record is used.
        EXPECT_EQ(vars.textBox, &box);
        // Names made in the order T0, N0, T1, N1.
        EXPECT_EQ(vars.previousText, "_g_1");
        EXPECT_EQ(vars.previousLineCount, "_g_2");
        EXPECT_EQ(vars.text, "_g_3");
        EXPECT_EQ(vars.lineCount, "_g_4");
    }
}

TEST(TextBoxOutput, ATurnedBoxIsWrappedAndAMissingFaceFailsTheBox) {
    auto movie = NewMovie();
    TAGTextBox box = Box(L"Turn");
    const std::uint16_t plain = AddTextBoxToMovie(box, *movie, kArea);
    box.rotation = 30;
    const std::uint16_t turned = AddTextBoxToMovie(box, *movie, kArea);
    const auto* wrapper = Definition<swf::FSprite>(*movie, turned);
    ASSERT_NE(wrapper, nullptr);
    const auto events = movietest::Events(*wrapper);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].depth, 1);
    // The wrapper takes its id right after the sprite it places, hence the difference of one.
    EXPECT_EQ(events[0].id, turned - 1);
    EXPECT_NE(plain, turned);
    // Both boxes use the same font and share one face.
    EXPECT_EQ(movie->Fonts().Faces().size(), 1u);

    TAGTextBox missing = Box(L"x");
    missing.font.face = L"No Such Face 42";
    // FAIL is reached only if nothing is thrown. The message has to name the face that was asked
    // for.
    try {
        AddTextBoxToMovie(missing, *movie, kArea);
        FAIL();
    } catch (const verbose_exception& e) {
        EXPECT_STREQ(e.what(), "The font \"No Such Face 42\" is not available");
    }
}

TEST(TextBoxOutput, LinesCountAsTheFieldWrapsThem) {
    auto movie = NewMovie();
    struct Case {
        std::wstring text;
        int lines;
    };
    const Case cases[] = {
        {L"", 1},
        {L"One line", 1},
        {L"Two\nlines", 2},
        {L"Incomprehensibilities", 2},  // wider than the room: cut where it passes it
        // The long word cut, its end beside the first words, then about 13 characters a line.
        {L"Incomprehensibilities and then some more words that wrap", 4},
    };
    // The box's own text stays empty: the lines are counted for the text passed beside it, so one
    // box serves every case.
    TAGTextBox box = Box(L"");
    box.rect = RECT{1000, 1000, 3500, 5000};  // 160 pixels wide, 156 between the field's gutters
    box.font.size = 24;
    for (const Case& c : cases) {
        std::wstring text = c.text;
        EXPECT_EQ(CountMovieLines(box, *movie, text, kArea), c.lines) << WideToUtf8(c.text);
    }
}

TEST(TextBoxOutput, AManySlideShowEmbedsEachGlyphOncePerFace) {
    // 200 slides of text boxes in two styles: the fonts grow with the distinct characters.
    auto movie = NewMovie();
    std::set<wchar_t> plain, bold;
    for (int slide = 1; slide <= 200; ++slide) {
        TAGTextBox box = Box(L"Slide " + std::to_wstring(slide));
        for (wchar_t ch : box.text) plain.insert(ch);
        movie->PlaceObject(AddTextBoxToMovie(box, *movie, kArea), 20000);
        TAGTextBox heading = Box(slide % 2 ? L"Odd" : L"Even");
        heading.font.bold = true;
        for (wchar_t ch : heading.text) bold.insert(ch);
        movie->PlaceObject(AddTextBoxToMovie(heading, *movie, kArea), 20001);
        movie->ShowFrame();
    }
    // Runs after the last box has added its characters, and before the glyphs are counted and the
    // movie is written.
    movie->Fonts().FinishFonts();
    const auto fonts = TagsOf<swf::FTagDefineFont2>(*movie);
    ASSERT_EQ(fonts.size(), 2u);
    // 16 glyphs here, for S, l, i, d, e, the space and ten digits, and 6 in the bold font, for O,
    // d, E, v, e and n. The plain font comes first, as its box is added first.
    EXPECT_EQ(fonts[0]->Glyphs().size(), plain.size());
    EXPECT_EQ(fonts[1]->Glyphs().size(), bold.size());
    swf::FOutputStream out;
    EXPECT_NO_THROW(movie->WriteMovie(out, kWidth, kHeight, 12));
}
