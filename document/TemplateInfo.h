#pragma once
// The template settings of a show document, written at the end of a template file. A
// template carries its help file's bytes; reading one writes them into the program's
// temporary folder, under a plain file name of an allowed kind, and never runs anything.

#include <string>
#include <vector>

#include "showcore/ShowArchive.h"

struct TemplateInfo {
    // Records that store media paths embed their files while this is set; never written.
    bool exportable = true;
    bool promptToPreview = false;
    std::wstring description;
    // A file path, or an address beginning with "http:".
    std::wstring helpFile;

    friend bool operator==(const TemplateInfo&, const TemplateInfo&) = default;

    // Writes the help file's bytes when it names a readable file; a help file that cannot
    // be read is written as an empty string.
    void Store(CArchive& ar) const;
    // Reads the record and installs the help file (InstallHelpFile): the help file then
    // names the installed copy, or keeps the stored name when nothing was written.
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// True when the help file's bytes follow it in the file: not empty and not beginning with
// exactly "http:".
bool HelpFileHasContents(const std::wstring& helpFile);

// The record as the file holds it, with the help file's bytes; the developer tools read
// and write templates through it so that nothing reaches the disk.
struct StoredTemplateInfo {
    TemplateInfo info;
    std::vector<BYTE> helpContents;  // only when HelpFileHasContents(info.helpFile)

    friend bool operator==(const StoredTemplateInfo&, const StoredTemplateInfo&) = default;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// Help files are written only with these extensions (lower case, without the dot).
bool IsAllowedHelpFileName(const std::wstring& fileName);
// Writes a template's help file into the folder under the file-name part of the stored
// name; returns its path, or an empty string when nothing was written: a name with a
// folder-only, "." or ".." or drive part, an extension other than htm, html, txt or pdf,
// no folder, or a write that failed.
std::wstring InstallHelpFile(const std::wstring& folder, const std::wstring& storedName,
                             const std::vector<BYTE>& contents);
