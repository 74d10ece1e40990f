#pragma once
// Makes a program the user's program for a kind of file, only when the user asks for it
// (never as a side effect of starting): a desktop entry in the user's applications folder,
// the user's default for the MIME type, and, for a type of the program's own, the type
// itself (its file-name pattern) in the user's MIME database. Nothing outside the user's
// own folders.

#include <string>

namespace shell {

struct FileAssociation {
    std::string desktopFileName;  // "quorvane-halvex.desktop"
    std::string name;             // the entry's Name
    std::string comment;          // the entry's Comment
    std::string mimeType;
    // A type the desktop does not know yet: the pattern of its file names ("*.trv") and
    // what the desktop calls such files. Empty pattern: the type is the desktop's own.
    std::string glob;
    std::string description;
};

// The desktop entry's text for the program at path (quoted as the entry format asks).
std::string DesktopEntry(const FileAssociation& association, const std::string& programPath);

// The MIME package that declares a type of the program's own (for a non-empty glob).
std::string MimePackage(const FileAssociation& association);

// Writes the entry into dataHome/applications and makes it the default for the type in
// configHome/mimeapps.list (other lines of that file are kept). A type of the program's
// own goes into dataHome/mime/packages, and the user's MIME database there is rebuilt
// (update-mime-database). False with a reason when a file cannot be written or the
// database not rebuilt.
bool InstallFileAssociation(const FileAssociation& association, const std::string& programPath,
                            const std::string& dataHome, const std::string& configHome, std::string& error);

// The same in the user's own folders (XDG data and config homes); entryPath says where the
// desktop entry went.
bool InstallFileAssociation(const FileAssociation& association, const std::string& programPath,
                            std::string& entryPath, std::string& error);

}  // namespace shell
