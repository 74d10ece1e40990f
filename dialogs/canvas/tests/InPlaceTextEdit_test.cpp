/*
 * Checks in-place text editing on plain strings, without a widget. Each test sets a caret or a
 * selection, runs editing operations and compares the resulting text and caret index. The string
 * belongs to the test and is passed into every call, while the editor object carries the caret,
 * the selection and the undo step from one call to the next.
 */
#include <gtest/gtest.h>

#include "dialogs/canvas/InPlaceTextEdit.h"

namespace {

struct Editing {
    std::wstring text;
    InPlaceTextEdit edit;
    // PlaceCaret fixes the anchor and ExtendTo moves the other end, so equal indices give a bare
    // caret and an end below the anchor gives a backward selection.
    Editing(std::wstring start, int anchor, int end) : text(std::move(start)) {
        edit.PlaceCaret(text, anchor);
        edit.ExtendTo(text, end);
    }
};

}  // namespace

TEST(InPlaceTextEdit, KeysAtTheEdgesLeaveTheCaret) {
    struct Case {
        const char* name;
        int caret;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own key.
        bool (*key)(InPlaceTextEdit&, std::wstring&);
        int expectedCaret;
        const wchar_t* expectedText;
    };
    const Case cases[] = {
        {"Left at 0", 0, [](InPlaceTextEdit& e, std::wstring& t) { return e.Left(t); }, 0, L"abc"},
        {"Right at end", 3, [](InPlaceTextEdit& e, std::wstring& t) { return e.Right(t); }, 3, L"abc"},
        {"Backspace at 0", 0, [](InPlaceTextEdit& e, std::wstring& t) { return e.Backspace(t); }, 0, L"abc"},
        {"Delete at end", 3, [](InPlaceTextEdit& e, std::wstring& t) { return e.Delete(t); }, 3, L"abc"},
        {"Left", 2, [](InPlaceTextEdit& e, std::wstring& t) { return e.Left(t); }, 1, L"abc"},
        {"Backspace", 2, [](InPlaceTextEdit& e, std::wstring& t) { return e.Backspace(t); }, 1, L"ac"},
        {"Delete", 1, [](InPlaceTextEdit& e, std::wstring& t) { return e.Delete(t); }, 1, L"ac"},
    };
    for (const Case& c : cases) {
        Editing e(L"abc", c.caret, c.caret);
        c.key(e.edit, e.text);
        EXPECT_EQ(e.edit.Caret(), c.expectedCaret) << c.name;
        EXPECT_EQ(e.text, c.expectedText) << c.name;
    }
}

TEST(InPlaceTextEdit, TypedCharacters) {
    Editing e(L"ab", 1, 1);
    EXPECT_TRUE(e.edit.Type(e.text, U'x'));
    EXPECT_TRUE(e.edit.Type(e.text, 13));  // Enter is a line feed
    EXPECT_TRUE(e.edit.Type(e.text, 9));
    EXPECT_FALSE(e.edit.Type(e.text, 8));  // other controls are ignored
    EXPECT_EQ(e.text, L"ax\n\tb");
    // Three accepted characters move the caret from 1 to 4; the refused one leaves it.
    EXPECT_EQ(e.edit.Caret(), 4);
}

TEST(InPlaceTextEdit, BackwardSelectionActsAsForward) {
    // Either direction covers indices 1 to 3, "bcd", and the caret ends at the lower index.
    for (const auto& [anchor, end] : {std::pair{1, 4}, std::pair{4, 1}}) {
        Editing copy(L"abcdef", anchor, end);
        EXPECT_EQ(copy.edit.SelectedText(copy.text), L"bcd") << anchor;
        Editing cut(L"abcdef", anchor, end);
        EXPECT_TRUE(cut.edit.Cut(cut.text));
        EXPECT_EQ(cut.text, L"aef") << anchor;
        EXPECT_EQ(cut.edit.Caret(), 1);
        for (bool backspace : {false, true}) {
            Editing del(L"abcdef", anchor, end);
            backspace ? del.edit.Backspace(del.text) : del.edit.Delete(del.text);
            EXPECT_EQ(del.text, L"aef") << anchor << backspace;
            EXPECT_EQ(del.edit.Caret(), 1);
            EXPECT_FALSE(del.edit.HasSelection());
        }
    }
}

TEST(InPlaceTextEdit, UndoTwiceRedoes) {
    Editing e(L"", 0, 0);
    EXPECT_FALSE(e.edit.Undo(e.text));
    e.edit.Type(e.text, U'a');  // undo works on a box that was empty
    e.edit.Type(e.text, U'b');
    // Undo exchanges the present state with the stored one, caret included, so a second call
    // brings "ab" back.
    EXPECT_TRUE(e.edit.Undo(e.text));
    EXPECT_EQ(e.text, L"a");
    EXPECT_EQ(e.edit.Caret(), 1);
    EXPECT_TRUE(e.edit.Undo(e.text));
    EXPECT_EQ(e.text, L"ab");
    EXPECT_EQ(e.edit.Caret(), 2);
}

TEST(InPlaceTextEdit, PasteStripsReturnsAndTrimsThenReplacesTheSelection) {
    Editing e(L"abcdef", 4, 1);
    // The returns and the outer blanks go, leaving "x\ny". Its three characters replace "bcd" at
    // index 1, which puts the caret at 4.
    EXPECT_TRUE(e.edit.Paste(e.text, L"  x\r\ny \t"));
    EXPECT_EQ(e.text, L"ax\nyef");
    EXPECT_EQ(e.edit.Caret(), 4);
    EXPECT_TRUE(e.edit.Undo(e.text));
    EXPECT_EQ(e.text, L"abcdef");
}

TEST(InPlaceTextEdit, TokenGoesInFrontOfTheCaret) {
    Editing e(L"ab", 1, 1);
    EXPECT_TRUE(e.edit.InsertAtCaret(e.text, L"^(Name)"));
    EXPECT_EQ(e.text, L"a^(Name)b");
    EXPECT_EQ(e.edit.Caret(), 1);
}

TEST(InPlaceTextEdit, IndicesStayInsideATextShortenedFromOutside) {
    Editing e(L"abcdef", 6, 6);
    e.text = L"ab";
    // The caret at 6 counts as 2, the new end: Delete finds nothing behind it and Backspace takes
    // the "b".
    EXPECT_FALSE(e.edit.Delete(e.text));
    EXPECT_TRUE(e.edit.Backspace(e.text));
    EXPECT_EQ(e.text, L"a");
}
