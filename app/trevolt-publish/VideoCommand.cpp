/*
 * Turns the arguments after "video" into settings, opens the show they name and exports it as an
 * AVI or a Windows Media file. ParseVideoOptions takes out the video's own options and leaves the
 * rest to trevolt-build's parser. RunVideoCommand then settles the codec or profile, loads the
 * show, makes the output folder, exports and prints a JSON summary on stdout. The output's
 * extension decides early which of the two formats applies, and the later steps branch on it.
 * Messages go to stderr, and one observer collects progress and failures throughout.
 */
#include "app/trevolt-publish/VideoCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/trevolt-build/ShowInputs.h"
#include "app/trevolt-build/TerminalObserver.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/video/AviExport.h"
#include "publish/video/VideoExport.h"
#include "publish/video/VideoOptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

// Uncompressed frames fill hundreds of megabytes a minute: on the command line an AVI is
// compressed unless asked otherwise.
const wchar_t* const kDefaultAviCodec = L"MJPG";

const char* const kVideoUsage =
    "Usage: trevolt-publish video SHOW [SHOW OPTIONS] -o OUT.wmv [--profile NAME|FILE.prx] [--tv-safe]\n"
    "       trevolt-publish video SHOW [SHOW OPTIONS] -o OUT.avi [--codec NAME] [--size WxH] [--fps N] "
    "[--tv-safe]\n"
    "  --profile NAME        a Windows Media profile (default: the first offered)\n"
    "  --codec NAME          an AVI compressor by name or code (default: Motion JPEG; Uncompressed\n"
    "                        for frames as they are)\n"
    "  --size WxH            an AVI frame size the compressor takes (default 640x480)\n"
    "  --fps N               AVI frames a second, 5 to 30 (default 30)\n"
    "  --tv-safe             the show a tenth smaller, centred on black\n"
    "SHOW OPTIONS are trevolt-build's (--seconds, --transition, --sound, --no-loop ...) except\n"
    "--size and --fps, which are the video's here.\n"
    "Progress on stderr, one step a frame; Ctrl-C cancels and leaves no file.\n"
    "Prints the video's format, size and failed files as JSON.\n"
    "Exit status: 0 written, 3 written with failed files, 1 not written, 130 cancelled.\n";

namespace {

// The fourth conversion is there to catch trailing text, so exactly three must succeed. "640x480"
// gives 3 and passes, "640x480p" gives 4 and "640" gives 1, and both are refused. Zero and
// negative sides are refused too.
std::pair<int, int> ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w <= 0 ||
        h <= 0)
        throw std::invalid_argument("--size takes WIDTHxHEIGHT: " + text);
    return {w, h};
}

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Progress and messages on the terminal; the position pane is left out (one line every
// third frame would bury the bar).
class VideoTerminalObserver : public TerminalObserver {
  public:
    void SetStatusText(int pane, const std::wstring& text) override {
        if (pane == 2 || text.empty()) return;
        TerminalObserver::SetStatusText(pane, text);
    }
    // Keeps the step count for RunVideoCommand, which reports it as movieFrames. A later call
    // replaces the earlier count.
    void BeginProgress(unsigned steps) override {
        lastSteps = steps;
        TerminalObserver::BeginProgress(steps);
    }
    unsigned lastSteps = 0;
};

std::wstring ListProfiles(const std::vector<WMProfileDescription>& list) {
    std::wstring text;
    for (const auto& d : list) text += L"  " + d.name + L" (" + d.video + L"; " + d.audio + L")\n";
    return text;
}

// Gives each compressor one line in the form "  NAME [CODE]: 640x480 320x240", for the messages
// that refuse a codec or a size.
std::wstring ListCompressors() {
    std::wstring text;
    for (const auto& c : VideoCompressors()) {
        text += L"  " + c.name + L" [" + FourCCText(c.handler) + L"]:";
        for (const auto& s : c.sizes)
            text += L" " + std::to_wstring(s.width) + L"x" + std::to_wstring(s.height);
        text += L"\n";
    }
    return text;
}

}  // namespace

