// Publishing a web page into a folder on this computer or the local network.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "platform/ReadableFile.h"
#include "platform/archive/CArchive.h"
#include "publish/PublishCommon.h"
#include "publish/WebNames.h"
#include "publish/WebPage.h"
#include "publish/WebPlayer.h"
#include "support/MadeFolders.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/TextUtils.h"

using publish_detail::NotPublishedText;
using publish_detail::PlainWebFolders;
using publish_detail::WebFolders;

namespace {

constexpr unsigned kShownNameLength = 64;

std::wstring SubFolder(const std::wstring& base, const std::wstring& sub) {
    return sub.empty() ? base : base + sub + L"\\";
}

bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(NativePath(path)), error);
}

// Both files hold the same bytes.
bool SameContent(const std::wstring& a, const std::wstring& b) {
    std::error_code errorA, errorB;
    const auto sizeA = std::filesystem::file_size(NativePath(a), errorA);
    const auto sizeB = std::filesystem::file_size(NativePath(b), errorB);
    if (errorA || errorB || sizeA != sizeB) return false;
    std::ifstream first(NativePath(a), std::ios::binary);
    std::ifstream second(NativePath(b), std::ios::binary);
    return first && second &&
           std::equal(std::istreambuf_iterator<char>(first), {}, std::istreambuf_iterator<char>(second), {});
}

// The files a publish adds to the folder, removed again unless it completes: a failure or a
// cancel on the way leaves no part of a web page behind.
class NewFiles {
  public:
    ~NewFiles() {
        if (keep_) return;
        for (const std::wstring& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(NativePath(path)), ignored);
        }
    }
    // Called before the file is written.
    void Note(const std::wstring& path) {
        if (!Exists(path)) paths_.push_back(path);
    }
    void Keep() { keep_ = true; }

  private:
    std::vector<std::wstring> paths_;
    bool keep_ = false;
};

// How to see the page: browsers play its movie only when a web server sends it.
std::wstring HowToView(const std::wstring& page) {
    const std::wstring folder = DisplayPath(PathName(page).GetFolder());
    std::wstring quoted = L"'";
    for (wchar_t c : folder) quoted += c == L'\'' ? std::wstring(L"'\"'\"'") : std::wstring(1, c);
    quoted += L"'";
    return L"Browsers play it only when a web server sends it: to view it here, run python3 -m http.server "
           L"--bind 127.0.0.1 --directory " +
           quoted + L" 8000 and open http://127.0.0.1:8000/" + PathName(page).GetFileName();
}

// Where each part of the page goes: the publish folder, the page's folder under it, and the
// movie's and the photos' folders (each with a trailing backslash).
struct LocalLayout {
    std::wstring root, page, movies, photos, player;
    std::wstring movieReference;  // the movie as the page names it
    std::wstring movieTarget, pageTarget, script;
};

struct Copy {
    std::wstring from, to;
    bool askToReplace = true;  // the player's files replace copies of themselves silently
    bool needed = false;       // the player's: the page cannot play without it
};

LocalLayout LayOut(const std::wstring& publishFolder, const WebPublishSettings& settings) {
    const WebFolders folders = PlainWebFolders(settings, L'\\', "PublishLocal");
    const std::wstring &webFolder = folders.page, &swfSub = folders.movies, &photoSub = folders.photos;
    LocalLayout layout;
    layout.root = publishFolder + L"\\";
    layout.page = SubFolder(layout.root, webFolder);
    layout.movies = SubFolder(layout.page, swfSub);
    layout.photos = SubFolder(layout.page, photoSub);
    layout.player = layout.page + kWebPlayerFolderName + L"\\";
    layout.movieReference = swfSub.empty() ? settings.swfFileName : swfSub + L"\\" + settings.swfFileName;
    layout.movieTarget = layout.page + layout.movieReference;
    layout.pageTarget = layout.page + settings.htmlFileName;
    layout.script = layout.page + L"AC_RunActiveContent.js";
    return layout;
}

// The show's linked files into the movie's or the photos' folder (those that cannot go are
// left out, with the reason) and the web player's files (player) into its own folder.
std::vector<Copy> PlanCopies(CTrevoltDoc& document, const LocalLayout& layout,
                             const std::vector<std::wstring>& player, std::vector<LeftOutFile>& leftOut) {
    std::vector<Copy> copies;
    for (const LinkedFile& file : CollectWebLinkedFiles(document)) {
        const std::wstring refused = CheckLinkedFile(file);
        if (!refused.empty())
            leftOut.push_back({file.path, refused});
        else
            copies.push_back({file.path, (file.kind == LinkedKind::kMovie ? layout.movies : layout.photos) +
                                             publish_detail::FileNameOf(file.path)});
    }
    for (const std::wstring& file : player) {
        const std::wstring target = layout.player + publish_detail::FileNameOf(file);
        copies.push_back({file, target, !SameContent(file, target), true});
    }
    return copies;
}

