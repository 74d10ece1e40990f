#pragma once
// A web-site definition: one named place the user publishes web pages to, either a web
// site reached by FTP (with the address under which browsers see it) or a folder on this
// computer or the local network. The program keeps one list of them in its settings.
//
// Stored form (current layout, read from build 4360 on): name, u8 FTP flag, then for FTP
// sites the login and the WWW address, for folders the publish folder. Older layouts are
// read by the build number the archive carries as its object schema; fields a layout does
// not hold are left empty (a new definition's values). A short or damaged archive throws
// CArchiveException.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/archive/CArchive.h"
#include "support/net/FTPLogin.h"

struct WebsiteDefinition {
    std::wstring name;
    bool ftp = false;            // a web site reached by FTP; else a local or network folder
    std::wstring wwwAddress;     // host and folder as a browser shows them, no scheme (FTP only)
    FTPLogin login;              // FTP only
    std::wstring publishFolder;  // folders only

    friend bool operator==(const WebsiteDefinition& a, const WebsiteDefinition& b) {
        return a.name == b.name && a.ftp == b.ftp && a.wwwAddress == b.wwwAddress &&
               a.login.host == b.login.host && a.login.user == b.login.user &&
               a.login.password == b.login.password && a.publishFolder == b.publishFolder;
    }
};

using WebsiteList = std::vector<WebsiteDefinition>;

// What loading does with the login's password: keep it where passwords are kept (see
// FTPLogin.h), or drop it without touching that store, for a record of which only the
// name is used (one inside a show file, which may come from anyone).
enum class LoginPassword { kKeep, kDrop };

void SaveWebsiteDefinition(CArchive& ar, const WebsiteDefinition& definition);
// The layout of the build in ar.GetObjectSchema().
void LoadWebsiteDefinition(WebsiteDefinition& definition, CArchive& ar,
                           LoginPassword password = LoginPassword::kKeep);

// u32 count, then the records in order. Loading replaces the list; a count the archive
// cannot hold is refused (CArchiveException badClass) before anything is allocated.
void StoreWebsiteList(CArchive& ar, const WebsiteList& list);
void LoadWebsiteList(CArchive& ar, WebsiteList& list);

// The first definition whose name equals the text exactly (case-sensitive); false, with
// position = list size, when there is none.
bool FindWebsite(const WebsiteList& list, const std::wstring& name, std::size_t& position);