// Arguments not recognised here, values of show options included, are collected in their order for
// ParseBuildOptions. Help returns at once, before the output is checked, so a caller must look at
// help before using anything else.
VideoCommandOptions ParseVideoOptions(const std::vector<std::string>& args) {
    VideoCommandOptions options;
    std::vector<std::string> showArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value so that the loop does not read it as an option. The reference a
        // still names the option itself, which is what the message needs.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " needs a value");
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            options.help = true;
            return options;
        } else if (a == "-o" || a == "--output") {
            options.output = FromNativePath(value());
        } else if (a == "--profile") {
            options.profile = Utf8ToWide(value());
        } else if (a == "--codec") {
            options.codec = Utf8ToWide(value());
        } else if (a == "--size") {
            options.size = ParseSize(value());
        } else if (a == "--fps") {
            const std::string text = value();
            char* end = nullptr;
            const long fps = std::strtol(text.c_str(), &end, 10);
            // *end is nonzero when text follows the digits, so "25fps" and "25.5" are refused. The
            // range is checked on the long, before it is narrowed to int.
            if (text.empty() || *end || fps < 5 || fps > 30)
                throw std::invalid_argument("--fps takes a whole number from 5 to 30: " + text);
            options.fps = int(fps);
        } else if (a == "--tv-safe") {
            options.tvSafe = true;
        } else if (a == "--mode") {
            // Refused by name here, since it would otherwise be passed on with the show options.
            throw std::invalid_argument("--mode: a video is built from a video movie");
        } else {
            showArgs.push_back(a);
        }
    }
    if (options.output.empty()) throw std::invalid_argument("no output given (-o OUT.wmv or OUT.avi)");
    // Compared in lower case, so OUT.AVI counts as .avi.
    const std::string extension =
        Lower(std::filesystem::path(NativePath(options.output)).extension().string());
    if (extension == ".avi")
        options.avi = true;
    else if (extension != ".wmv")
        throw std::invalid_argument("the output must end in .wmv or .avi");
    // These checks wait until the loop is over because the format is known only from the output,
    // and -o may come after the options it rules out.
    if (options.avi && options.profile) throw std::invalid_argument("--profile is for Windows Media (.wmv)");
    if (!options.avi && (options.codec || options.size || options.fps))
        throw std::invalid_argument(
            "--codec, --size and --fps are for AVI; a Windows Media profile sets them");
    // The real -o was taken out above, so the show parser gets a fixed name in its place.
    // RunVideoCommand makes its folder and file from options.output.
    showArgs.insert(showArgs.end(), {"-o", "video.swf"});
    options.show = ParseBuildOptions(showArgs);
    return options;
}

