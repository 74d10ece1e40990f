/*
 * Checks token expansion with a hand-made slide: built-in values, user variables with and without
 * the slide's own value, and the limits on passes and length. Expanded passes the show's variables
 * directly, so only the test of the current document has to register one. The last test sends a
 * variable list through an archive and back.
 */
#include "showcore/TextVariables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "showcore/tests/FakeDocument.h"
#include "support/Exceptions.h"

namespace {

// The getters return the public fields as they are, so a test can change one field and expand
// again with the same slide.
struct Slide : TextVariableSlide {
    std::wstring GetDisplayName() const override { return name; }
    std::wstring GetPicturePath() const override { return path; }
    std::wstring GetLabel() const override { return labelOn ? label : name; }
    RECT GetCrop() const override { return crop; }
    const CameraInfo& GetCamera() const override { return camera; }
    int GetSlideNumber() const override { return number; }
    const UserVariableList& GetSlideVariables() const override { return own; }

    std::wstring name = L"beach.jpg";
    std::wstring path = L"C:\\pictures\\beach.jpg";
    std::wstring label = L"At the beach";
    bool labelOn = false;
    RECT crop{10, 20, 650, 500};
    CameraInfo camera;
    int number = 3;
    UserVariableList own;
};

// Takes the text by value because expansion works in place. Without a list only built-in names are
// known.
std::wstring Expanded(std::wstring text, const Slide& slide, const UserVariableList& show = {}) {
    ExpandTextVariables(text, slide, show);
    return text;
}

TEST(ExpandTextVariables, BuiltinsOfTheSlide) {
    Slide slide;
    // The stamp has the form date, blank, 24-hour time; 16:05 must come out as 04:05 PM.
    std::strcpy(slide.camera.date, "2009:07:14 16:05:09");
    slide.camera.fNumber = 5.6f;
    slide.camera.focalLength = 35;
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"^(Name)-^(Slide Index)", L"beach.jpg-3"},
        {L"^(FileName)", L"beach.jpg"},
        {L"^(Label)", L"beach.jpg"},
        {L"^(Width) x ^(Height)", L"640 x 480"},
        {L"^(Date:%Y)", L"2009"},
        {L"^(Time)", L"04:05 PM"},
        {L"^(FStop) ^(FocalLength)", L"5.6 35"},
        {L"^(Nothing) ^(Name", L"^(Nothing) ^(Name"},  // unknown and unclosed tokens stay
        {L"^(name)", L"^(name)"},                      // case-sensitive
    };
    for (const auto& c : cases) EXPECT_EQ(Expanded(c.text, slide), c.expected) << c.text;
    // The result of %x depends on the locale, so the two forms are compared with each other. The
    // next check rules out that both are merely empty.
    EXPECT_EQ(Expanded(L"^(Date)", slide), Expanded(L"^(Date:)", slide));
    EXPECT_FALSE(Expanded(L"^(Date)", slide).empty());
    slide.labelOn = true;
    EXPECT_EQ(Expanded(L"^(Label)", slide), L"At the beach");
}

TEST(ExpandTextVariables, MissingCameraDataGivesEmptyValues) {
    Slide slide;
    // An empty value still replaces its token, unlike an unknown name, which would stay in the
    // text.
    EXPECT_EQ(Expanded(L"[^(Date)][^(Time)][^(FStop)][^(ExposureTime)][^(FocalLength)]", slide),
              L"[][][][][]");
}

TEST(ExpandTextVariables, ExposureTimes) {
    const struct {
        float seconds;
        const wchar_t* expected;
    } cases[] = {{0.004f, L"1/250"}, {0.5f, L"1/2"}, {2.0f, L"2.000000"}, {1.0f / 60, L"1/60"}};
    // 0.5 lies on the border and is still written as a fraction.
    for (const auto& c : cases) {
        Slide slide;
        slide.camera.exposureTime = c.seconds;
        EXPECT_EQ(Expanded(L"^(ExposureTime)", slide), c.expected) << c.seconds;
    }
}

TEST(ExpandTextVariables, UserVariables) {
    Slide slide;
    // The first entry has the name of a built-in and must lose against it.
    const UserVariableList show = {
        {L"Name", L"never used", false},
        {L"Place", L"at ^(FileName)", false},
        {L"Who", L"everyone", true},
    };
    EXPECT_EQ(Expanded(L"^(Name)", slide, show), L"beach.jpg");
    EXPECT_EQ(Expanded(L"^(Place)", slide, show), L"at beach.jpg");  // two passes
    EXPECT_EQ(Expanded(L"^(Who)", slide, show), L"everyone");        // no own value
    // The slide's own flag is false and its value is used all the same, since the show's flag
    // decides. "Other" comes first so that the search has to go past it.
    slide.own = {{L"Other", L"x", false}, {L"Who", L"me", false}};
    EXPECT_EQ(Expanded(L"^(Who)", slide, show), L"me");
}

