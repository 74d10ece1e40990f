/*
 * Saves and loads template settings together with the bytes of their help file. StoredTemplateInfo
 * handles the plain record; TemplateInfo wraps it, reading the help file before storing and
 * installing a copy after loading. HelpFileHasContents decides on both sides whether bytes follow
 * the name, so changing its test changes the file format.
 */
#include "document/TemplateInfo.h"

#include "document/RecordArchive.h"
#include "showcore/FileBytes.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

bool HelpFileHasContents(const std::wstring& helpFile) {
    return !helpFile.empty() && helpFile.compare(0, 5, L"http:") != 0;
}

void StoredTemplateInfo::Store(CArchive& ar) const {
    RequireStoring(ar);
    StoreFlag(ar, info.promptToPreview);
    ar << info.description << info.helpFile;
    if (HelpFileHasContents(info.helpFile)) ar << helpContents;
}

void StoredTemplateInfo::Load(CArchive& ar, ShowArchiveContext&) {
    RequireLoading(ar);
    info.promptToPreview = LoadFlag(ar);
    ar >> info.description >> info.helpFile;
    helpContents.clear();
    if (HelpFileHasContents(info.helpFile)) ar >> helpContents;
}

void TemplateInfo::Store(CArchive& ar) const {
    RequireStoring(ar);
    StoredTemplateInfo stored{*this, {}};
    if (HelpFileHasContents(helpFile)) {
        try {
            stored.helpContents = ReadWholeFile(helpFile);
        } catch (const CFileException&) {
            // With the name cleared, HelpFileHasContents turns false and stored.Store writes no
            // bytes, which is what Load expects after an empty name.
            stored.info.helpFile.clear();
        }
    }
    stored.Store(ar);
}

void TemplateInfo::Load(CArchive& ar, ShowArchiveContext& context) {
    StoredTemplateInfo stored;
    stored.Load(ar, context);
    // The record does not hold this flag, so stored.info has the default true; the object's own
    // value is put back after the assignment.
    const bool keepExportable = exportable;
    *this = stored.info;
    exportable = keepExportable;
    if (HelpFileHasContents(helpFile)) {
        const std::wstring installed = InstallHelpFile(TempFolder, helpFile, stored.helpContents);
        if (!installed.empty()) helpFile = installed;
    }
}

bool IsAllowedHelpFileName(const std::wstring& fileName) {
    const std::wstring extension = PathName(fileName).GetExtensionLower();
    return extension == L"htm" || extension == L"html" || extension == L"txt" || extension == L"pdf";
}

std::wstring InstallHelpFile(const std::wstring& folder, const std::wstring& storedName,
                             const std::vector<BYTE>& contents) {
    // PathName reads '/' as a separator too, so the name part holds neither separator.
    const std::wstring name = PathName(storedName).GetFileName();
    // A colon could select a drive or an NTFS stream, and a null character would cut the path
    // short in Windows calls after the extension test had seen the whole name.
    if (folder.empty() || name.empty() || name == L"." || name == L".." ||
        name.find(L':') != std::wstring::npos || name.find(L'\0') != std::wstring::npos ||
        !IsAllowedHelpFileName(name))
        return {};
    const std::wstring path = folder + L"\\" + name;
    try {
        CFileStream file(NativePath(path), CFileStream::modeWrite);
        file.Write(contents.data(), contents.size());
        file.Commit();
    } catch (const std::exception&) {
        return {};
    }
    return path;
}
