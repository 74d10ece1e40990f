/*
 * Turns typed characters and editing keys into changes to a text and its selection, both of which
 * the caller owns and passes by reference. Positions count characters, and lines are parted by a
 * single L'\r', the one break the line helpers look for. Each editing function first clamps the
 * selection, so one left over from a longer text cannot index past the end. Typed text is filtered
 * and cut to length before ReplaceSelection splices it in; moving keys change the selection alone
 * and report false.
 */
#include "platform/swfplayer/display/TextEditing.h"

#include <algorithm>
#include <cwctype>

namespace swfplayer {

namespace {

// Rules longer than any movie writes are cut here: the rule is read once per character.
constexpr std::size_t kMaxRule = 4096;

// A caret just after a break is already at its line's start, so at comes back unchanged.
int LineStart(const std::wstring& text, int at) {
    while (at > 0 && text[static_cast<std::size_t>(at - 1)] != L'\r') --at;
    return at;
}

int LineEnd(const std::wstring& text, int at) {
    const int n = static_cast<int>(text.size());
    while (at < n && text[static_cast<std::size_t>(at)] != L'\r') ++at;
    return at;
}

}  // namespace

// Parses the rule into ranges in the order written, with "^" flipping whether those after it
// include or exclude. "A-Z^Q" gives A-Z included, then Q excluded.
CharacterRule::CharacterRule(const std::wstring& rule) : any_(false) {
    const std::wstring r = rule.substr(0, kMaxRule);
    bool include = true;
    std::size_t i = 0;
    if (!r.empty() && r[0] == L'^') {
        startAll_ = true;
        include = false;
        i = 1;
    }
    while (i < r.size()) {
        wchar_t c = r[i];
        if (c == L'^') {
            include = !include;
            ++i;
            continue;
        }
        if (c == L'\\' && i + 1 < r.size()) c = r[++i];
        ++i;
        wchar_t to = c;
        // A "-" makes a range only when a character follows it; at the rule's end it is read next
        // as a character of its own.
        if (i + 1 < r.size() && r[i] == L'-') {
            std::size_t j = i + 1;
            if (r[j] == L'\\' && j + 1 < r.size()) ++j;
            to = r[j];
            i = j + 1;
        }
        // Ends written backwards are put in order, so "z-a" takes the same characters as "a-z".
        ranges_.push_back({std::min(c, to), std::max(c, to), include});
    }
}

bool CharacterRule::Takes(wchar_t c) const {
    if (any_) return true;
    // The last range holding c decides, so the order of ranges_ matters: under "A-Z^Q", Q is first
    // taken, then refused.
    bool taken = startAll_;
    for (const Range& range : ranges_)
        if (c >= range.from && c <= range.to) taken = range.include;
    return taken;
}

std::optional<wchar_t> CharacterRule::Accept(wchar_t c) const {
    if (Takes(c)) return c;
    const wchar_t other = std::iswupper(static_cast<wint_t>(c)) ? static_cast<wchar_t>(std::towlower(c))
                                                                : static_cast<wchar_t>(std::towupper(c));
    if (other != c && Takes(other)) return other;
    return std::nullopt;
}

void TextSelection::Clamp(int n) {
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
}

void ReplaceSelection(std::wstring& text, TextSelection& sel, const std::wstring& with) {
    sel.Clamp(static_cast<int>(text.size()));
    const int begin = sel.Begin();
    text.replace(static_cast<std::size_t>(begin), static_cast<std::size_t>(sel.End() - begin), with);
    sel.anchor = sel.caret = begin + static_cast<int>(with.size());
}

bool TypeText(std::wstring& text, TextSelection& sel, const std::wstring& typed, const EditLimits& limits) {
    sel.Clamp(static_cast<int>(text.size()));
    std::wstring taken;
    for (wchar_t c : typed) {
        if (c == L'\r' || c == L'\n') {
            if (limits.multiline) taken += L'\r';
            continue;
        }
        // Control characters, tab among them, are dropped before the rule is asked, so no rule can
        // let them in.
        if (c < 32 || c == 127) continue;
        if (const auto accepted = limits.rule.Accept(c)) taken += *accepted;
    }
    if (limits.maxChars > 0) {
        // The selected characters are about to go, so they free room: with maxChars 10, 9
        // characters and 3 selected, 10 - (9 - 3) = 4 fit. A text already over the limit gives a
        // negative room, clamped to 0.
        const int room = limits.maxChars - (static_cast<int>(text.size()) - (sel.End() - sel.Begin()));
        taken.resize(static_cast<std::size_t>(std::clamp(room, 0, static_cast<int>(taken.size()))));
    }
    // With nothing left to insert, the selection stays as it was instead of being deleted.
    if (taken.empty()) return false;
    ReplaceSelection(text, sel, taken);
    return true;
}

bool EditWithKey(std::wstring& text, TextSelection& sel, EditKey key, bool shift, const EditLimits& limits) {
    const int n = static_cast<int>(text.size());
    sel.Clamp(n);
    // Without shift the anchor follows the caret, leaving an empty selection. It returns false so
    // that a case can return it directly: the text is unchanged.
    auto moveTo = [&](int at) {
        sel.caret = std::clamp(at, 0, n);
        if (!shift) sel.anchor = sel.caret;
        return false;
    };
    switch (key) {
        case EditKey::Backspace:
        case EditKey::Delete:
            if (sel.Empty()) {
                const int at = key == EditKey::Backspace ? sel.caret - 1 : sel.caret;
                if (at < 0 || at >= n) return false;
                text.erase(static_cast<std::size_t>(at), 1);
                sel.anchor = sel.caret = at;
                return true;
            }
            ReplaceSelection(text, sel, L"");
            return true;
        case EditKey::Left:
            // Without Shift a selection collapses to its start.
            if (!shift && !sel.Empty()) return moveTo(sel.Begin());
            return moveTo(sel.caret - 1);
        case EditKey::Right:
            if (!shift && !sel.Empty()) return moveTo(sel.End());
            return moveTo(sel.caret + 1);
        case EditKey::Home:
            return moveTo(limits.multiline ? LineStart(text, sel.caret) : 0);
        case EditKey::End:
            return moveTo(limits.multiline ? LineEnd(text, sel.caret) : n);
        case EditKey::Up:
        case EditKey::Down: {
            if (!limits.multiline) return moveTo(key == EditKey::Up ? 0 : n);
            const int start = LineStart(text, sel.caret), column = sel.caret - start;
            if (key == EditKey::Up) {
                if (start == 0) return moveTo(0);
                // start - 1 is the break ending the line above, and also the furthest the caret
                // may go there. In "abc\rde" with the caret at 6, start is 4 and column 2, so it
                // lands at 2.
                const int above = LineStart(text, start - 1);
                return moveTo(std::min(above + column, start - 1));
            }
            const int end = LineEnd(text, sel.caret);
            if (end == n) return moveTo(n);
            return moveTo(std::min(end + 1 + column, LineEnd(text, end + 1)));
        }
        case EditKey::Enter:
            return limits.multiline && TypeText(text, sel, L"\r", limits);
    }
    return false;
}

}  // namespace swfplayer
