// trevolt-publish: the program's ways to publish a show without a window. The web page
// goes into a folder or to a web site by FTP; test-site checks a web site; flash, exe, scr
// and cd write the movie, a self-playing show, a screen saver or an auto-playing CD folder.
// Further kinds of publishing join as commands of their own.

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "app/ProgramState.h"
#include "app/BuildNumber.h"
#include "app/trevolt-build/ShowInputs.h"
#include "app/trevolt-build/TerminalObserver.h"
#include "app/trevolt-publish/PublishOptions.h"
#include "app/trevolt-publish/TerminalPublishUi.h"
#include "app/trevolt-publish/VideoCommand.h"
#include "controls/Profile.h"
#include "controls/StringTable.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/LargeAllocations.h"
#include "publish/AutoPlayCd.h"
#include "publish/PublishWeb.h"
#include "publish/ScreenSaver.h"
#include "publish/SelfPlaying.h"
#include "publish/WebNames.h"
#include "publish/WebsiteTools.h"
#include "resources/PrivateFonts.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

QJsonArray Names(const std::vector<std::wstring>& names) {
    QJsonArray array;
    for (const std::wstring& name : names) array.append(Q(name));
    return array;
}

// Object backgrounds are drawn from the program's symbol font: it is there for the run and
// its file goes at exit.
void WarnWithoutSymbolFont(const resources::ResourceFontScope& font) {
    // A font that could not be set up is only reported; the run goes on without it.
    if (!font.Error().empty()) std::fprintf(stderr, "trevolt-publish: %s\n", font.Error().c_str());
}

// A web site defined in the program's settings.
WebsiteDefinition DefinedSite(const std::wstring& name) {
    // The key is set before the options are loaded because it says where the program's settings
    // are found.
    SetRegistryKey(L"Quorvane", LoadResourceString(IDS_PROGRAM_TITLE));
    TrevoltData data;
    LoadProgramOptions(data, GetProgramBuild());
    std::size_t position = 0;
    // position holds an index into webSites only when FindWebsite returns true. An unknown name
    // throws, and main reports it together with the usage.
    if (!FindWebsite(data.webSites, name, position))
        throw std::invalid_argument("The website " + WideToUtf8(name) +
                                    " was not in the list of defined websites!");
    return data.webSites[position];
}

// A defined site wins over --url, and without either the -o folder becomes a local site. www is
// read without a check, so it must be set whenever url is.
WebsiteDefinition ChosenSite(const PublishOptions& options) {
    if (options.site) return DefinedSite(*options.site);
    if (options.url) return SiteFromAddresses(*options.url, *options.www);
    WebsiteDefinition local;
    local.name = L"folder";
    // Made absolute so that the definition does not depend on the current folder.
    local.publishFolder = FromNativePath(std::filesystem::absolute(NativePath(options.folder)).string());
    return local;
}

// The test's transcript is the result of this command, so it goes to stdout, while questions and
// errors go to stderr through ui. Carriage returns are dropped for the terminal, and each piece is
// flushed so that it shows while the test is still running.
int TestSite(const WebsiteDefinition& site) {
    TerminalPublishUi ui(false);
    const TestOutput output{[](const std::wstring& text) {
                                std::string utf8 = WideToUtf8(text);
                                std::erase(utf8, '\r');
                                std::fputs(utf8.c_str(), stdout);
                                std::fflush(stdout);
                            },
                            [] {}};
    const bool ok = TestWebsite(site, output, ui);
    std::fputs("\n", stdout);
    return ok ? 0 : 1;
}

