// Editing a field's text as the user types it, and the tab order, without a movie: what
// the input tables cannot reach through a single-line field (multiline keys, escapes in
// restrict rules, typing over a selection at the length limit).

#include "platform/swfplayer/display/TextEditing.h"

#include <gtest/gtest.h>

#include "platform/swfplayer/display/Focus.h"
#include "platform/swfplayer/display/TextPoints.h"

namespace {

using swfplayer::CharacterRule;
using swfplayer::EditKey;
using swfplayer::EditLimits;
using swfplayer::TextSelection;

TEST(TextEditingTest, RestrictRules) {
    struct Case {
        const wchar_t* rule;
        const wchar_t* takes;
        const wchar_t* refuses;
    };
    const Case cases[] = {
        {L"a-z", L"amz", L"AZ0-"}, {L"^0-9", L"a-Z", L"059"},
        {L"a-z^m", L"alz", L"mM"}, {L"\\-\\^\\\\", L"-^\\", L"ab"},
        {L"0-9\\-", L"5-", L"a"},  {L"", L"", L"a0 "},
        {L"z-a", L"m", L"0"},  // a reversed range is the same range
    };
    for (const Case& c : cases) {
        const CharacterRule rule(c.rule);
        for (const wchar_t* p = c.takes; *p; ++p)
            EXPECT_TRUE(rule.Takes(*p)) << "case " << (&c - cases) << ", character " << static_cast<int>(*p);
        for (const wchar_t* p = c.refuses; *p; ++p)
            EXPECT_FALSE(rule.Takes(*p)) << "case " << (&c - cases) << ", character " << static_cast<int>(*p);
    }
    EXPECT_TRUE(CharacterRule().Takes(L'\u00e9')) << "no rule takes everything";
    EXPECT_EQ(CharacterRule(L"A-Z").Accept(L'q'), L'Q');
    EXPECT_EQ(CharacterRule(L"0-9").Accept(L'q'), std::nullopt);
}

TEST(TextEditingTest, TypingOverASelectionAtTheLimit) {
    std::wstring text = L"abcd";
    TextSelection sel{1, 3};  // "bc"
    EditLimits limits;
    limits.maxChars = 4;
    EXPECT_TRUE(swfplayer::TypeText(text, sel, L"xyz", limits));
    EXPECT_EQ(text, L"axyd") << "the selection's room is the typed text's";
    EXPECT_EQ(sel.caret, 3);
    EXPECT_FALSE(swfplayer::TypeText(text, sel, L"q", limits)) << "full";
    EXPECT_FALSE(swfplayer::TypeText(text, sel, L"\r", limits)) << "Enter in a single line field";
    EXPECT_EQ(text, L"axyd");
}

TEST(TextEditingTest, KeysInAMultilineField) {
    EditLimits limits;
    limits.multiline = true;
    std::wstring text = L"one\rtwo";
    TextSelection sel{5, 5};  // after "t"
    struct Step {
        EditKey key;
        bool shift;
        int anchor, caret;
    };
    const Step steps[] = {
        {EditKey::Home, false, 4, 4}, {EditKey::End, true, 4, 7},   {EditKey::Up, false, 3, 3},
        {EditKey::Down, false, 7, 7}, {EditKey::Left, true, 7, 6},  {EditKey::Right, false, 7, 7},
        {EditKey::Up, false, 3, 3},   {EditKey::Home, false, 0, 0}, {EditKey::Down, false, 4, 4},
    };
    for (const Step& s : steps) {
        swfplayer::EditWithKey(text, sel, s.key, s.shift, limits);
        EXPECT_EQ(sel.anchor, s.anchor) << static_cast<int>(s.key);
        EXPECT_EQ(sel.caret, s.caret) << static_cast<int>(s.key);
    }
    EXPECT_TRUE(swfplayer::EditWithKey(text, sel, EditKey::Enter, false, limits));
    EXPECT_EQ(text, L"one\r\rtwo");
    EXPECT_TRUE(swfplayer::EditWithKey(text, sel, EditKey::Backspace, false, limits));
    EXPECT_EQ(text, L"one\rtwo");
    sel = {7, 7};
    EXPECT_FALSE(swfplayer::EditWithKey(text, sel, EditKey::Delete, false, limits))
        << "nothing after the end";
    sel = {40, -3};  // out of range: held to the text
    EXPECT_TRUE(swfplayer::EditWithKey(text, sel, EditKey::Delete, false, limits));
    EXPECT_EQ(text, L"");
}

TEST(TextEditingTest, TabOrder) {
    using swfplayer::TabCandidate;
    // By position: top to bottom, then left to right.
    const std::vector<TabCandidate> byPosition = {
        {std::nullopt, {100, 10}}, {std::nullopt, {10, 50}}, {std::nullopt, {10, 10}}};
    EXPECT_EQ(swfplayer::NextInTabOrder(byPosition, -1, false), 2);
    EXPECT_EQ(swfplayer::NextInTabOrder(byPosition, 2, false), 0);
    EXPECT_EQ(swfplayer::NextInTabOrder(byPosition, 1, false), 2) << "round";
    EXPECT_EQ(swfplayer::NextInTabOrder(byPosition, -1, true), 1);
    // With a tabIndex, only those that have one, in its order.
    const std::vector<TabCandidate> byIndex = {{3.0, {0, 0}}, {std::nullopt, {0, 0}}, {1.0, {50, 50}}};
    EXPECT_EQ(swfplayer::NextInTabOrder(byIndex, -1, false), 2);
    EXPECT_EQ(swfplayer::NextInTabOrder(byIndex, 2, false), 0);
    EXPECT_EQ(swfplayer::NextInTabOrder(byIndex, 0, false), 2);
    EXPECT_EQ(swfplayer::NextInTabOrder({}, -1, false), -1);
}

}  // namespace

namespace {

TEST(TextEditingTest, TheWordADoubleClickSelects) {
    struct Case {
        int at;
        std::pair<int, int> word;
    };
    const std::wstring text = L"hello, big_world  again";
    const Case cases[] = {
        {0, {0, 5}},    {3, {0, 5}},   {5, {0, 5}},  // inside and at either edge of a word
        {6, {6, 7}},                                 // between two others: the one after
        {7, {7, 16}},   {12, {7, 16}}, {16, {7, 16}},  // '_' joins a word
        {17, {17, 18}}, {23, {18, 23}}, {99, {18, 23}}, {-4, {0, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(swfplayer::WordAt(text, c.at), c.word) << c.at;
    EXPECT_EQ(swfplayer::WordAt(L"", 0), (std::pair<int, int>{0, 0}));
}

}  // namespace
