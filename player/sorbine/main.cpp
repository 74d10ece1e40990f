// Sorbine: the screen-saver host. A published screen saver is this program with a show
// stored at its end; it installs itself for the user, and plays the show full screen, in a
// preview window or in XScreenSaver's window until the user comes back.
//
//   sorbine            install (asking)          sorbine -q    install without asking
//   sorbine -c         the options message       sorbine -s    full screen
//   sorbine -p N       preview in window N       sorbine -root / -window-id N   XScreenSaver
//   sorbine --help

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/shell/Shell.h"
#include "platform/swfplayer/video/CodecMessages.h"
#include "platform/ui/ApplicationStart.h"
#include "platform/ui/ToolkitWarnings.h"
#include "platform/ui/WidgetMessageBoxes.h"
#include "player/reader/PrivateFolder.h"
#include "player/reader/QuitOnSignals.h"
#include "player/reader/StoredShow.h"
#include "player/sorbine/Install.h"
#include "player/sorbine/SaverArgs.h"
#include "player/sorbine/SaverName.h"
#include "player/sorbine/SaverWindow.h"
#include "support/XScreenSaverLine.h"

namespace {

constexpr const char* kUsage =
    "usage: sorbine              install this screen saver for the user, asking first\n"
    "       sorbine -q           install it without asking\n"
    "       sorbine -c           the options message\n"
    "       sorbine -s           play the show full screen until the mouse moves or a key is pressed\n"
    "       sorbine -p WINDOW    play it in that window (a preview)\n"
    "       sorbine -root        play it in the window XScreenSaver names, or full screen\n"
    "       sorbine -window-id WINDOW\n";

// Anything but Yes, closing the box included, counts as a normal end with status 0; only a failed
// copy gives 1. quiet drops just the first-install question: a copy already at the target is asked
// about in both modes.
int Install(bool quiet, const std::string& program) {
    const std::string data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    const std::string target = sorbine::InstallTarget(sorbine::ScreenSaverFolder(data), program);
    // Only the last suffix goes, so Trip 1.2.exe is called Trip 1.2 in the questions.
    const QString title = QFileInfo(QFile::decodeName(QByteArray::fromStdString(program))).completeBaseName();
    // With an error code exists() does not throw; a target that cannot be examined counts as
    // absent and goes on as a first install.
    std::error_code unknown;
    if (std::filesystem::exists(target, unknown)) {
        if (QMessageBox::question(
                nullptr, sorbine::SaverName(),
                QStringLiteral("A screen saver named %1 is already installed.\nDo you want to replace it?")
                    .arg(title)) != QMessageBox::Yes)
            return 0;
    } else if (!quiet) {
        if (QMessageBox::question(nullptr, sorbine::SaverName(),
                                  QStringLiteral("Install the %1 screen saver now?").arg(title)) !=
            QMessageBox::Yes)
            return 0;
    }
    std::string error;
    // The whole program file is copied, the show at its end with it, so the installed saver
    // carries its own show.
    if (!sorbine::CopyProgram(program, target, error)) {
        std::fprintf(stderr, "sorbine: cannot install %s: %s\n", target.c_str(), error.c_str());
        return 1;
    }
    QString installed =
        QStringLiteral("The screen saver is installed as\n%1").arg(QFile::decodeName(QByteArray::fromStdString(target)));
    // An empty line means there is nothing to offer, and the XScreenSaver part is then left out of
    // the message.
    const std::string line = XScreenSaverProgramLine(sorbine::SaverName().toStdString(), target);
    if (!line.empty())
        installed += QStringLiteral(
                         "\n\nTo use it with XScreenSaver, add this line to the programs in "
                         "~/.xscreensaver:\n%1")
                         .arg(QString::fromStdString(line));
    QMessageBox::information(nullptr, sorbine::SaverName(), installed);
    return 0;
}

// A switch that needs a window number without one: what is wrong, then the usage.
int Refuse(const sorbine::SaverArgs& args) {
    // The temporary byte array lives until fprintf returns, so constData() stays valid for the
    // call.
    std::fprintf(stderr, "sorbine: %s\n%s", args.why.toLocal8Bit().constData(), kUsage);
    return 1;
}

}  // namespace

