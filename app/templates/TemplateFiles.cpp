/*
 * Copies template files and checks names for the library; both report a problem as text for the
 * user.
 */
#include "app/templates/TemplateFiles.h"

#include <string_view>
#include <vector>

#include "platform/Win32Error.h"
#include "platform/archive/CArchive.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

bool CopyTemplateFile(const std::wstring& from, const std::wstring& to, std::wstring& errorText) {
    try {
        // The source is opened first, so an unreadable source fails before the target is touched.
        CFileStream source(NativePath(from), CFileStream::modeRead);
        CFileStream target(NativePath(to), CFileStream::modeWrite);
        std::vector<char> buffer(1 << 16);
        // Copies in blocks of up to 65536 bytes until Read returns 0; the last block may be
        // shorter, so n is what gets written.
        while (const std::size_t n = source.Read(buffer.data(), buffer.size()))
            target.Write(buffer.data(), n);
        target.Commit();
        return true;
    } catch (const CFileException& e) {
        errorText = Utf8ToWide(SystemErrorText(DWORD(e.m_lOsError)));
        return false;
    }
}

// Returns the reason for refusal, or an empty string when the name is accepted.
std::wstring CheckLibraryName(const std::wstring& name) {
    const auto blank = name.find_first_not_of(L" \t");
    if (blank == std::wstring::npos) return L"Please enter a name.";
    // "." and ".." would mean the folder itself and its parent.
    if (name.find_first_not_of(L'.') == std::wstring::npos) return L"A name cannot be made of dots only.";
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7F || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return L"A name cannot contain any of the following characters:\n\\ / : * ? \" < > |";
    return {};
}
