/*
 * Writes web-site definitions in the current layout and reads that layout and the older ones,
 * chosen by the archive's build number. The list functions put a count before the records and call
 * the single-record functions for each. Both loaders fill a local object and move it out at the
 * end, so an exception leaves the caller's data as it was.
 */
#include "support/net/WebsiteDefinition.h"

#include <algorithm>
#include <string>

#include "support/StringArchive.h"

namespace {
// Builds at which the stored layout changed.
constexpr UINT kNameAndAddressBuild = 4328;  // a dropped string; name and address from the host
constexpr UINT kOwnNameBuild = 4348;         // name, address and a dropped narrow string
constexpr UINT kFtpOnlyBuild = 4356;         // name and address; every definition is FTP
constexpr UINT kCurrentLayoutBuild = 4360;

// Every layout takes at least three bytes (three empty strings, or a name, flag and folder).
constexpr std::uint64_t kMinRecordBytes = 3;

void ReadLogin(CArchive& ar, FTPLogin& login, LoginPassword password) {
    if (password == LoginPassword::kKeep) {
        ar >> login;
        return;
    }
    ReadArchivedLogin(ar, login);
    // Clearing alone would only set the length to zero, so the characters are overwritten first.
    std::fill(login.password.begin(), login.password.end(), L'\0');
    login.password.clear();
}
}  // namespace

void SaveWebsiteDefinition(CArchive& ar, const WebsiteDefinition& definition) {
    ar << definition.name << BYTE(definition.ftp ? 1 : 0);
    if (definition.ftp)
        ar << definition.login << definition.wwwAddress;
    else
        ar << definition.publishFolder;
}

void LoadWebsiteDefinition(WebsiteDefinition& definition, CArchive& ar, LoginPassword password) {
    const UINT build = ar.GetObjectSchema();
    WebsiteDefinition loaded;
    if (build >= kCurrentLayoutBuild) {
        BYTE ftp = 0;
        ar >> loaded.name >> ftp;
        loaded.ftp = ftp != 0;
        if (loaded.ftp) {
            ReadLogin(ar, loaded.login, password);
            ar >> loaded.wwwAddress;
        } else {
            ar >> loaded.publishFolder;
        }
    } else {
        // The older layouts begin with the login; builds below 4328 hold nothing after it.
        ReadLogin(ar, loaded.login, password);
        if (build >= kFtpOnlyBuild) {
            ar >> loaded.name >> loaded.wwwAddress;
            loaded.ftp = true;
        } else if (build >= kOwnNameBuild) {
            // The value is unused, but it must be read so that the next record starts at the right
            // byte.
            std::string dropped;
            ar >> loaded.name >> loaded.wwwAddress >> dropped;
        } else if (build >= kNameAndAddressBuild) {
            std::wstring dropped;
            ar >> dropped;
            loaded.name = loaded.wwwAddress = loaded.login.host;
        }
    }
    definition = std::move(loaded);
}

void StoreWebsiteList(CArchive& ar, const WebsiteList& list) {
    ar << DWORD(list.size());
    for (const WebsiteDefinition& definition : list) SaveWebsiteDefinition(ar, definition);
}

void LoadWebsiteList(CArchive& ar, WebsiteList& list) {
    DWORD count = 0;
    ar >> count;
    // Dividing avoids an overflow that multiplying the count could cause. With 10 bytes left at
    // most 3 records fit, so a count of 4 is refused.
    if (count > ar.BytesLeft() / kMinRecordBytes)
        throw CArchiveException(CArchiveException::badClass, "web-site count larger than the archive");
    WebsiteList loaded(count);
    for (WebsiteDefinition& definition : loaded) LoadWebsiteDefinition(definition, ar);
    list = std::move(loaded);
}

bool FindWebsite(const WebsiteList& list, const std::wstring& name, std::size_t& position) {
    // The caller's variable is the loop counter, which is why it equals the list size after a
    // failed search.
    for (position = 0; position < list.size(); ++position)
        if (list[position].name == name) return true;
    return false;
}
