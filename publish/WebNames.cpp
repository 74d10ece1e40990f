#include "publish/WebNames.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Characters a web server or browser would read as something else than a name.
// "'" and '&' break the page's script and attribute strings.
constexpr std::wstring_view kIllegalWebCharacters = L"\t \"<>[\\]^`{|}~#%$+,/:;=?@'&";

constexpr std::size_t kListedNames = 22;

bool IsControl(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The marks and overrides that turn the order text is shown in: a name holding one can
// show as another ("gpj.exe" with a right-to-left override reads as "exe.jpg").
bool IsBidiControl(wchar_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool IsSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

}  // namespace

std::wstring MakeWebName(const std::wstring& name) {
    std::wstring result = name;
    for (wchar_t& c : result)
        if (kIllegalWebCharacters.find(c) != std::wstring_view::npos || IsControl(c)) c = L'_';
    return result;
}

std::wstring WebFileNameProblem(const std::wstring& name) {
    const bool dots = name == L"." || name == L"..";
    if (!dots && std::none_of(name.begin(), name.end(), IsControl)) return {};
    return L"The file name \"" + EscapeControlCharacters(name) +
           L"\" cannot be used: a web file name may not be \".\" or \"..\" and may not hold control "
           L"characters (line breaks, tabs, NUL).";
}

std::wstring EscapeControlCharacters(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (!IsControl(c) && !IsBidiControl(c)) {
            out += c;
            continue;
        }
        wchar_t escaped[8];
        std::swprintf(escaped, 8, c <= 0xFF ? L"\\x%02X" : L"\\u%04X", unsigned(c));
        out += escaped;
    }
    return out;
}

std::wstring NormalizeSeparators(const std::wstring& text, wchar_t separator, bool trimLeading) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Mixed runs are trimmed whole: a separator left at either end would make the folder
    // absolute on the server, or double the one added after it.
    while (begin < end && (text[begin] == L' ' || (trimLeading && IsSeparator(text[begin])))) ++begin;
    while (end > begin && (text[end - 1] == L' ' || IsSeparator(text[end - 1]))) --end;

    std::wstring result;
    for (std::size_t i = begin; i < end;) {
        if (!IsSeparator(text[i]) && text[i] != L' ') {
            result += text[i++];
            continue;
        }
        std::size_t j = i;
        bool hasSeparator = false;
        while (j < end && (IsSeparator(text[j]) || text[j] == L' ')) hasSeparator |= IsSeparator(text[j++]);
        if (hasSeparator)
            result += separator;
        else
            result.append(text, i, j - i);
        i = j;
    }
    return result;
}

std::wstring FormatOverwriteQuestion(const std::wstring& message, const std::vector<std::wstring>& names) {
    if (names.empty()) return {};
    std::wstring text = message + L"\n";
    for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i) text += L"\n" + names[i];
    if (names.size() > kListedNames) {
        const std::size_t others = names.size() - kListedNames;
        text += L"\n\t" + std::to_wstring(others) + (others == 1 ? L" more file...\n" : L" more files...\n");
    }
    return text + L"\n\nOverwrite?";
}
