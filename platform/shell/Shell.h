#pragma once
// The desktop shell's services on a freedesktop system: the user's special folders (XDG
// user directories), the trash, opening a document or address with the user's program,
// and the program's own executable. Paths are UTF-8 with '/' separators.

#include <string>
#include <vector>

namespace shell {

enum class Folder { Desktop, Documents, Pictures, Music, Videos, AppData, LocalAppData };

// The folder's path, empty when the desktop defines none.
std::string FolderPath(Folder folder);

// Moves a file or folder (with its contents) to the user's trash, where it can be restored.
// False when it could not be moved; nothing is deleted then.
bool MoveToTrash(const std::string& path);

// Opens a file or URL with the user's preferred program (xdg-open), without waiting.
// The text is handed over as one argument, never through a command shell; a local path whose
// name is not UTF-8 goes as a file URL with its bytes escaped.
bool OpenWithDesktop(const std::string& pathOrUrl);

// Starts the program at path with the arguments, without a command shell and without
// waiting; the path and arguments are the file system's bytes, handed over unchanged (a
// name that is not UTF-8 included). False when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Full path of the running executable; empty when the system does not say.
std::string ProgramFilePath();

// The system's folder for temporary files ($TMPDIR, else /tmp), without a trailing '/'.
std::string SystemTempPath();

}  // namespace shell
