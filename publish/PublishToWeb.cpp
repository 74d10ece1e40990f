// Publishing a web page to a web site by FTP, with the site's synchronisation list.

#include <algorithm>
#include <fstream>

#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "publish/FtpSyncList.h"
#include "publish/PublishCommon.h"
#include "publish/Upload.h"
#include "publish/WebNames.h"
#include "publish/WebPage.h"
#include "publish/WebPlayer.h"
#include "publish/WebPlayerRecord.h"
#include "publish/WebsiteTools.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

using publish_detail::NotPublishedText;
using publish_detail::PlainWebFolders;
using publish_detail::WebFolders;
using publish_detail::ScratchFolder;

namespace {

std::wstring RemoteSubFolder(const std::wstring& base, const std::wstring& sub) {
    return sub.empty() ? base : base + sub + L"/";
}

// Disconnects on every way out.
struct ConnectionGuard {
    FTPConnection& connection;
    ~ConnectionGuard() { connection.Disconnect(); }
};

// True when the folder (relative to the start folder) exists on the server.
bool RemoteFolderExists(FTPConnection& connection, const std::wstring& start, const std::wstring& folder) {
    const bool exists = connection.SetCurrentFolder(folder);
    connection.SetCurrentFolder(start);
    return exists;
}

// Creates the folder and whichever of its parents are missing.
void CreateRemoteFolder(FTPConnection& connection, const std::wstring& start, const std::wstring& folder) {
    std::size_t slash = 0;
    while ((slash = folder.find(L'/', slash)) != std::wstring::npos) {
        const std::wstring prefix = folder.substr(0, slash);
        ++slash;
        if (prefix.empty() || RemoteFolderExists(connection, start, prefix)) continue;
        connection.CreateFolder(prefix);
    }
}

// Files the pages of one folder share: the active-content script beside them and the web
// player's folder. One show's sync never deletes them: another page may need them.
bool IsSharedWebFile(const std::wstring& plainPath, const std::wstring& pageFolder) {
    const std::wstring player = pageFolder + kWebPlayerFolderName + L"/";
    return plainPath == pageFolder + L"AC_RunActiveContent.js" || plainPath.starts_with(player);
}

// The record of the player's files on the server; empty when there is none (or it is too
// large to be one of ours).
WebPlayerRecord ReadPlayerRecord(FTPConnection& connection, const std::wstring& playerFolder,
                                 const std::vector<FtpListEntry>& listing, ScratchFolder& scratch) {
    const auto listed = std::find_if(listing.begin(), listing.end(), [](const FtpListEntry& entry) {
        return !entry.folder && entry.name == kWebPlayerRecordName;
    });
    if (listed == listing.end() || listed->size > kWebPlayerRecordMaxBytes) return {};
    const std::wstring local = scratch.NewFile(L"player-record.txt");
    try {
        connection.GetFile(playerFolder + kWebPlayerRecordName, local, kWebPlayerRecordMaxBytes);
    } catch (const std::exception&) {
        return {};  // sent again, then
    }
    std::ifstream in(NativePath(local), std::ios::binary);
    std::string text(std::size_t(kWebPlayerRecordMaxBytes), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return WebPlayerRecord::Read(text);
}

// Where each part of the page goes on the server, relative to the start folder: the page's
// folder, the movie's, the photos' and the web player's (each empty or ending in '/').
struct RemoteLayout {
    std::wstring page, movies, photos, player;
    std::wstring movieReference;  // the movie as the page names it
};

RemoteLayout LayOutRemote(const WebPublishSettings& settings) {
    const WebFolders folders = PlainWebFolders(settings, L'/', "PublishToWeb");
    const std::wstring &webFolder = folders.page, &swfSub = folders.movies, &photoSub = folders.photos;
    RemoteLayout layout;
    layout.page = webFolder.empty() ? std::wstring() : webFolder + L"/";
    layout.player = layout.page + kWebPlayerFolderName + L"/";
    layout.movies = RemoteSubFolder(layout.page, swfSub);
    layout.photos = RemoteSubFolder(layout.page, photoSub);
    layout.movieReference = swfSub.empty() ? settings.swfFileName : swfSub + L"/" + settings.swfFileName;
    return layout;
}

// What the publish sends: the show's files with the movie, page and script (written into the
// scratch folder; the movie later), and apart from them the web player's files.
struct WebPlan {
    std::vector<FtpTransferJob> jobs;
    std::vector<publish_detail::PlannedFile> planned;
    std::vector<WebPlayerFile> playerFiles;
    FtpSyncList playerList;
    std::wstring movieFile;
    std::wstring syncName;
};

WebPlan PlanWebFiles(const WebPublishSettings& settings, const RemoteLayout& layout,
                     const std::vector<std::wstring>& player, CTrevoltDoc& document, const std::wstring& title,
                     ScratchFolder& scratch, PublishUi& ui, PublishReport& report) {
    WebPlan plan;
    // label: what the publish makes; empty for a file of the user's
    auto add = [&plan](const std::wstring& localPath, const std::wstring& remotePath, const wchar_t* label) {
        plan.jobs.push_back({localPath, remotePath});
        plan.planned.push_back({remotePath, label ? std::wstring() : localPath, label ? label : L""});
    };
    std::vector<LeftOutFile> leftOut;
    for (const LinkedFile& file : CollectWebLinkedFiles(document)) {
        const std::wstring refused = CheckLinkedFile(file);
        if (!refused.empty()) {
            leftOut.push_back({file.path, refused});
            report.missing.push_back(file.path);
            continue;
        }
        add(file.path,
            (file.kind == LinkedKind::kMovie ? layout.movies : layout.photos) + publish_detail::FileNameOf(file.path),
            nullptr);
    }
    if (!leftOut.empty()) ui.ShowErrorText(LeftOutFilesText(leftOut));
    // The web player goes apart from the show's own files: its folder is shared.
    for (const std::wstring& file : player) {
        const std::wstring remote = layout.player + publish_detail::FileNameOf(file);
        plan.planned.push_back({remote, file, L""});
        plan.playerList.entries.push_back({file, 0, remote, 0});
        plan.playerFiles.push_back(DescribeLocalFile(file));
    }
    plan.planned.push_back({layout.player + kWebPlayerRecordName, {}, L"the web player's record"});
    plan.movieFile = scratch.NewFile(L"movie.swf");
    add(plan.movieFile, layout.movies + settings.swfFileName, L"the show's movie");
    if (!settings.dontPublishHtml) {
        const std::wstring pageFile = scratch.NewFile(L"page.htm");
        WriteWebPageHtml(layout.movieReference, title, pageFile, document.GetShowProperties().movie.width,
                         document.GetShowProperties().movie.height, settings.htmlBackground);
        add(pageFile, layout.page + settings.htmlFileName, L"the web page");
    }
    if (settings.publishJavaScript) {
        const std::wstring scriptFile = scratch.NewFile(L"script.js");
        WriteRunActiveContentScript(scriptFile);
        add(scriptFile, layout.page + L"AC_RunActiveContent.js", L"the active-content script");
    }
    plan.syncName = layout.page + PathName(settings.htmlFileName).GetTitle() + L".syc";
    plan.planned.push_back({plan.syncName, {}, L"the synchronization list"});
    return plan;
}

// Logs on to the site (asking for what it does not keep) and connects; false when the user
// cancels or the connection fails (said).
bool ConnectToSite(FTPConnection& connection, const WebsiteDefinition& site, const std::wstring& host,
                   PublishUi& ui, PublishReport& report) {
    FTPLogin login = site.login;
    // A site that keeps no password: the one kept for the user, else the user is asked.
    if (login.password.empty() && (login.user.empty() || !RecallFtpPassword(login)) && !ui.AskLogin(login))
        return false;
    ui.SetStatusText(L"Connecting to " + host);
    try {
        connection.Connect(login);
    } catch (const FtpFolderMissing& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowErrorText(FtpFolderMissingText(e.Folder(), host) +
                         L"\n\nCreate it on the server, or correct the FTP address of the web site " + site.name +
                         L".");
        ui.SetStatusText(L"");
        return false;
    } catch (const verbose_exception& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowError(L"There was an error connecting to the ftp server\n" + host, e);
        ui.SetStatusText(L"");
        return false;
    }
    return true;
}

// Makes the folder on the server; false when it cannot be made (said).
bool MakeRemoteFolder(FTPConnection& connection, const std::wstring& start, const std::wstring& folder,
                      PublishUi& ui, PublishReport& report) {
    try {
        CreateRemoteFolder(connection, start, folder);
    } catch (const verbose_exception& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowError(L"Error creating the remote directory: " + folder, e);
        return false;
    }
    return true;
}

// The folders, checked on the server itself (also when the page goes to the start folder):
// the missing ones made when the user agrees, the web player's without asking (it belongs
// to the page). False when the user declines or one cannot be made.
bool PrepareRemoteFolders(FTPConnection& connection, const std::wstring& start, const RemoteLayout& layout,
                          const std::wstring& host, PublishUi& ui, PublishReport& report) {
    std::vector<std::wstring> missing;
    for (const std::wstring& folder : {layout.page, layout.photos, layout.movies})
        if (!folder.empty() && std::find(missing.begin(), missing.end(), folder) == missing.end() &&
            !RemoteFolderExists(connection, start, folder))
            missing.push_back(folder);
    if (!missing.empty()) {
        std::wstring question = L"The folder(s)\n";
        for (const std::wstring& folder : missing) question += L"  " + folder + L"\n";
        if (!ui.AskYesNo(question + L"on the server " + host + L" do not exist.\n\nCreate?")) return false;
        for (const std::wstring& folder : missing)
            if (!MakeRemoteFolder(connection, start, folder, ui, report)) return false;
    }
    return RemoteFolderExists(connection, start, layout.player) ||
           MakeRemoteFolder(connection, start, layout.player, ui, report);
}

// The synchronization list the last publish left on the server; empty for the first.
FtpSyncList ReadOldSyncList(FTPConnection& connection, const std::wstring& syncName, ScratchFolder& scratch,
                            PublishUi& ui) {
    FtpSyncList old;
    const std::wstring oldSyncFile = scratch.NewFile(L"old.syc");
    try {
        connection.GetFile(syncName, oldSyncFile, kFtpSyncListMaxBytes);
    } catch (const std::exception&) {
        return old;  // no list on the server: the first publish
    }
    try {
        old.Load(oldSyncFile);
    } catch (const verbose_exception& e) {
        old.entries.clear();
        ui.ShowError(L"Error reading the synchronization information.", e);
    }
    return old;
}

// The files of the old list no longer written. The old list comes from the server: only
// files inside the publish folder are deleted, by their plain path, and never one this
// publish writes or one the folder's pages share; those outside are listed as refused.
FtpSyncList DeletableFiles(const FtpSyncList& obsolete, const FtpSyncList& current, const std::wstring& syncName,
                           const std::wstring& pageFolder, PublishReport& report) {
    FtpSyncList deletable;
    for (const FtpSyncEntry& entry : obsolete.entries) {
        const std::wstring plain = PlainRemotePath(entry.remotePath);
        const bool written = std::any_of(current.entries.begin(), current.entries.end(),
                                         [&](const FtpSyncEntry& c) { return c.remotePath == plain; });
        if (!plain.empty() && (written || plain == syncName || IsSharedWebFile(plain, pageFolder))) continue;
        if (IsRemotePathInside(entry.remotePath, pageFolder))
            deletable.entries.push_back({entry.localPath, entry.localTime, plain, entry.remoteTime});
        else
            report.refused.push_back(entry.remotePath);
    }
    return deletable;
}

// The lists the user confirms, names as shown.
SyncChoice MakeSyncChoice(const FtpSyncList& toUpload, const FtpSyncList& unchanged, const FtpSyncList& deletable,
                          const std::vector<std::wstring>& refused) {
    auto shown = [](std::vector<std::wstring> names) {
        for (std::wstring& name : names) name = EscapeControlCharacters(name);
        return names;
    };
    SyncChoice choice;
    choice.toUpload = shown(toUpload.GetRemotePaths());
    choice.upToDate = shown(unchanged.GetRemotePaths());
    choice.obsolete = shown(deletable.GetRemotePaths());
    choice.refused = shown(refused);
    return choice;
}

void DeleteObsolete(FTPConnection& connection, const FtpSyncList& deletable, bool dontDelete,
                    PublishReport& report) {
    for (const FtpSyncEntry& entry : deletable.entries) {
        if (dontDelete)
            report.kept.push_back(entry.remotePath);
        else if (connection.DeleteFile(entry.remotePath))
            report.deleted.push_back(entry.remotePath);
        else
            report.kept.push_back(entry.remotePath);
    }
}

// The new synchronization list, then the player's record: last, it vouches only for files
// the server now holds.
void SaveSyncStatus(FTPConnection& connection, const WebPlan& plan, const RemoteLayout& layout,
                    const WebPlayerRecord& playerRecord, ScratchFolder& scratch, PublishUi& ui) {
    try {
        FtpSyncList saved = FtpSyncList::FromJobs(plan.jobs);
        saved.UpdateTimes(connection);
        const std::wstring newSyncFile = scratch.NewFile(L"new.syc");
        saved.Save(newSyncFile);
        connection.PutFile(newSyncFile, plan.syncName);
        std::vector<FtpListEntry> listing;
        connection.List(listing, layout.player + L"*");
        const std::wstring recordFile = scratch.NewFile(L"new-player-record.txt");
        std::ofstream out(NativePath(recordFile), std::ios::binary);
        out << RecordAfterUpload(plan.playerFiles, playerRecord, listing).Write();
        out.close();
        if (!out)
            throw verbose_exception(L"Unable to write " + DisplayPath(recordFile), VEX_WHERE("PublishToWeb"));
        connection.PutFile(recordFile, layout.player + kWebPlayerRecordName);
    } catch (const verbose_exception& e) {
        ui.ShowError(L"Error saving the synchronization information", e);
    }
}

}  // namespace

bool PublishToWeb(const WebsiteDefinition& site, const WebPublishSettings& given, CTrevoltDoc& document,
                  const std::wstring& title, BuildObserver& build, PublishUi& ui, PublishReport& report) {
    report = {};
    FTPConnection connection;
    ConnectionGuard guard{connection};
    try {
        WebPublishSettings settings = given;
        if (!CheckPageAndMovieNames(settings, ui)) return false;
        if (settings.swfFileName.empty() || settings.htmlFileName.empty())
            throw verbose_exception(L"The web page needs a movie file name and a page file name",
                                    VEX_WHERE("PublishToWeb"));
        const RemoteLayout layout = LayOutRemote(settings);
        const std::vector<std::wstring> player = InstalledWebPlayerFiles();

        ScratchFolder scratch;
        const WebPlan plan = PlanWebFiles(settings, layout, player, document, title, scratch, ui, report);
        // Refused before anything reaches the server.
        if (const std::wstring clash = publish_detail::FindTargetClash(plan.planned); !clash.empty()) {
            ui.ShowErrorText(clash);
            return false;
        }

        const std::wstring host = GetFirstPathComponent(site.login.host);
        if (!ConnectToSite(connection, site, host, ui, report)) return false;
        const std::wstring start = connection.GetCurrentFolder();
        if (!PrepareRemoteFolders(connection, start, layout, host, ui, report)) return false;

        ui.SetStatusText(L"Getting synchronization status");
        FtpSyncList current = FtpSyncList::FromJobs(plan.jobs);
        const FtpSyncList old = ReadOldSyncList(connection, plan.syncName, scratch, ui);
        current.UpdateTimes(connection);
        FtpSyncList unchanged, toUpload, added, obsolete;
        FtpSyncList::Compare(current, old, unchanged, toUpload, added, obsolete);
        toUpload.Append(added);

        std::vector<FtpListEntry> playerListing;
        connection.List(playerListing, layout.player + L"*");
        const WebPlayerRecord playerRecord = ReadPlayerRecord(connection, layout.player, playerListing, scratch);
        for (std::size_t i = 0; i < plan.playerFiles.size(); ++i)
            (IsOnServer(plan.playerFiles[i], playerRecord, playerListing) ? unchanged : toUpload)
                .entries.push_back(plan.playerList.entries[i]);

        const FtpSyncList deletable = DeletableFiles(obsolete, current, plan.syncName, layout.page, report);
        SyncChoice choice = MakeSyncChoice(toUpload, unchanged, deletable, report.refused);
        if (!ui.ConfirmSync(choice)) return false;

        if (!(settings == document.GetShowProperties().web)) {
            document.GetShowProperties().web = settings;
            document.SetModifiedFlag();
        }
        std::wstring failure;
        report.frames = CreateFlashMovie(document, plan.movieFile, kPublishWeb, build, &failure);
        if (report.frames == 0) {
            report.error = failure;
            if (!failure.empty()) ui.SetStatusText(NotPublishedText(failure));
            return true;
        }

        if (choice.copyAnyway)
            toUpload.Append(unchanged);
        else
            report.unchanged = unchanged.GetRemotePaths();
        DeleteObsolete(connection, deletable, choice.dontDelete, report);

        if (!ui.Upload(connection, toUpload.MakeTransferJobs(), site.login.host)) {
            ui.SetStatusText(NotPublishedText(L"the upload ended before every file was sent"));
            return true;
        }
        report.written = toUpload.GetRemotePaths();

        build.BeginWaitCursor();
        ui.SetStatusText(L"Saving synchronization status");
        SaveSyncStatus(connection, plan, layout, playerRecord, scratch, ui);
        ui.SetStatusText(L"Upload Complete");
        report.completed = true;
        report.page = L"http://" + site.wwwAddress + L"/" + layout.page + settings.htmlFileName;
        ui.OfferToView(L"The show was successfully published to " + site.wwwAddress +
                           L"\n\nThe URL for your show is\n\n" + report.page +
                           L"\n\nDo you want to launch your Internet Browser to see the show now?",
                       report.page);
        ui.SetStatusText(L"Web page published to " + report.page);
        build.EndWaitCursor();
        return true;
    } catch (const verbose_exception& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowError(L"Error publishing the web page", e);
    } catch (const std::exception& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowError(L"Error publishing the web page", mfc_exception(e, VEX_WHERE("PublishToWeb")));
    }
    ui.SetStatusText(NotPublishedText(report.error));
    return false;
}
