#pragma once
// Editing a text field's text as the user types: the caret and the selection, characters
// typed over the selection within the field's maximum length and its restrict rule,
// Backspace and Delete, the arrows, Home and End (with Shift, the selection grows), Enter
// in a multiline field. Pure: the caller owns the text and tells the field's scripts.

#include <optional>
#include <string>
#include <vector>

namespace swfplayer {

// Which characters a field takes ("restrict"): characters and ranges ("a-z"), "^" to
// exclude what follows (and again to include), "\" to take the next character as it is.
// No rule takes everything; an empty rule takes nothing.
class CharacterRule {
  public:
    CharacterRule() = default;  // takes everything
    explicit CharacterRule(const std::wstring& rule);
    bool Takes(wchar_t c) const;
    // The character as the field takes it: itself, else its other letter case when that is
    // taken; nothing when neither is.
    std::optional<wchar_t> Accept(wchar_t c) const;

  private:
    struct Range {
        wchar_t from, to;
        bool include;
    };
    bool any_ = true;        // no rule
    bool startAll_ = false;  // the rule starts with "^": everything until excluded
    std::vector<Range> ranges_;
};

struct TextSelection {
    int anchor = 0;  // where the selection started
    int caret = 0;   // where it ends: the caret
    int Begin() const { return anchor < caret ? anchor : caret; }
    int End() const { return anchor < caret ? caret : anchor; }
    bool Empty() const { return anchor == caret; }
    // Both ends kept within a text of length n.
    void Clamp(int n);
};

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Up, Down, Enter };

struct EditLimits {
    int maxChars = 0;  // 0: no limit
    CharacterRule rule;
    bool multiline = false;
};

// Types the characters over the selection (those the rule refuses are dropped, and the
// text is held to maxChars); true when the text changed.
bool TypeText(std::wstring& text, TextSelection& sel, const std::wstring& typed, const EditLimits& limits);
// Replaces the selection with the text as given (a script's replaceSel: no rule, no limit).
void ReplaceSelection(std::wstring& text, TextSelection& sel, const std::wstring& with);
// An editing key; shift extends the selection for the moving keys. True when the text
// changed.
bool EditWithKey(std::wstring& text, TextSelection& sel, EditKey key, bool shift, const EditLimits& limits);

}  // namespace swfplayer