// The show of the command line with its options applied; false (reported) when there is none.
bool OpenShow(const PublishOptions& options, CTrevoltDoc& document,
              std::vector<TerminalObserver::Failure>& inputFailures) {
    // The picture readers are registered before the inputs are opened, because a show may be made
    // of plain pictures.
    RegisterSlidePictureReaders();
    try {
        OpenShowInputs(document, options.show.inputs, inputFailures);
        if (document.GetSlideCount() == 0)
            throw verbose_exception(L"The show holds no slides", VEX_WHERE("trevolt-publish"));
        ApplyBuildOptions(options.show, document, inputFailures);
        // A document without a path has no file to take a title from. The check sits inside the
        // try so that it is reported like any other failure to open.
        if (options.command == "web" && document.GetPathName().empty() && !options.title)
            throw std::invalid_argument("a show made of pictures needs --title");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevolt-publish: %s\n", e.what());
        // Names the inputs that had already failed, below the error that ended the opening.
        for (const auto& f : inputFailures)
            std::fprintf(stderr, "  %s: %s\n", WideToUtf8(f.path).c_str(), WideToUtf8(f.message).c_str());
        return false;
    }
    return true;
}

// A path of the command line in the program's form, made absolute.
std::wstring ProgramPath(const std::wstring& given) {
    // Relative paths start from the current folder, and "." and ".." are resolved in the text
    // alone, without looking at the disk. From /home/u, "../out/./show.exe" becomes
    // /home/out/show.exe.
    return FromNativePath(std::filesystem::absolute(NativePath(given)).lexically_normal().string());
}

// The terminal's answers for publishing into files: as TerminalPublishUi's, and nothing is
// played or installed.
class FilePublishUi : public TerminalPublishUi {
  public:
    FilePublishUi() : TerminalPublishUi(false) {}
    void OfferToPlay(const std::wstring&) override {}
};

