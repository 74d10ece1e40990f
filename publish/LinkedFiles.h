#pragma once
// The files a show's actions name that publishing puts beside the movie: the movies "Play a
// SWF file" opens and the pictures "Download Picture" offers. A show may come from anyone
// and name any file the user can read (a key, a mailbox, a device), so only a regular file
// of the kind its action names is copied, stored or uploaded; the others are left out and
// named with the reason.

#include <string>
#include <vector>

enum class LinkedKind { kMovie, kPicture };

struct LinkedFile {
    std::wstring path;  // the program's form, as the action holds it
    LinkedKind kind;

    friend bool operator==(const LinkedFile&, const LinkedFile&) = default;
};

// Empty when the file may be published: a regular file (links followed) that is a movie
// (CheckMovieStart of MovieStart.h) or a picture whose description the picture readers read (the readers of
// the running program must be registered). Otherwise why it is left out, for the user.
// Nothing but the file's beginning is read; a device or FIFO is never read at all.
std::wstring CheckLinkedFile(const LinkedFile& file);

// A file left out and why.
struct LeftOutFile {
    std::wstring path;
    std::wstring reason;
};

// "These files the show names were not published:" and one line per file, path and reason.
std::wstring LeftOutFilesText(const std::vector<LeftOutFile>& files);
