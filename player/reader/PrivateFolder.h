#pragma once
// A new folder only this user can enter (mkdtemp, mode 0700) in the system's temporary
// folder, removed with everything in it when the object goes. The stored show of a
// self-playing program is extracted into one. Its name records the process that made it
// ("<prefix>-<pid>-XXXXXX"), which holds a lock on it while the object lives, so that a
// folder left by a killed player is known as such at the next start. A program that ends
// without taking its objects apart removes the folders alive through
// RemoveLivePrivateFolders.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Exceptions.h"

namespace player {

class PrivateFolder {
  public:
    // prefix: the start of the folder's name. Throws win32_exception when none can be made.
    explicit PrivateFolder(const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int lock_ = -1;  // the folder, open and locked
};

// Removes every PrivateFolder's folder alive in the process, with everything in it, the
// objects left as they are (the process is ending). From any thread, while the others go on.
void RemoveLivePrivateFolders();

// Removes the folders of players with this prefix that ended without removing theirs
// (killed): in the system's temporary folder, named by the pattern above, owned by this user,
// whose recorded process is gone and whose lock nobody holds. Links are never followed;
// nothing else is touched. Returns how many went.
int RemoveStalePrivateFolders(const std::string& prefix);

struct ExtractedShow {
    std::uint32_t flags = 0;
    std::vector<std::string> files;  // in stored order; the movie first
    std::unique_ptr<PrivateFolder> folder;

    const std::string& Movie() const { return files.front(); }
    // The icon: the second file when flag 0x10 is set and there is a second file.
    std::string Icon() const;
};

// The show stored at the end of program, extracted into a new private folder; nothing when
// the program carries none. StoredShowError for a damaged show, CFileException for a file
// that cannot be read or written, win32_exception when no folder can be made; nothing of
// the show is left on disk after a failure.
std::optional<ExtractedShow> ExtractStoredShow(const std::string& program, const std::string& folderPrefix);

}  // namespace player
