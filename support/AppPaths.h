#pragma once
// The program's path globals and the routines that make temporary files and delete folder
// trees. The globals hold paths in the program's backslash form (see PathName.h). They are
// filled by InitAppPaths before the application object runs and only read afterwards.

#include <string>

#include "platform/Win32Types.h"
#include "support/FileAttributes.h"

class PathName;

extern std::wstring ProgramFilePath;
// Three characters: the first, middle (index length / 2) and last of the program's title.
extern std::wstring TempFilePrefix;
// Folder for temporary files, without a trailing backslash.
extern std::wstring TempFolder;
extern std::wstring DocumentsFolder;
extern std::wstring PicturesFolder;
extern std::wstring MusicFolder;
extern std::wstring VideosFolder;
extern std::wstring AppDataFolder;

// Shell folder ids the program asks for.
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_MYPICTURES = 39;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;

// The prefix InitAppPaths derives from a program file's title; empty for an empty title.
std::wstring MakeTempFilePrefix(const std::wstring& programFilePath);
// Fills the globals. Never throws; a value that cannot be found stays as it was.
void InitAppPaths();
void SetTempFolder(const std::wstring& folder);
// The path of a shell special folder (ids above); empty when unavailable.
std::wstring GetSpecialFolderPath(int shellFolderId);
// MakeTempFile without the folder flag.
bool InitTempFilePath(PathName& path);

// Deletes every entry of the folder except files having an attribute in attributeMask;
// sub-folders go with DeleteFolderTree. A symbolic link is removed as a link: deletion
// never follows one out of the folder. True when every deletion tried succeeded; false
// for an empty or unreadable folder path.
bool DeleteFolderContents(const std::wstring& folder, DWORD attributeMask);
// DeleteFolderContents with hidden | system, then the folder itself; true only when both
// succeed (a folder holding a hidden file stays, with that file).
bool DeleteFolderTree(const std::wstring& folder);
