/*
 * Expands "^(name)" tokens in place by repeated passes: Expand calls ExpandPass until a pass
 * replaces nothing or the pass limit is reached. A pass scans from left to right, asks the table
 * of built-ins first and the user variables second, and goes on behind each inserted value, so
 * tokens inside a value wait for the next pass. The two public overloads differ in where the user
 * variables come from; they hand over a callable, so the current document is touched only when a
 * token needs it. The same table also supplies the names and numbers for building tokens.
 */
#include "showcore/TextVariables.h"

#include <cstring>

#include "showcore/ShowDocumentLink.h"
#include "support/Format.h"
#include "support/PathName.h"
#include "support/TextUtils.h"

namespace {

// The camera's time stamp, never read past its field.
std::string CameraStamp(const CameraInfo& camera) {
    return std::string(camera.date, strnlen(camera.date, sizeof camera.date));
}

std::wstring FormatStamp(const TextVariableSlide& slide, const wchar_t* format) {
    return FormatTimeStamp(CameraStamp(slide.GetCamera()).c_str(), format);
}

// Zero counts as no data and gives an empty text. Exactly 0.5 is not above the limit and gives
// "1/2", while 2.0 gives "2.000000".
std::wstring ExposureText(float seconds) {
    if (seconds == 0) return {};
    if (seconds > 0.5f) return FormatString(L"%f", double(seconds));
    // The added half rounds to the nearest whole number: the float nearest 1/60 has a reciprocal
    // just below 60, which plain truncation would turn into 59.
    return FormatString(L"1/%d", int(1.0 / seconds + 0.5));
}

// A prefix row matches every token that starts with its name, other rows need equality. The value
// function gets the whole token, so a prefix row can read what follows its name.
struct Builtin {
    const wchar_t* name;
    bool prefix;
    std::wstring (*value)(const TextVariableSlide& slide, const std::wstring& token);
};

// The position of a row is its public number, and user variables are numbered from the end of the
// table. With fewer rows than kBuiltinVariableCount the rest would be zero-filled and FindBuiltin
// would compare with null names.
const Builtin kBuiltins[kBuiltinVariableCount] = {
    {L"Name", false, [](const TextVariableSlide& s, const std::wstring&) { return s.GetDisplayName(); }},
    {L"FileName", false,
     [](const TextVariableSlide& s, const std::wstring&) {
         return PathName(s.GetPicturePath()).GetFileName();
     }},
    {L"Label", false, [](const TextVariableSlide& s, const std::wstring&) { return s.GetLabel(); }},
    {L"Width", false,
     [](const TextVariableSlide& s, const std::wstring&) {
         return FormatString(L"%d", int(s.GetCrop().right - s.GetCrop().left));
     }},
    {L"Height", false,
     [](const TextVariableSlide& s, const std::wstring&) {
         return FormatString(L"%d", int(s.GetCrop().bottom - s.GetCrop().top));
     }},
    {L"Date", false, [](const TextVariableSlide& s, const std::wstring&) { return FormatStamp(s, L"%x"); }},
    {L"Time", false,
     [](const TextVariableSlide& s, const std::wstring&) { return FormatStamp(s, L"%I:%M %p"); }},
    {L"Date:", true,
     [](const TextVariableSlide& s, const std::wstring& token) {
         // Cuts off the five characters of "Date:", so "Date:%Y" leaves "%Y". A bare "Date:"
         // leaves nothing and takes the format of "Date".
         const std::wstring format = token.substr(5);
         return FormatStamp(s, format.empty() ? L"%x" : format.c_str());
     }},
    {L"FStop", false,
     [](const TextVariableSlide& s, const std::wstring&) {
         const float f = s.GetCamera().fNumber;
         return f == 0 ? std::wstring() : FormatString(L"%.1f", double(f));
     }},
    {L"ExposureTime", false,
     [](const TextVariableSlide& s, const std::wstring&) {
         return ExposureText(s.GetCamera().exposureTime);
     }},
    {L"FocalLength", false,
     [](const TextVariableSlide& s, const std::wstring&) {
         const int f = s.GetCamera().focalLength;
         return f == 0 ? std::wstring() : FormatString(L"%d", f);
     }},
    {L"Slide Index", false,
     [](const TextVariableSlide& s, const std::wstring&) { return FormatString(L"%d", s.GetSlideNumber()); }},
};

// Bounds variables that refer to themselves or to each other in a circle, which would otherwise be
// replaced forever.
constexpr int kMaxPasses = 10;
// Values that bring in several tokens each grow the text geometrically from pass to pass;
// a show file could make that exhaust memory. No real text comes near this length.
constexpr std::size_t kMaxExpandedLength = 1u << 20;

const Builtin* FindBuiltin(const std::wstring& name) {
    for (const Builtin& b : kBuiltins) {
        if (b.prefix ? name.starts_with(b.name) : name == b.name) return &b;
    }
    return nullptr;
}

// The value of a user variable, or false when the show has none of that name.
bool FindUserValue(const std::wstring& name, const TextVariableSlide& slide, const UserVariableList& show,
                   std::wstring& value) {
    for (const UserVariable& v : show) {
        // With duplicate names the first entry wins.
        if (v.name != name) continue;
        value = v.value;
        if (v.slideSpecific) {
            // Only the flag in the show's list decides whether the slide is asked; the flag of the
            // slide's own entry is not looked at.
            for (const UserVariable& own : slide.GetSlideVariables()) {
                if (own.name == name) {
                    value = own.value;
                    break;
                }
            }
        }
        return true;
    }
    return false;
}

// One pass; true when a token was replaced. showVariables is asked for lazily.
template <class ShowVariables>
bool ExpandPass(std::wstring& text, const TextVariableSlide& slide, ShowVariables&& showVariables) {
    bool replaced = false;
    std::size_t pos = text.find(L"^(");
    while (pos != std::wstring::npos) {
        std::size_t next;
        // A name ends at the first closing bracket, so "^(a^(b)" is looked up as "a^(b".
        const std::size_t close = text.find(L')', pos + 2);
        if (close == std::wstring::npos) {
            next = pos + 2;
        } else {
            const std::wstring name = text.substr(pos + 2, close - pos - 2);
            next = close + 1;
            std::wstring value;
            bool found = false;
            if (const Builtin* b = FindBuiltin(name)) {
                value = b->value(slide, name);
                found = true;
            } else {
                found = FindUserValue(name, slide, showVariables(), value);
            }
            // Checked before the text is changed: "^(x)" at 0 closes at 3, so 4 characters go and
            // the value's length comes. Returning false also ends Expand, even if this pass has
            // already replaced tokens.
            if (found && text.size() - (close - pos + 1) + value.size() > kMaxExpandedLength) return false;
            if (found) {
                text.replace(pos, close - pos + 1, value);
                // Continuing behind the value lets the pass end even when a value contains its own
                // token.
                next = pos + value.size();
                replaced = true;
            }
        }
        pos = text.find(L"^(", next);
    }
    return replaced;
}

template <class ShowVariables>
void Expand(std::wstring& text, const TextVariableSlide& slide, ShowVariables&& showVariables) {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (!ExpandPass(text, slide, showVariables)) break;
    }
}

}  // namespace

const wchar_t* BuiltinVariableName(UINT index) {
    return index < kBuiltinVariableCount ? kBuiltins[index].name : L"";
}

std::wstring TextVariableToken(UINT n) {
    if (n < kBuiltinVariableCount) return std::wstring(L"^(") + kBuiltins[n].name + L")";
    const UserVariableList& variables = GetCurrentDocument().GetUserVariables();
    // n is at least 12 here, so the unsigned subtraction cannot wrap; 12 gives the first user
    // variable.
    const std::size_t index = n - kBuiltinVariableCount;
    if (index >= variables.size()) return {};
    return L"^(" + variables[index].name + L")";
}

bool IsBuiltinVariableName(const UserVariable& variable) {
    for (const Builtin& b : kBuiltins)
        if (variable.name == b.name) return true;
    return false;
}

void ExpandTextVariables(std::wstring& text, const TextVariableSlide& slide,
                         const UserVariableList& showVariables) {
    Expand(text, slide, [&]() -> const UserVariableList& { return showVariables; });
}

void ExpandTextVariables(std::wstring& text, const TextVariableSlide& slide) {
    Expand(text, slide, []() -> const UserVariableList& { return GetCurrentDocument().GetUserVariables(); });
}