// The error text when two files would be written to one name; empty when none would.
std::wstring TargetClash(const WebPublishSettings& settings, const LocalLayout& layout,
                         const std::vector<Copy>& copies) {
    std::vector<publish_detail::PlannedFile> planned = {{layout.movieTarget, {}, L"the show's movie"}};
    if (!settings.dontPublishHtml) planned.push_back({layout.pageTarget, {}, L"the web page"});
    if (settings.publishJavaScript) planned.push_back({layout.script, {}, L"the active-content script"});
    for (const Copy& copy : copies) planned.push_back({copy.to, copy.from, {}});
    return publish_detail::FindTargetClash(planned);
}

// Asks before making the folders that do not exist yet, then makes them; false when the
// user declines or one cannot be made (said).
bool MakeMissingFolders(const LocalLayout& layout, MadeFolders& made, PublishUi& ui) {
    std::vector<std::wstring> missingFolders;
    for (const std::wstring& folder : {layout.root, layout.page == layout.root ? std::wstring() : layout.page,
                                       layout.movies == layout.page ? std::wstring() : layout.movies,
                                       layout.photos == layout.page ? std::wstring() : layout.photos})
        if (!folder.empty() && !Exists(folder) &&
            std::find(missingFolders.begin(), missingFolders.end(), folder) == missingFolders.end())
            missingFolders.push_back(folder);
    if (missingFolders.empty()) return true;
    std::wstring question = L"The folder(s)\n";
    for (const std::wstring& folder : missingFolders) question += L"\t" + DisplayPath(folder) + L"\n";
    if (!ui.AskYesNo(question + L"do not exist.\n\nCreate?")) return false;
    for (const std::wstring& folder : missingFolders) {
        std::error_code error;
        made.Make(std::filesystem::path(NativePath(folder)), error);
        if (error) {
            ui.ShowErrorText(L"Failed to create the folder " + DisplayPath(folder) + L"\n\n" +
                             Utf8ToWide(error.message()));
            return false;
        }
    }
    return true;
}

// Asks before replacing files that exist; false when the user declines.
bool ConfirmOverwrites(const WebPublishSettings& settings, const LocalLayout& layout,
                       const std::vector<Copy>& copies, PublishUi& ui) {
    std::vector<std::wstring> existing;
    std::vector<std::wstring> targets = {layout.movieTarget};
    if (!settings.dontPublishHtml) targets.push_back(layout.pageTarget);
    for (const Copy& copy : copies)
        if (copy.askToReplace) targets.push_back(copy.to);
    for (const std::wstring& target : targets)
        if (Exists(target)) existing.push_back(AbbreviateLeft(DisplayPath(target), kShownNameLength));
    return existing.empty() ||
           ui.AskYesNo(FormatOverwriteQuestion(
               L"The following files exist and will be overwritten if you continue", existing));
}

// Copies the file through a temporary renamed over the target: a copy that fails (a full
// disk) leaves neither a cut-off file nor a spoiled older one. The reason, or empty.
std::wstring CopyWhole(const std::wstring& from, const std::wstring& to) {
    try {
        CFileStream in(NativePath(from), CFileStream::modeRead);
        CFileStream out(NativePath(to), CFileStream::modeWrite);
        std::vector<char> buffer(std::size_t(1) << 16);
        while (const std::size_t n = in.Read(buffer.data(), buffer.size())) out.Write(buffer.data(), n);
        out.Commit();
        return {};
    } catch (const CFileException& e) {
        return Utf8ToWide(platform::OpenErrorText(e.m_lOsError));
    }
}

// Copies the files; one of the show's that fails is left out with the reason, one of the
// player's ends the publish (verbose_exception): a page without its player plays nothing.
void CopyFiles(const std::vector<Copy>& copies, NewFiles& added, std::vector<LeftOutFile>& leftOut,
               PublishReport& report) {
    for (const Copy& copy : copies) {
        added.Note(copy.to);
        const std::wstring failed = CopyWhole(copy.from, copy.to);
        if (failed.empty())
            report.written.push_back(copy.to);
        else if (copy.needed)
            throw verbose_exception(
                L"The web player's file " + DisplayPath(copy.to) + L" could not be written: " + failed,
                VEX_WHERE("PublishLocal"));
        else
            leftOut.push_back({copy.from, failed});
    }
}