// The arguments are parsed twice: once raw, so that a bad window switch fails without a display,
// and once after the application object exists, since Qt takes its own options out. Installing,
// the options message and Exit return from the switch; full screen, preview and XScreenSaver's
// window go on to extract the stored show and play it. A refusal or a failure handled here gives
// status 1, a declined install 0.
int main(int argc, char** argv) {
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);  // needs no display
        return 0;
    }
    // A window switch without a window number is refused before a display is needed.
    QStringList given;
    for (int i = 1; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
    // Only a refusal is acted on here; any other mode waits for the second parse. For example /p
    // alone is refused, while /p 4660 passes.
    if (const sorbine::SaverArgs early = sorbine::ParseSaverArgs(given, std::getenv("XSCREENSAVER_WINDOW"));
        early.mode == sorbine::SaverMode::Refused) {
        return Refuse(early);
    }
    // Both calls come before the application object, so that messages from its start-up are kept
    // off too.
    KeepToolkitWarningsOff();
    swfplayer::video::KeepCodecMessagesOff();
    const auto app = MakeApplicationOrExit<QApplication>("sorbine", argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Sorbine"));
    QApplication::setApplicationDisplayName(sorbine::SaverName());
    InstallWidgetMessageBoxes();
    player::QuitOnSignals(*app);

    const sorbine::SaverArgs args =
        sorbine::ParseSaverArgs(QApplication::arguments().mid(1), std::getenv("XSCREENSAVER_WINDOW"));
    const std::string program = shell::ProgramFilePath();
    switch (args.mode) {
        case sorbine::SaverMode::InstallAsking:
        case sorbine::SaverMode::InstallQuiet:
            return Install(args.mode == sorbine::SaverMode::InstallQuiet, program);
        case sorbine::SaverMode::Configure:
            QMessageBox::warning(nullptr, sorbine::SaverName(),
                                 QStringLiteral("This Screen Saver has no options that you can set."));
            return 0;
        // A switch the parser does not know, such as -x, ends quietly with success.
        case sorbine::SaverMode::Exit:
            return 0;
        case sorbine::SaverMode::Refused:
            return Refuse(args);
        default:
            break;
    }

    // What a killed saver left behind goes now.
    player::RemoveStalePrivateFolders("sorbine");
    // Declared outside the playing block, so that the extracted movie outlives the window that
    // plays it.
    std::optional<player::ExtractedShow> show;
    try {
        show = player::ExtractStoredShow(program, "sorbine");
    } catch (const win32_exception&) {
        QMessageBox::warning(nullptr, sorbine::SaverName(),
                             QStringLiteral("Failed to create temporary folder"));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorbine: the stored show cannot be read: %s\n", e.what());
        return 1;
    }
    if (!show) return 0;  // the plain host carries no show

    int status = 0;
    {
        // Preview and XScreenSaver's window both become Embedded, as both play inside another
        // program's window.
        const bool fullScreen = args.mode == sorbine::SaverMode::FullScreen;
        sorbine::SaverWindow window(
            fullScreen ? sorbine::SaverWindow::Kind::FullScreen : sorbine::SaverWindow::Kind::Embedded,
            show->Movie(), sorbine::SaverName());
        // The player gets the address of the shared quit flag, not its value, and gets it before
        // Start, so that a quit asked for while the movie is starting can already be seen.
        window.Movie().GetPlayer().SetStopFlag(&player::QuitRequested());
        // A failed start returns before exec(), as no saver window would be there to end the event
        // loop.
        switch (window.Start(args.window)) {
            case sorbine::SaverWindow::Started::Yes:
                break;
            case sorbine::SaverWindow::Started::MovieUnplayable:
                std::fprintf(stderr, "sorbine: the stored movie cannot be played\n");
                return 1;
            case sorbine::SaverWindow::Started::NoSuchWindow:
                // The number is given in both forms the switches accept: 4660 is printed as 4660
                // (0x1234).
                std::fprintf(stderr, "sorbine: there is no window %llu (0x%llx) on this display to play in\n",
                             static_cast<unsigned long long>(args.window),
                             static_cast<unsigned long long>(args.window));
                return 1;
        }
        status = QApplication::exec();
    }
    return status;
}