// Carries out flash, exe, scr and cd: opens the show, checks the options, writes the output and
// prints the JSON summary. Each return before Keep() lets madeFolders take away the folders it
// made. The result is the exit status: 0 written, 3 written with failed files, 1 not written, 130
// cancelled.
int PublishFile(const PublishOptions& options) {
    TerminalObserver observer;
    std::vector<TerminalObserver::Failure> inputFailures;
    CTrevoltDoc document;
    if (!OpenShow(options, document, inputFailures)) return 1;
    const std::wstring output = ProgramPath(options.folder);
    MadeFolders madeFolders;  // taken away again unless the files are written
    // For the other commands output is a file, whose folder must exist before writing. For cd
    // output is itself the folder, and it is made further down, once the options have passed their
    // checks.
    if (options.command != "cd") {
        const std::string folder = MakeOutputFolder(output, madeFolders);
        if (!folder.empty()) {
            std::fprintf(stderr, "trevolt-publish: %s\n", folder.c_str());
            return 1;
        }
    }
    SelfPlayingOptions selfPlaying;
    selfPlaying.fullScreen = options.fullScreen;
    selfPlaying.closeAtEnd = options.closeAtEnd;
    // The presence of --icon turns the custom icon on; the path is filled in only then.
    selfPlaying.customIcon = options.icon.has_value();
    if (options.icon) selfPlaying.iconPath = ProgramPath(*options.icon);
    for (const std::wstring& file : options.additionalFiles) {
        std::error_code error;
        // The error_code overload does not throw, so a path that cannot be examined is reported as
        // not a file, just like a folder.
        if (!std::filesystem::is_regular_file(NativePath(file), error)) {
            std::fprintf(stderr, "trevolt-publish: --add %s: not a file\n", WideToUtf8(file).c_str());
            return 1;
        }
        selfPlaying.AddFiles({ProgramPath(file)});
    }
    ScreenSaverOptions screenSaver;
    screenSaver.name = options.name.value_or(L"");
    screenSaver.install = false;
    // Only scr is checked by the screen saver's rules. flash, exe and cd go through the
    // self-playing options, although PublishFlashFile is not given them. An empty text means
    // nothing was refused.
    const std::wstring refused = options.command == "scr" ? screenSaver.Check() : selfPlaying.Check();
    if (!refused.empty()) {
        std::fprintf(stderr, "trevolt-publish: %s\n", WideToUtf8(refused).c_str());
        return 1;
    }

    FilePublishUi ui;
    std::uint32_t frames = 0;
    // Starts as failed, so only a publisher that reports kWritten leads to the summary.
    PublishOutcome outcome = PublishOutcome::kFailed;
    std::vector<std::wstring> written = {output};
    if (options.command == "flash") {
        outcome = PublishFlashFile(document, output, observer, ui, &frames);
    } else if (options.command == "exe") {
        outcome = PublishSelfPlayingShow(document, selfPlaying, output, observer, ui, &frames);
    } else if (options.command == "scr") {
        outcome = PublishScreenSaver(document, screenSaver, output, observer, ui, &frames);
    } else {
        std::error_code error;
        // Made through madeFolders and not directly, so that a CD folder created here goes again
        // if a later step fails.
        madeFolders.Make(NativePath(output), error);
        if (error) {
            std::fprintf(stderr, "trevolt-publish: the folder %s cannot be made: %s\n",
                         NativePath(output).c_str(), error.message().c_str());
            return 1;
        }
        if (!PrepareAutoPlayCdFolder(output, ui)) return 1;
        outcome = WriteAutoPlayCd(document, selfPlaying, output, observer, ui, &frames);
        // The summary of a CD names the three fixed files inside the folder in place of the folder
        // itself.
        written.clear();
        for (const wchar_t* name : {kCdProgramName, kCdIconName, kAutoRunName})
            written.push_back(output + L"\\" + name);
    }
    // Looked at before the outcome, so that a cancelled run ends with 130 and not with the general
    // 1.
    if (TerminalObserver::Interrupted()) {
        std::fprintf(stderr, "trevolt-publish: cancelled, nothing written\n");
        return 130;
    }
    if (outcome != PublishOutcome::kWritten) {
        // With failedBuild set this line stays out, and only the exit status follows.
        if (!observer.failedBuild) std::fprintf(stderr, "trevolt-publish: nothing written\n");
        return 1;
    }
    madeFolders.Keep();
    QJsonObject summary = MovieSummary(document, frames, observer, inputFailures);
    QJsonArray files;
    for (const std::wstring& path : written) files.append(Q(DisplayPath(path)));
    summary["written"] = files;
    std::fputs(QJsonDocument(summary).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    // Reads back the failed list that MovieSummary put into the summary, so the exit status and
    // the printed JSON agree.
    return summary["failed"].toArray().isEmpty() ? 0 : 3;
}

int PublishWebPage(const PublishOptions& options, const WebsiteDefinition& site) {
    TerminalObserver observer;
    std::vector<TerminalObserver::Failure> inputFailures;
    CTrevoltDoc document;
    if (!OpenShow(options, document, inputFailures)) return 1;
    const std::wstring title = options.title ? *options.title : GetDocumentTitle(document);
    // A reference into the document, so file names filled in below are also part of what
    // SaveBuiltShow writes later.
    WebPublishSettings& web = document.GetShowProperties().web;
    // Names already stored in the show are kept. Only empty ones are derived from the title:
    // "Summer" hands "Summer.htm" and "Summer.swf" to MakeWebName.
    if (web.htmlFileName.empty()) web.htmlFileName = MakeWebName(title + L".htm");
    if (web.swfFileName.empty()) web.swfFileName = MakeWebName(title + L".swf");

    TerminalPublishUi ui(options.keepObsolete);
    PublishReport report;
    if (site.ftp)
        PublishToWeb(site, web, document, title, observer, ui, report);
    else
        PublishLocal(web, document, title, site, observer, ui, report);
    if (TerminalObserver::Interrupted()) {
        std::fprintf(stderr, "trevolt-publish: cancelled\n");
        return 130;
    }
    if (!report.completed) {
        std::fprintf(stderr, "trevolt-publish: not published\n");
        return 1;
    }
    // The show is saved only after a completed publish. If saving fails, the page is already
    // published, but the run ends with 1 and prints no summary.
    if (options.show.save) {
        try {
            SaveBuiltShow(document, *options.show.save);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trevolt-publish: the show could not be saved: %s\n", e.what());
            return 1;
        }
    }

    QJsonObject summary = MovieSummary(document, report.frames, observer, inputFailures);
    const bool failures = !summary["failed"].toArray().isEmpty();
    summary["page"] = Q(report.page);
    std::vector<std::wstring> missing;
    for (const std::wstring& path : report.missing) missing.push_back(DisplayPath(path));
    summary["missing"] = Names(missing);
    // An upload reports names as the publisher gave them, along with what happened to files
    // already on the server. A local publish reports paths, which go through DisplayPath, and the
    // page entry set above is replaced in the same form.
    if (site.ftp) {
        summary["uploaded"] = Names(report.written);
        summary["unchanged"] = Names(report.unchanged);
        summary["deleted"] = Names(report.deleted);
        summary["kept"] = Names(report.kept);
        summary["refused"] = Names(report.refused);
    } else {
        std::vector<std::wstring> written;
        for (const std::wstring& path : report.written) written.push_back(DisplayPath(path));
        summary["written"] = Names(written);
        summary["page"] = Q(DisplayPath(report.page));
    }
    std::fputs(QJsonDocument(summary).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    // Missing files count like failed ones: either gives 3 though the page was published.
    return !failures && report.missing.empty() ? 0 : 3;
}

}  // namespace

// Parses the arguments and settles the site before the application object exists, so help and
// wrong options end without starting Qt's GUI. The video command is split off first; the others
// share one parser and the table of commands at the end.
int main(int argc, char** argv) {
    MapLargeAllocations();
    QuietToolkitNoise();
    // The video command has options of its own.
    if (argc > 1 && std::string(argv[1]) == "video") {
        VideoCommandOptions video;
        try {
            // argc is at least 2 here, so argv + 2 is at most the end of the arguments and the
            // list may be empty.
            video = ParseVideoOptions(std::vector<std::string>(argv + 2, argv + argc));
            if (video.help) {
                std::fputs(kVideoUsage, stdout);
                return 0;
            }
            // Qt reads this variable when QGuiApplication is constructed, so it must be set before
            // that. A platform the user has chosen is left alone.
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            InitAppPaths();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trevolt-publish: %s\n%s", e.what(), kVideoUsage);
            return 1;
        }
        QGuiApplication application(argc, argv);
        // Declared after the application, so it is destroyed first and the font is released while
        // the application still exists.
        const resources::ResourceFontScope symbolFont;
        WarnWithoutSymbolFont(symbolFont);
        return RunVideoCommand(video);
    }
    PublishOptions options;
    // Declared outside the try because the commands below capture both by reference. For a file
    // publish the site keeps its default value and is not read.
    WebsiteDefinition site;
    try {
        options = ParsePublishOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(kPublishUsage, stdout);
            return 0;
        }
        // Glyph outlines of text come from QtGui: an application object, without a display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        InitAppPaths();
        if (!IsFilePublish(options.command)) {
            site = ChosenSite(options);
            // A defined site can be of either kind, so the command has to fit: web needs a folder,
            // while ftp and test-site need an FTP site. A misfit ends with the usage before any
            // show is opened.
            if (options.command == "web" && site.ftp)
                throw std::invalid_argument("that site is published with ftp");
            if (options.command != "web" && !site.ftp)
                throw std::invalid_argument("that site is a folder: use web");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevolt-publish: %s\n%s", e.what(), kPublishUsage);
        return 1;
    }
    // A file that outgrows the size limit fails to be written (and is cleaned up) instead of
    // ending the program with its temporary files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QGuiApplication application(argc, argv);
    const resources::ResourceFontScope symbolFont;
    WarnWithoutSymbolFont(symbolFont);
    // One entry per kind of publishing; the others join here.
    const std::map<std::string, std::function<int()>> commands = {
        {"web", [&] { return PublishWebPage(options, site); }},
        {"ftp", [&] { return PublishWebPage(options, site); }},
        {"test-site", [&] { return TestSite(site); }},
        {"flash", [&] { return PublishFile(options); }},
        {"exe", [&] { return PublishFile(options); }},
        {"scr", [&] { return PublishFile(options); }},
        {"cd", [&] { return PublishFile(options); }},
    };
    // at() throws for a name that is not in the table, and this line is outside the try, so each
    // command the parser accepts needs an entry above.
    return commands.at(options.command)();
}