// The page and the active-content script, after the movie.
void WritePageFiles(const WebPublishSettings& settings, const LocalLayout& layout, CTrevoltDoc& document,
                    const std::wstring& title, NewFiles& added, PublishReport& report) {
    if (!settings.dontPublishHtml) {
        added.Note(layout.pageTarget);
        WriteWebPageHtml(layout.movieReference, title, layout.pageTarget,
                         document.GetShowProperties().movie.width, document.GetShowProperties().movie.height,
                         settings.htmlBackground);
        report.written.push_back(layout.pageTarget);
        report.page = layout.pageTarget;
    }
    if (settings.publishJavaScript) {
        added.Note(layout.script);
        WriteRunActiveContentScript(layout.script);
        report.written.push_back(layout.script);
    }
}

}  // namespace

bool PublishLocal(const WebPublishSettings& given, CTrevoltDoc& document, const std::wstring& title,
                  const WebsiteDefinition& site, BuildObserver& build, PublishUi& ui, PublishReport& report) {
    report = {};
    try {
        WebPublishSettings settings = given;
        const std::wstring root = NormalizeSeparators(site.publishFolder, L'\\', false);
        if (root.empty()) {
            ui.ShowErrorText(L"The publish folder is blank");
            return false;
        }
        if (!CheckPageAndMovieNames(settings, ui)) return false;
        if (settings.swfFileName.empty() || (!settings.dontPublishHtml && settings.htmlFileName.empty()))
            throw verbose_exception(L"The web page needs a movie file name and a page file name",
                                    VEX_WHERE("PublishLocal"));
        const LocalLayout layout = LayOut(root, settings);
        const std::vector<std::wstring> player = InstalledWebPlayerFiles();
        std::vector<LeftOutFile> leftOut;
        const std::vector<Copy> copies = PlanCopies(document, layout, player, leftOut);
        if (const std::wstring clash = TargetClash(settings, layout, copies); !clash.empty()) {
            ui.ShowErrorText(clash);
            return false;
        }
        MadeFolders folders;  // declared before the new files (NewFiles): its folders go after them
        if (!MakeMissingFolders(layout, folders, ui) || !ConfirmOverwrites(settings, layout, copies, ui))
            return false;

        if (!(settings == document.GetShowProperties().web)) {
            document.GetShowProperties().web = settings;
            document.SetModifiedFlag();
        }
        {
            std::error_code error;
            folders.Make(std::filesystem::path(NativePath(layout.player)), error);
            if (error)
                throw verbose_exception(L"Failed to create the folder " + DisplayPath(layout.player) +
                                            L"\n\n" + Utf8ToWide(error.message()),
                                        VEX_WHERE("PublishLocal"));
        }
        NewFiles added;
        CopyFiles(copies, added, leftOut, report);
        for (const LeftOutFile& file : leftOut) report.missing.push_back(file.path);
        if (!leftOut.empty()) ui.ShowErrorText(LeftOutFilesText(leftOut));

        added.Note(layout.movieTarget);
        std::wstring failure;
        report.frames = CreateFlashMovie(document, layout.movieTarget, kPublishWeb, build, &failure);
        if (report.frames == 0) {
            report.error = failure;
            if (!failure.empty()) ui.SetStatusText(NotPublishedText(failure));
            return true;
        }
        report.written.push_back(layout.movieTarget);
        WritePageFiles(settings, layout, document, title, added, report);
        added.Keep();
        folders.Keep();
        report.completed = true;
        ui.SetStatusText(report.page.empty() ? L"Web page files published to " + DisplayPath(layout.page)
                                             : L"Web page published to " + DisplayPath(report.page) + L". " +
                                                   HowToView(report.page));
        if (!report.page.empty()) ui.OpenInBrowser(report.page);
        return true;
    } catch (const verbose_exception& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowError(L"Error publishing the web page", e);
    } catch (const std::exception& e) {
        report.error = Utf8ToWide(e.what());
        ui.ShowError(L"Error publishing the web page", mfc_exception(e, VEX_WHERE("PublishLocal")));
    }
    ui.SetStatusText(NotPublishedText(report.error));
    return false;
}
