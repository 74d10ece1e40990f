// Halvex: plays the show stored at the end of its own file (extracted into a private
// temporary folder that goes when the player ends) or the movie named on the command line.
//
//   halvex [MOVIE.swf]
//   halvex --install-association    makes Halvex the user's program for .swf files
//   halvex --help

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <optional>

#include "controls/Profile.h"
#include "controls/playpanel/FlashPlayerCheck.h"
#include "platform/shell/FileAssociation.h"
#include "platform/shell/Shell.h"
#include "platform/swfplayer/video/CodecMessages.h"
#include "platform/ui/ApplicationStart.h"
#include "platform/ui/ToolkitWarnings.h"
#include "platform/ui/WidgetMessageBoxes.h"
#include "player/halvex/HalvexWindow.h"
#include "player/reader/PrivateFolder.h"
#include "player/reader/QuitOnSignals.h"
#include "player/reader/StoredShow.h"
#include "platform/resources/ProgramResources.h"

namespace {

constexpr const char* kUsage =
    "usage: halvex [MOVIE.swf]              play the show stored in this program, or the movie\n"
    "       halvex --install-association    make Halvex the user's program for .swf files\n";

// Halvex as the user's program for Flash movies.
const shell::FileAssociation kSwfAssociation{"quorvane-halvex.desktop", "Halvex",
                                             "Plays Flash movies and slide shows",
                                             "application/x-shockwave-flash", "", ""};

int InstallAssociation(const std::string& program) {
    std::string entry, error;
    if (!shell::InstallFileAssociation(kSwfAssociation, program, entry, error)) {
        std::fprintf(stderr, "halvex: %s\n", error.c_str());
        return 1;
    }
    std::printf("Halvex now opens .swf files (%s).\n", entry.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Neither needs a display.
    const char* first = argc > 1 ? argv[1] : "";
    if (!std::strcmp(first, "--help") || !std::strcmp(first, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!std::strcmp(first, "--install-association")) return InstallAssociation(shell::ProgramFilePath());

    KeepToolkitWarningsOff();
    swfplayer::video::KeepCodecMessagesOff();
    const auto app = MakeApplicationOrExit<QApplication>("halvex", argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Halvex"));
    // The player's icon is the window's, and the window-menu button's, unless a show stores its own.
    QApplication::setWindowIcon(QIcon(resources::ResourcePath(L"icon", 146)));
    InstallWidgetMessageBoxes();
    player::QuitOnSignals(*app);

    const std::string program = shell::ProgramFilePath();

    // What a killed player left behind goes now.
    player::RemoveStalePrivateFolders("halvex");

    // The player's settings (the version note switched off) live under the company's key.
    SetRegistryKey(L"Quorvane", L"Halvex");
    if (!CheckFlashPlayer(kHalvexMinimumFlashVersion)) return 1;

    halvex::ShowSettings settings;
    settings.stopFlag = &player::QuitRequested();
    std::optional<player::ExtractedShow> show;
    try {
        show = player::ExtractStoredShow(program, "halvex");
    } catch (const player::StoredShowError& e) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Halvex"),
            QStringLiteral("The show stored in this program cannot be played.\n%1").arg(e.what()));
        return 1;
    } catch (const win32_exception&) {
        QMessageBox::warning(nullptr, QStringLiteral("Halvex"),
                             QStringLiteral("Failed to create temporary folder"));
    } catch (const std::exception& e) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Halvex"),
            QStringLiteral("The show stored in this program cannot be read.\n%1").arg(e.what()));
        return 1;
    }
    if (show) {
        settings.selfPlaying = true;
        settings.flags = show->flags;
        settings.moviePath = show->Movie();
        settings.iconPath = show->Icon();
        settings.programPath = program;
    } else if (argc > 1) {
        // The name's own bytes (Qt has taken its options out): Qt's text would lose a name
        // that is not UTF-8.
        settings.moviePath = argv[1];
    }

    int status = 0;
    {
        halvex::HalvexWindow window(settings);
        window.show();
        status = QApplication::exec();
    }
    return status;  // the extracted show goes with `show`
}
