/*
 * Exchanges data blocks with the desktop clipboard, translating format numbers to MIME types and
 * text between UTF-16LE and UTF-8. One flag for the whole process admits a single open object at a
 * time, and the data methods refuse to work once that object is closed. Reading and writing map
 * the number to a MIME type; the format search maps the other way, through the same table of
 * registered names.
 */
#include "support/gui/Clipboard.h"

#include <map>

#include "platform/ByteOrder.h"
#include "platform/clipboard/SystemClipboard.h"
#include "support/Exceptions.h"
#include "support/StringConvert.h"

namespace {

constexpr UINT FirstRegistered = 0xC000;
const char* const TextMime = "text/plain";
bool clipboardHeld = false;

std::vector<std::wstring>& RegisteredNames() {
    static std::vector<std::wstring> names;
    return names;
}

// A MIME subtype token for any name: letters and digits stay, everything else is %HH.
std::string MimeOf(UINT format) {
    if (format == CF_UNICODETEXT) return TextMime;
    std::size_t index = format - FirstRegistered;
    // For a number below the base the subtraction above wraps, so index counts only when both
    // tests pass; an empty result means an unknown format.
    if (format < FirstRegistered || index >= RegisteredNames().size()) return {};
    std::string mime = "application/x-quorvane-";
    for (unsigned char c : WideToUtf8(RegisteredNames()[index])) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            mime += char(c);
        } else {
            // A space becomes %20. c is unsigned, so bytes above 0x7F index the table correctly:
            // 0xC3 gives %C3.
            static const char hex[] = "0123456789ABCDEF";
            mime += '%';
            mime += hex[c >> 4];
            mime += hex[c & 15];
        }
    }
    return mime;
}

// Encodes each registered name and compares, so no decoder is needed. A format not yet registered
// in this process gives 0, even if its MIME type is on the clipboard.
UINT FormatOf(const std::string& mime) {
    if (mime == TextMime) return CF_UNICODETEXT;
    for (std::size_t i = 0; i < RegisteredNames().size(); ++i)
        if (MimeOf(UINT(FirstRegistered + i)) == mime) return UINT(FirstRegistered + i);
    return 0;
}

// "Hi" becomes 48 00 69 00 00 00.
std::vector<BYTE> Utf16Block(const std::wstring& text) {
    std::vector<BYTE> block;
    for (char16_t u : WideToUtf16(text)) byteorder::AppendLE16(block, u);
    block.insert(block.end(), {0, 0});
    return block;
}

}  // namespace

UINT RegisterClipboardFormat(const std::wstring& name) {
    auto& names = RegisteredNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return UINT(FirstRegistered + i);
    // Numbers are positions in this list, 0xC000 for the first name and 0xC001 for the second, so
    // names must never be removed or reordered.
    names.push_back(name);
    return UINT(FirstRegistered + names.size() - 1);
}

Clipboard::Clipboard(const void*) {
    if (clipboardHeld || !clipboard::Available()) throw std::truntime_error(L"Failed to open clipboard");
    clipboardHeld = true;
    opened_ = true;
}

Clipboard::~Clipboard() {
    Close();
}

void Clipboard::Close() {
    // Only the object that holds the flag clears it; a repeated Close cannot release a clipboard
    // another object has opened since.
    if (opened_) clipboardHeld = false;
    opened_ = false;
}

void Clipboard::CheckOpen() const {
    if (!opened_) throw std::truntime_error(L"Clipboard is not open");
}

UINT Clipboard::FindFormat(const std::vector<UINT>& wanted) const {
    CheckOpen();
    UINT found = 0;
    for (const std::string& mime : clipboard::Formats()) {
        UINT format = FormatOf(mime);
        // No early exit: a later match overwrites an earlier one, and the order of wanted has no
        // effect.
        for (UINT w : wanted)
            if (format != 0 && format == w) found = format;
    }
    return found;
}

std::vector<BYTE> Clipboard::GetData(UINT format) const {
    CheckOpen();
    std::string mime = MimeOf(format);
    std::vector<BYTE> data;
    if (mime.empty() || !clipboard::Get(mime, data))
        throw std::truntime_error(L"Failed to get clipboard data");
    if (format == CF_UNICODETEXT) {
        std::wstring text = Utf8ToWide(std::string(data.begin(), data.end()));
        return Utf16Block(text);
    }
    return data;
}

void Clipboard::SetData(UINT format, const std::vector<BYTE>& data) {
    CheckOpen();
    std::string mime = MimeOf(format);
    if (mime.empty()) throw std::truntime_error(L"Failed to set clipboard data");
    std::vector<BYTE> bytes = data;
    if (format == CF_UNICODETEXT) {
        // UTF-16LE up to its NUL becomes the desktop's UTF-8 text.
        std::u16string units;
        // Written as i + 1 < size so that empty data gives no pass and an odd last byte is
        // ignored.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            const char16_t u = byteorder::LoadLE16(data.data() + i);
            if (u == 0) break;
            units.push_back(u);
        }
        std::string utf8 = WideToUtf8(Utf16ToWide(units));
        bytes.assign(utf8.begin(), utf8.end());
    }
    if (!clipboard::Replace(mime, bytes)) throw std::truntime_error(L"Failed to set clipboard data");
}

void Clipboard::SetText(const std::wstring& text) {
    SetData(CF_UNICODETEXT, Utf16Block(text));
}
