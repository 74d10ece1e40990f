#pragma once
// Publishing a show as a web page: its files (movie, page, script, linked files) copied
// into a folder on this computer, or uploaded by FTP to a web site with the site's
// synchronisation list, so that only what changed is sent and what the show no longer
// needs is removed.
//
// Both return false when the publish did not get going (a declined question, a cancelled
// log-on, a connection or folder error, cancelled file lists) and true once it went past
// those points, also when the movie build or the upload then stopped. An error on the way
// is shown (PublishUi::ShowError), ends the publish and is kept in the report; after it, and
// after a failed build or upload, the status text says the page was not published and why.
// Into a folder, a file of the web player that cannot be written is such an error (the page
// plays nothing without it): the files and folders the publish added go again.

#include <cstdint>
#include <string>
#include <vector>

#include "publish/PublishUi.h"
#include "support/net/WebsiteDefinition.h"

class BuildObserver;
class CTrevoltDoc;
struct WebPublishSettings;

struct PublishReport {
    std::vector<std::wstring> written;    // files copied or uploaded (local paths or remote paths)
    std::vector<std::wstring> unchanged;  // up to date on the server, not sent
    std::vector<std::wstring> deleted;    // obsolete files removed from the server
    std::vector<std::wstring> kept;       // obsolete files left on the server
    std::vector<std::wstring> refused;    // obsolete paths outside the publish folder, never deleted
    std::vector<std::wstring> missing;    // linked files that could not be read or copied
    std::wstring page;                    // the page's path or URL
    std::uint32_t frames = 0;             // of the movie built, 0 when it was not
    bool completed = false;               // every file is in place
    std::wstring error;                   // the error that ended the publish
};

// The document's title as pages and file names use it: the show file's title.
std::wstring GetDocumentTitle(const CTrevoltDoc& document);
// Empty HTML and SWF file names of the document's settings become web names of its title.
void ProposeWebNames(CTrevoltDoc& document);
// The name, or (after the user agreed) its web name; false when the user declined.
bool CheckWebName(std::wstring& name, PublishUi& ui);
// The page and movie names of the settings: one that breaks the rule of WebFileNameProblem is
// refused with its message (false), then each goes through CheckWebName.
bool CheckPageAndMovieNames(WebPublishSettings& settings, PublishUi& ui);

// The title goes into the page (GetDocumentTitle of the document, normally).
bool PublishLocal(const WebPublishSettings& settings, CTrevoltDoc& document, const std::wstring& title,
                  const WebsiteDefinition& site, BuildObserver& build, PublishUi& ui, PublishReport& report);
bool PublishToWeb(const WebsiteDefinition& site, const WebPublishSettings& settings, CTrevoltDoc& document,
                  const std::wstring& title, BuildObserver& build, PublishUi& ui, PublishReport& report);
