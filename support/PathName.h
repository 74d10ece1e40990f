#pragma once
// File paths as the program keeps them: with backslashes only, the file name and extension
// positions known. Paths stay in this form in memory and in documents; NativePath turns one
// into the file system's form only where it reaches the system.

#include <string>

#include "platform/NativePath.h"

class PathName {
  public:
    PathName() = default;
    PathName(const std::wstring& path);  // NOLINT: implicit like the string it wraps
    PathName(const std::wstring& folder, const std::wstring& fileName);
    PathName& operator=(const std::wstring& path);

    const std::wstring& GetPath() const { return path_; }
    operator const std::wstring&() const { return path_; }  // NOLINT
    const wchar_t* c_str() const { return path_.c_str(); }
    bool empty() const { return path_.empty(); }

    // Text before the last backslash (empty when there is none).
    std::wstring GetFolder() const;
    // GetFolder of the folder: text before the folder's own last backslash.
    std::wstring GetParentFolder() const;
    std::wstring GetFileName() const;
    // File name without its extension and dot; the whole file name when the last dot lies
    // in a folder name or there is none.
    std::wstring GetTitle() const;
    // Text after the last dot of the whole path, even when that dot is in a folder name.
    std::wstring GetExtension() const;
    std::wstring GetExtensionLower() const;
    std::wstring GetPathWithoutExtension() const;
    // The path becomes folder\title.ext (title.ext without a folder).
    void SetExtension(const std::wstring& extension);

    // True when a file or folder of that name exists.
    bool Exists() const;
    // Deletes the file; nothing for an empty path. The result is only for callers that care.
    bool DeleteFile() const;
    // Moves the file or folder to the desktop's trash (no confirmation); nothing for an
    // empty path. silent is accepted for the callers' sake: no progress window is shown.
    bool Recycle(bool silent) const;
    // Creates the folder part of the path (a path naming a folder ends with a backslash);
    // with withParents the missing parents first. True only when this call created the
    // folder: an existing folder gives false. Failures set the last error.
    bool CreateFolder(bool withParents) const;
    // Gives the path a new unique temporary file (created empty) in TempFolder, named with
    // TempFilePrefix; with asFolder a new empty folder instead, and the path ends with a
    // backslash. False (path unchanged) when none could be made.
    bool MakeTempFile(bool asFolder);

    // Parses the path again; done by every operation that changes it.
    void Parse();

  private:
    std::wstring path_;
    int namePos_ = 0;
    int extPos_ = 0;
};

// A copy with every backslash turned into '/' (paths written into web pages).
std::wstring ToForwardSlashes(const std::wstring& path);
// A path as the desktop writes it for its user: '/' separators, in whichever form the path is
// kept ('\\' in shows and in memory, '/' from the file system), and U+FFFD for each byte of
// a name that is not UTF-8. Every text that shows a user a path or a folder goes through
// it; the path itself is kept as it was.
std::wstring DisplayPath(const std::wstring& path);
// DisplayPath with a path inside the user's home folder written from "~" (the recent-file
// lists of the File menu and the start-up dialog).
std::wstring DisplayPathFromHome(const std::wstring& path);
// The text before the first '/' (or, without one, before the first backslash); the whole
// text when it has neither.
std::wstring GetFirstPathComponent(const std::wstring& text);
// The split of PathName for plain strings: folder before the last separator ('\\' or '/'),
// title between it and the last dot, extension after the last dot.
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& title, std::wstring& extension);