TEST(ExpandTextVariables, StopsAfterTenPasses) {
    // v0 -> ^(v1) -> ... each pass brings in the next token.
    UserVariableList chain;
    // Twelve variables make the chain longer than the pass limit: pass 1 leaves ^(v1) and pass 10
    // leaves ^(v10), which is known but no longer replaced.
    for (int i = 0; i < 12; ++i)
        chain.push_back({L"v" + std::to_wstring(i), L"^(v" + std::to_wstring(i + 1) + L")", false});
    Slide slide;
    EXPECT_EQ(Expanded(L"^(v0)", slide, chain), L"^(v10)");
    // A value is not rescanned within the pass that inserted it.
    const UserVariableList self = {{L"loop", L"^(loop)", false}};
    EXPECT_EQ(Expanded(L"^(loop)", slide, self), L"^(loop)");
    // Values that multiply the tokens stop before the text grows without bound.
    std::wstring many;
    // The value is 100 tokens of 4 characters. The text has 400 characters after pass 1 and 40000
    // after pass 2; pass 3 would reach 4000000 and stops part way at the limit.
    for (int i = 0; i < 100; ++i) many += L"^(x)";
    const std::wstring grown = Expanded(L"^(x)", slide, {{L"x", many, false}});
    EXPECT_LE(grown.size(), 1u << 20);
    // The lower bound is the size after two full passes, so stopping too early fails as well.
    EXPECT_GE(grown.size(), 100u * 100u * 4u);
}

TEST(ExpandTextVariables, ShowVariablesOfTheCurrentDocument) {
    Slide slide;
    std::wstring text = L"^(Name) ^(City)";
    {
        CurrentDocumentScope none(nullptr);
        std::wstring builtinsOnly = L"^(Name)";
        ExpandTextVariables(builtinsOnly, slide);  // needs no document
        EXPECT_EQ(builtinsOnly, L"beach.jpg");
        // The name is replaced before ^(City) asks for the document and throws, so text already
        // reads "beach.jpg ^(City)" when it is expanded again below.
        EXPECT_THROW(ExpandTextVariables(text, slide), std::truntime_error);
    }
    FakeDocument document;
    document.variables = {{L"City", L"Nice", false}};
    CurrentDocumentScope current(&document);
    ExpandTextVariables(text, slide);
    EXPECT_EQ(text, L"beach.jpg Nice");
    EXPECT_EQ(TextVariableToken(0), L"^(Name)");
    EXPECT_EQ(TextVariableToken(7), L"^(Date:)");
    // User variables follow the twelve built-ins, so 12 is the first and, with one variable, 13 is
    // past the end.
    EXPECT_EQ(TextVariableToken(12), L"^(City)");
    EXPECT_EQ(TextVariableToken(13), L"");
}

TEST(IsBuiltinVariableName, ExactNames) {
    EXPECT_TRUE(IsBuiltinVariableName({L"Slide Index", L"", false}));
    EXPECT_TRUE(IsBuiltinVariableName({L"Date:", L"", false}));
    EXPECT_FALSE(IsBuiltinVariableName({L"Date:%Y", L"", false}));
    EXPECT_FALSE(IsBuiltinVariableName({L"name", L"", false}));
}

TEST(UserVariables, StoreAndLoad) {
    // The second variable is the smallest possible record, three bytes, which the check of the
    // count must still accept.
    const UserVariableList list = {{L"City", L"Nice", true}, {L"", L"", false}};
    CMemFile file;
    CArchive out(file, CArchive::store);
    StoreUserVariables(out, list);
    std::vector<BYTE> bytes = file.Data();
    CMemFile in(bytes);
    CArchive ar(in, CArchive::load);
    UserVariableList back;
    LoadUserVariables(ar, back);
    EXPECT_EQ(back, list);

    // Changes the lowest byte of the count. 200 variables need at least 600 bytes, far more than
    // follow.
    bytes[0] = 200;  // more variables than the file can hold
    CMemFile bad(bytes);
    CArchive badAr(bad, CArchive::load);
    try {
        LoadUserVariables(badAr, back);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

}  // namespace
