#pragma once
// What the two ways of publishing a web page share inside this library.

#include <string>
#include <vector>

#include "publish/PublishWeb.h"

namespace publish_detail {

// A folder text taken from a show or a definition: refused (verbose_exception) when one
// of its components is "." or "..", so that a show's settings never reach outside the folder
// they are published to.
void CheckPlainFolder(const std::wstring& folder, const char* function);

// The settings' page folder and its movie and photo subfolders in one separator's form,
// each checked as above.
struct WebFolders {
    std::wstring page, movies, photos;
};
WebFolders PlainWebFolders(const WebPublishSettings& settings, wchar_t separator, const char* function);

// The file name of a path in either form ('/' or '\\' separated).
std::wstring FileNameOf(const std::wstring& path);

// The text with ASCII letters in lower case: stored names compare so, as the file systems a
// published show may be copied to do.
std::wstring LowerAscii(std::wstring text);

// A file a publish is about to place: where it goes and what it is.
struct PlannedFile {
    std::wstring target;  // in the publish's form ('\\' separated locally, '/' on a server)
    std::wstring source;  // the local path; files of one path are one file
    std::wstring label;   // what the publish makes ("the show's movie"), else empty
};

// Empty when every target takes one file; otherwise the message that names the first two
// files going to one target (ASCII letter case aside, as the file systems a web folder may
// be copied to compare names), of which the later would replace the earlier.
std::wstring FindTargetClash(const std::vector<PlannedFile>& files);

// The status text of a web publish that failed, as the Flash file's: "Web page not
// published: " and why.
std::wstring NotPublishedText(const std::wstring& failure);

// A private folder for the temporary files of one publish, removed with its contents.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // A new path in the folder (the file system's form), not yet created.
    std::wstring NewFile(const std::wstring& name);

  private:
    std::string folder_;
};

}  // namespace publish_detail
