/*
 * Edits a string owned by the caller and keeps only the indices and one saved state between calls.
 * An edit first clamps the indices, then saves the undo, then removes the selection and inserts at
 * the caret; that order matters, as the saved state must be the one before any change.
 */
#include "dialogs/canvas/InPlaceTextEdit.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "content/TandGObj.h"

void InPlaceTextEdit::Reset() {
    *this = InPlaceTextEdit();
}

// The length itself is allowed: it is the place behind the last character.
void InPlaceTextEdit::Clamp(const std::wstring& text) {
    const int length = int(text.size());
    caret_ = std::clamp(caret_, 0, length);
    anchor_ = std::clamp(anchor_, 0, length);
    end_ = std::clamp(end_, 0, length);
}

void InPlaceTextEdit::PlaceCaret(const std::wstring& text, int index) {
    caret_ = anchor_ = end_ = index;
    Clamp(text);
}

void InPlaceTextEdit::ExtendTo(const std::wstring& text, int index) {
    caret_ = end_ = index;
    Clamp(text);
}

// There is one slot, so each save replaces the one before.
void InPlaceTextEdit::SaveUndo(const std::wstring& text) {
    undoText_ = text;
    undoCaret_ = caret_;
    undoAnchor_ = anchor_;
    undoEnd_ = end_;
    hasUndo_ = true;
}

bool InPlaceTextEdit::DeleteSelection(std::wstring& text) {
    if (anchor_ == end_) return false;
    // The end may lie before the anchor: anchor 5 and end 2 erase three characters from index 2,
    // and the caret lands on 2.
    const int low = std::min(anchor_, end_), high = std::max(anchor_, end_);
    text.erase(std::size_t(low), std::size_t(high - low));
    caret_ = anchor_ = end_ = low;
    return true;
}

void InPlaceTextEdit::Insert(std::wstring& text, const std::wstring& piece) {
    // std::wstring throws for a position past its end, hence the clamp in each caller.
    text.insert(std::size_t(caret_), piece);
    caret_ += int(piece.size());
    anchor_ = end_ = caret_;
}

bool InPlaceTextEdit::Type(std::wstring& text, char32_t character) {
    if (character == 13) character = 10;
    if (character < 32 && character != 9 && character != 10) return false;
    Clamp(text);
    SaveUndo(text);
    DeleteSelection(text);
    Insert(text, std::wstring(1, wchar_t(character)));
    return true;
}

bool InPlaceTextEdit::Backspace(std::wstring& text) {
    Clamp(text);
    SaveUndo(text);
    if (DeleteSelection(text)) return true;
    if (caret_ == 0) return false;
    // In "abc" with the caret at 2 this erases the b and leaves the caret at 1.
    text.erase(std::size_t(--caret_), 1);
    anchor_ = end_ = caret_;
    return true;
}

bool InPlaceTextEdit::Delete(std::wstring& text) {
    Clamp(text);
    SaveUndo(text);
    if (DeleteSelection(text)) return true;
    if (caret_ >= int(text.size())) return false;
    text.erase(std::size_t(caret_), 1);
    return true;
}

bool InPlaceTextEdit::Left(const std::wstring& text) {
    Clamp(text);
    anchor_ = end_;
    if (caret_ > 0) --caret_;
    return true;
}

bool InPlaceTextEdit::Right(const std::wstring& text) {
    Clamp(text);
    anchor_ = end_;
    if (caret_ < int(text.size())) ++caret_;
    return true;
}

// The caret stays where it was; a following edit moves it to the start of the selection.
void InPlaceTextEdit::SelectAll(const std::wstring& text) {
    anchor_ = 0;
    end_ = int(text.size());
    Clamp(text);
}

std::wstring InPlaceTextEdit::SelectedText(const std::wstring& text) const {
    const int length = int(text.size());
    // A const method cannot clamp the members, so it clamps copies.
    const int low = std::clamp(std::min(anchor_, end_), 0, length);
    const int high = std::clamp(std::max(anchor_, end_), 0, length);
    return text.substr(std::size_t(low), std::size_t(high - low));
}

bool InPlaceTextEdit::Cut(std::wstring& text) {
    Clamp(text);
    // Tested before SaveUndo, so an empty cut keeps the earlier undo.
    if (!HasSelection()) return false;
    SaveUndo(text);
    return DeleteSelection(text);
}

bool InPlaceTextEdit::Paste(std::wstring& text, const std::wstring& clipboardText) {
    std::wstring piece = StripCarriageReturns(clipboardText);
    const auto notSpace = [](wchar_t c) { return !std::iswspace(wint_t(c)); };
    piece.erase(piece.begin(), std::find_if(piece.begin(), piece.end(), notSpace));
    // base() of the reverse iterator points just behind the last non-space. A text of spaces alone
    // becomes empty, and pasting it just removes the selection.
    piece.erase(std::find_if(piece.rbegin(), piece.rend(), notSpace).base(), piece.end());
    Clamp(text);
    SaveUndo(text);
    DeleteSelection(text);
    Insert(text, piece);
    return true;
}

bool InPlaceTextEdit::InsertAtCaret(std::wstring& text, const std::wstring& token) {
    Clamp(text);
    SaveUndo(text);
    text.insert(std::size_t(caret_), token);
    // The selection is collapsed, not replaced. In "ab" with the caret at 1, the token "X" gives
    // "aXb" with the caret still at 1.
    anchor_ = end_ = caret_;
    return true;
}

bool InPlaceTextEdit::Undo(std::wstring& text) {
    if (!hasUndo_) return false;
    // hasUndo_ stays set, since the slot now holds the state just left.
    std::swap(text, undoText_);
    std::swap(caret_, undoCaret_);
    std::swap(anchor_, undoAnchor_);
    std::swap(end_, undoEnd_);
    Clamp(text);
    return true;
}