// Codec, size or profile are settled before the show is opened, so a wrong choice ends the run
// before pictures are read. The return value is the exit status of the process.
int RunVideoCommand(const VideoCommandOptions& options) {
    RegisterSlidePictureReaders();
    VideoTerminalObserver observer;
    // Returns 1 so that a refusal can be written as "return fail(...)".
    auto fail = [](const std::wstring& text) {
        std::fprintf(stderr, "trevolt-publish: %s\n", WideToUtf8(text).c_str());
        return 1;
    };

    // What FFmpeg must offer is checked first; a missing part is named with its packages.
    AviSettings avi;
    WMProfile profile;
    std::wstring profileName;
    try {
        if (options.avi) {
            std::vector<AviCodecInfo>& list = VideoCompressors();
            const std::wstring wanted = options.codec.value_or(kDefaultAviCodec);
            // codec points into the list, and avi.codec later takes a copy of the entry.
            const AviCodecInfo* codec = FindCompressor(list, wanted);
            if (!codec) {
                // An unknown name may still map to an encoder. If support for that encoder is
                // missing, the message says so; if there is no such encoder or nothing is missing,
                // the offered compressors are listed instead.
                const std::string encoder = StandInEncoder(wanted);
                const auto missing =
                    encoder.empty() ? std::vector<std::wstring>{} : MissingVideoSupport("avi", encoder);
                if (!missing.empty()) return fail(MissingVideoSupportText(missing));
                return fail(L"no AVI compressor " + wanted + L"; these are offered:\n" + ListCompressors());
            }
            const auto missing = MissingVideoSupport("avi", codec->encoder);
            if (!missing.empty()) return fail(MissingVideoSupportText(missing));
            avi.codec = *codec;
            avi.frameRate = options.fps.value_or(30);
            // Without --size, 640x480 is used if the compressor takes it, and otherwise the entry
            // at the compressor's own sizeIndex. A size the user gave is never replaced: it goes
            // to the check below and is refused if it is not in the list.
            FrameSize size{640, 480};
            if (options.size) {
                size = {options.size->first, options.size->second};
            } else if (std::find(codec->sizes.begin(), codec->sizes.end(), size) == codec->sizes.end()) {
                size = codec->sizes.at(codec->sizeIndex);
            }
            if (std::find(codec->sizes.begin(), codec->sizes.end(), size) == codec->sizes.end())
                return fail(L"the compressor " + codec->name +
                            L" does not take that size; these it takes:\n" + ListCompressors());
            avi.width = size.width;
            avi.height = size.height;
        } else {
            const auto missing = MissingVideoSupport("wmv");
            // Writing can be unavailable even when no single part is reported missing; the message
            // then names Windows Media writing as a whole.
            if (!missing.empty() || !IsWindowsMediaAvailable())
                return fail(MissingVideoSupportText(
                    missing.empty() ? std::vector<std::wstring>{L"Windows Media writing"} : missing));
            WMProfileManager manager(wm::WMT_VERSION_8_0);
            const std::wstring wanted = options.profile.value_or(L"");
            // A name ending in .prx, in either case, is loaded as a file. More than four
            // characters are required, so ".prx" alone is looked up as a profile name, while
            // "tv.prx" with six is a file.
            if (wanted.size() > 4 && Lower(WideToUtf8(wanted.substr(wanted.size() - 4))) == ".prx") {
                profile = manager.LoadProfile(wanted);
            } else {
                const auto list = ListVideoProfiles(manager, L"");
                // Without --profile the first profile offered is taken, index 0, or -1 when the
                // list is empty. A given name is searched for, and a negative index means it was
                // not found.
                const int found = wanted.empty() ? (list.empty() ? -1 : 0) : FindProfile(list, wanted);
                if (found < 0)
                    return fail(L"no Windows Media profile " + wanted +
                                L" with video and audio; these are offered:\n" + ListProfiles(list));
                profile = LoadDescribedProfile(manager, list[std::size_t(found)]);
            }
            profileName = profile.GetName();
        }
    } catch (const WMException& e) {
        return fail(WMErrorText(e, L"An error occurred loading the profile."));
    }

    CTrevoltDoc document;
    std::vector<TerminalObserver::Failure> inputFailures;
    MadeFolders madeFolders;  // taken away again unless the video is written
    try {
        OpenShowInputs(document, options.show.inputs, inputFailures);
        if (document.GetSlideCount() == 0)
            throw verbose_exception(L"The show holds no slides", VEX_WHERE("trevolt-publish"));
        ApplyBuildOptions(options.show, document, inputFailures);
        // MakeOutputFolder returns an error text, empty on success. Throwing it sends a folder
        // failure through the same report as a show that does not open.
        const std::string folder = MakeOutputFolder(options.output, madeFolders);
        if (!folder.empty()) throw std::runtime_error(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevolt-publish: %s\n", e.what());
        // Inputs that failed before the exception are listed below it, as they may explain it.
        for (const auto& f : inputFailures)
            std::fprintf(stderr, "  %s: %s\n", WideToUtf8(f.path).c_str(), WideToUtf8(f.message).c_str());
        return 1;
    }

    const std::wstring output =
        FromNativePath(std::filesystem::absolute(NativePath(options.output)).string());
    const VideoResult result = options.avi
                                   ? ExportVideoAVI(document, avi, output, options.tvSafe, observer)
                                   : ExportVideoWMV(output, profile, document, options.tvSafe, observer);
    // Both returns come before Keep(), so folders made for this run are taken away again.
    if (result == VideoResult::kCancelled) return 130;
    if (result == VideoResult::kFailed) return 1;
    madeFolders.Keep();

    QJsonObject summary;
    summary["video"] = QString::fromStdWString(DisplayPath(output));
    summary["format"] = options.avi ? "avi" : "wmv";
    if (options.avi) {
        // These are the settled values, so defaults appear in the report as well: without --fps it
        // says 30.
        summary["codec"] = QString::fromStdWString(avi.codec.name);
        summary["width"] = avi.width;
        summary["height"] = avi.height;
        summary["fps"] = avi.frameRate;
    } else {
        summary["profile"] = QString::fromStdWString(profileName);
    }
    summary["movieFrames"] = int(observer.lastSteps);
    summary["tvSafe"] = options.tvSafe;
    // Joins the failures from opening the inputs with those the observer gathered during the
    // export. One entry is enough to turn the exit status from 0 to 3.
    const QJsonArray failed = FailedFilesJson(inputFailures, observer);
    summary["failed"] = failed;
    std::fputs(QJsonDocument(summary).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return failed.isEmpty() ? 0 : 3;
}
