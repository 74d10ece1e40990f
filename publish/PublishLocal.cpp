// Publishing a web page into a folder on this computer or the local network.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "publish/PublishCommon.h"
#include "publish/WebNames.h"
#include "publish/WebPage.h"
#include "publish/WebPlayer.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/TextUtils.h"

using publish_detail::CheckPlainFolder;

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
        const std::wstring webFolder = NormalizeSeparators(settings.folder, L'\\', true);
        const std::wstring swfSub = NormalizeSeparators(settings.swfSubFolder, L'\\', true);
        const std::wstring photoSub = NormalizeSeparators(settings.photoSubFolder, L'\\', true);
        for (const std::wstring* folder : {&webFolder, &swfSub, &photoSub})
            CheckPlainFolder(*folder, "PublishLocal");
        const std::vector<std::wstring> player = InstalledWebPlayerFiles();

        const std::wstring r = root + L"\\";
        const std::wstring p = SubFolder(r, webFolder);
        const std::wstring swfFolder = SubFolder(p, swfSub);
        const std::wstring photoFolder = SubFolder(p, photoSub);

        const std::wstring movieReference =
            swfSub.empty() ? settings.swfFileName : swfSub + L"\\" + settings.swfFileName;
        const std::wstring movieTarget = p + movieReference;
        const std::wstring pageTarget = p + settings.htmlFileName;
        struct Copy {
            std::wstring from, to;
            bool askToReplace = true;  // the player's files replace copies of themselves silently
        };
        std::vector<Copy> copies;
        std::vector<LeftOutFile> leftOut;
        for (const LinkedFile& file : CollectWebLinkedFiles(document)) {
            const std::wstring refused = CheckLinkedFile(file);
            if (!refused.empty())
                leftOut.push_back({file.path, refused});
            else
                copies.push_back({file.path, (file.kind == LinkedKind::kMovie ? swfFolder : photoFolder) +
                                                 publish_detail::FileNameOf(file.path)});
        }
        const std::wstring playerFolder = p + kWebPlayerFolderName + L"\\";
        for (const std::wstring& file : player) {
            const std::wstring target = playerFolder + publish_detail::FileNameOf(file);
            copies.push_back({file, target, !SameContent(file, target)});
        }

        std::vector<publish_detail::PlannedFile> planned = {{movieTarget, {}, L"the show's movie"}};
        if (!settings.dontPublishHtml) planned.push_back({pageTarget, {}, L"the web page"});
        if (settings.publishJavaScript)
            planned.push_back({p + L"AC_RunActiveContent.js", {}, L"the active-content script"});
        for (const Copy& copy : copies) planned.push_back({copy.to, copy.from, {}});
        if (const std::wstring clash = publish_detail::FindTargetClash(planned); !clash.empty()) {
            ui.ShowErrorText(clash);
            return false;
        }

        std::vector<std::wstring> missingFolders;
        for (const std::wstring& folder :
             {r, webFolder.empty() ? std::wstring() : p, swfSub.empty() ? std::wstring() : swfFolder,
              photoSub.empty() ? std::wstring() : photoFolder})
            if (!folder.empty() && !Exists(folder) &&
                std::find(missingFolders.begin(), missingFolders.end(), folder) == missingFolders.end())
                missingFolders.push_back(folder);
        if (!missingFolders.empty()) {
            std::wstring question = L"The folder(s)\n";
            for (const std::wstring& folder : missingFolders) question += L"\t" + DisplayPath(folder) + L"\n";
            if (!ui.AskYesNo(question + L"do not exist.\n\nCreate?")) return false;
            for (const std::wstring& folder : missingFolders) {
                std::error_code error;
                std::filesystem::create_directories(std::filesystem::path(NativePath(folder)), error);
                if (error) {
                    ui.ShowErrorText(L"Failed to create the folder " + DisplayPath(folder) + L"\n\n" +
                                     Utf8ToWide(error.message()));
                    return false;
                }
            }
        }

        std::vector<std::wstring> existing;
        std::vector<std::wstring> targets = {movieTarget};
        if (!settings.dontPublishHtml) targets.push_back(pageTarget);
        for (const Copy& copy : copies)
            if (copy.askToReplace) targets.push_back(copy.to);
        for (const std::wstring& target : targets)
            if (Exists(target)) existing.push_back(AbbreviateLeft(DisplayPath(target), kShownNameLength));
        if (!existing.empty() &&
            !ui.AskYesNo(FormatOverwriteQuestion(
                L"The following files exist and will be overwritten if you continue", existing)))
            return false;

        if (!(settings == document.GetShowProperties().web)) {
            document.GetShowProperties().web = settings;
            document.SetModifiedFlag();
        }
        {
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(NativePath(playerFolder)), error);
            if (error)
                throw verbose_exception(L"Failed to create the folder " + DisplayPath(playerFolder) + L"\n\n" +
                                            Utf8ToWide(error.message()),
                                        VEX_WHERE("PublishLocal"));
        }
        NewFiles added;
        for (const Copy& copy : copies) {
            added.Note(copy.to);
            std::error_code error;
            std::filesystem::copy_file(std::filesystem::path(NativePath(copy.from)),
                                       std::filesystem::path(NativePath(copy.to)),
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                leftOut.push_back({copy.from, Utf8ToWide(error.message())});
            else
                report.written.push_back(copy.to);
        }
        for (const LeftOutFile& file : leftOut) report.missing.push_back(file.path);
        if (!leftOut.empty()) ui.ShowErrorText(LeftOutFilesText(leftOut));

        added.Note(movieTarget);
        report.frames = CreateFlashMovie(document, movieTarget, kPublishWeb, build);
        if (report.frames == 0) return true;
        report.written.push_back(movieTarget);
        if (!settings.dontPublishHtml) {
            added.Note(pageTarget);
            WriteWebPageHtml(movieReference, title, pageTarget, document.GetShowProperties().movie.width,
                             document.GetShowProperties().movie.height, settings.htmlBackground);
            report.written.push_back(pageTarget);
            report.page = pageTarget;
        }
        if (settings.publishJavaScript) {
            const std::wstring script = p + L"AC_RunActiveContent.js";
            added.Note(script);
            WriteRunActiveContentScript(script);
            report.written.push_back(script);
        }
        added.Keep();
        report.completed = true;
        ui.SetStatusText(report.page.empty() ? L"Web page files published to " + DisplayPath(p)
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
    return false;
}
