// trevolt-build: the program's way to publish a movie file without a window.

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/trevolt-build/BuildOptions.h"
#include "app/trevolt-build/ShowInputs.h"
#include "app/trevolt-build/TerminalObserver.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/LargeAllocations.h"
#include "resources/PrivateFonts.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

// Parses the options, opens the inputs, applies the options, builds the movie and then reports.
// Stdout carries only the JSON report, or the usage for --help, and everything else goes to
// stderr, so a calling program can parse the output.
int main(int argc, char** argv) {
    MapLargeAllocations();
    BuildOptions options;
    try {
        options = ParseBuildOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "trevolt-build: %s\n%s", e.what(), kBuildUsage);
        return 1;
    }
    // Answered before any Qt object is made, so help works without a platform or fonts.
    if (options.help) {
        std::fputs(kBuildUsage, stdout);
        return 0;
    }
    // Outlines of glyphs (object backgrounds, text) come from QtGui's fonts, and backgrounds
    // use the program's symbol font.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietToolkitNoise();
    QGuiApplication application(argc, argv);
    // The program's symbol font for the run, its file removed at exit.
    const resources::ResourceFontScope symbolFont;
    // A font that could not be set up is reported, but the build goes on.
    if (!symbolFont.Error().empty()) std::fprintf(stderr, "trevolt-build: %s\n", symbolFont.Error().c_str());
    RegisterSlidePictureReaders();
    // Made before the inputs are opened, as it installs the signal handlers. Ctrl-C while a show
    // is being read therefore only sets the flag, which is acted on once the build has begun.
    TerminalObserver observer;
    std::vector<TerminalObserver::Failure> inputFailures;
    CTrevoltDoc document;
    MadeFolders madeFolders;  // taken away again unless the movie is written
    try {
        OpenShowInputs(document, options.inputs, inputFailures);
        if (document.GetSlideCount() == 0)
            throw verbose_exception(L"The show holds no slides", VEX_WHERE("trevolt-build"));
        ApplyBuildOptions(options, document, inputFailures);
        const std::string folder = MakeOutputFolder(options.output, madeFolders);
        if (!folder.empty()) throw std::runtime_error(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevolt-build: %s\n", e.what());
        // No JSON is printed on this way out, so the files that failed are listed here; when every
        // picture failed, they explain why the show has no slides.
        for (const auto& f : inputFailures)
            std::fprintf(stderr, "  %s: %s\n", WideToUtf8(f.path).c_str(), WideToUtf8(f.message).c_str());
        return 1;
    }

    const std::uint32_t frames = CreateFlashMovie(document, options.output, options.mode, observer);
    // Looked at before the frame count, because Ctrl-C can come too late for the build to stop.
    // The frames are then not 0 and the movie is on disk, so it is removed to make the message
    // below true.
    if (TerminalObserver::Interrupted()) {
        if (frames != 0) {
            std::error_code ignored;
            std::filesystem::remove(NativePath(options.output), ignored);
        }
        std::fprintf(stderr, "trevolt-build: cancelled, nothing written\n");
        return 130;
    }
    if (frames == 0) {
        if (!observer.failedBuild) std::fprintf(stderr, "trevolt-build: nothing written\n");
        return 1;
    }
    madeFolders.Keep();
    if (options.save) {
        try {
            // Saves the document as ApplyBuildOptions left it, so building the saved show needs
            // none of the options again.
            SaveBuiltShow(document, *options.save);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trevolt-build: the show could not be saved: %s\n", e.what());
            return 1;
        }
    }

    const QJsonObject report = MovieSummary(document, frames, observer, inputFailures);
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    // The list holds input and build failures alike: two pictures of which one is missing give a
    // movie and status 3.
    return report["failed"].toArray().isEmpty() ? 0 : 3;
}
