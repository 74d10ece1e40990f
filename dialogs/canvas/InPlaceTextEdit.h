#pragma once
// The editing state of a text box edited in place on the object canvas: the caret, the
// selection between anchor and end (either way round), and a one-step undo that swaps the
// text and indices with the saved ones, so a second undo redoes. Indices count characters
// of the text; every operation first brings them back inside the text, so a text changed
// from outside never puts them past its end. Operations return true when the text or the
// indices changed and the box must be drawn again.

#include <string>

class InPlaceTextEdit {
  public:
    // Caret and selection at 0, nothing to undo.
    void Reset();

    int Caret() const { return caret_; }
    int Anchor() const { return anchor_; }
    int End() const { return end_; }
    bool HasSelection() const { return anchor_ != end_; }
    bool CanUndo() const { return hasUndo_; }
    // The caret at index (clamped) with the selection collapsed on it.
    void PlaceCaret(const std::wstring& text, int index);
    // The selection stretched from its anchor to index, the caret with it.
    void ExtendTo(const std::wstring& text, int index);

    // A typed character: 9, 13 (taken as a line feed) and 32 up; others are ignored.
    bool Type(std::wstring& text, char32_t character);
    bool Backspace(std::wstring& text);
    bool Delete(std::wstring& text);
    bool Left(const std::wstring& text);
    bool Right(const std::wstring& text);
    void SelectAll(const std::wstring& text);
    // The selected characters, whichever way the selection was dragged.
    std::wstring SelectedText(const std::wstring& text) const;
    // The selection removed with undo; false when nothing was selected.
    bool Cut(std::wstring& text);
    // The clipboard's text without carriage returns and trimmed replaces the selection;
    // the caret ends behind it.
    bool Paste(std::wstring& text, const std::wstring& clipboardText);
    // A text variable's token at the caret, which stays in front of it.
    bool InsertAtCaret(std::wstring& text, const std::wstring& token);
    // Swaps text and indices with the saved ones; false when nothing was saved.
    bool Undo(std::wstring& text);

  private:
    void Clamp(const std::wstring& text);
    void SaveUndo(const std::wstring& text);
    // Removes the selected characters; false when there were none.
    bool DeleteSelection(std::wstring& text);
    void Insert(std::wstring& text, const std::wstring& piece);

    int caret_ = 0;
    int anchor_ = 0;
    int end_ = 0;
    bool hasUndo_ = false;
    std::wstring undoText_;
    int undoCaret_ = 0;
    int undoAnchor_ = 0;
    int undoEnd_ = 0;
};
