/*
 * Turns the command line's words into checked settings and later writes those settings into an
 * opened show. Parsing touches no document and throws at the first bad argument, so main can print
 * the usage before it loads anything. ApplyBuildOptions has to run once the document holds its
 * slides, because it goes over the slides present at that moment. An option that was not given
 * leaves the show's own value alone.
 */
#include "app/trevolt-build/BuildOptions.h"

#include <cmath>
#include <stdexcept>

#include "app/trevolt-build/ShowInputs.h"
#include "audio/AudioFile.h"
#include "content/SlideTransition.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

// Goes to stdout for --help and to stderr after a bad argument. Its names, defaults and ranges are
// typed by hand, so a change to the checks in ParseBuildOptions, such as the 1 to 30 of --fps, has
// to be made here too.
const char* const kBuildUsage =
    "Usage: trevolt-build [OPTIONS] INPUT... -o OUT.swf\n"
    "INPUT is one show (.trv) or template (.trt), or picture files (one slide each, in order).\n"
    "  --size WxH            movie size in pixels\n"
    "  --fps N               frame rate (1 to 30)\n"
    "  --seconds S           every slide's display time\n"
    "  --transition NAME[:MS] every slide's transition: None, Dissolve, Fade, Zoom, Push, Spin,\n"
    "                        Wipe, Window, Album, Cube, Blinds\n"
    "  --move MOVE           every slide's camera move: show, pan, bounce (a pan back and\n"
    "                        forth), zoom[:M] (zoom in to magnification M, default 2)\n"
    "  --sound FILE          the show's sound track (the whole file)\n"
    "  --no-loop             the show plays once\n"
    "  --mode MODE           file (default), preview, video or web\n"
    "  --save SHOW.trv       also save the show the movie was built from\n"
    "Prints the movie's frames, rate, size, slide labels and failed files as JSON.\n"
    "Exit status: 0 written, 3 written with failed files, 1 nothing written, 130 cancelled.\n";

namespace {

// Reads one whole decimal number from low to high, both included, and otherwise throws with what
// and the text in the message.
int ParseInt(const std::string& text, const char* what, int low, int high) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stol stops at the first character it cannot use, so "12px" gives used 2 against a size of 4
    // and is refused. Empty text needs its own test: used is then 0 and equals the size, and value
    // 0 would pass where low is 0, as for the time in "Fade:".
    if (used != text.size() || text.empty() || value < low || value > high)
        throw std::invalid_argument(std::string("bad ") + what + ": " + text);
    return int(value);
}

}  // namespace

BuildOptions ParseBuildOptions(const std::vector<std::string>& args) {
    BuildOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the next argument and returns it, whatever it looks like, so the loop does
        // not read it again as an option or an input. The reference a still names the option
        // itself.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " needs a value");
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            options.help = true;
        } else if (a == "-o" || a == "--output") {
            options.output = FromNativePath(value());
        } else if (a == "--size") {
            const std::string& v = value();
            const std::size_t x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("bad size: " + v);
            // "640x480" splits at index 3 into 640 and 480. A second x stays in the height's text,
            // where ParseInt refuses it.
            options.size = {ParseInt(v.substr(0, x), "width", 20, 4000),
                            ParseInt(v.substr(x + 1), "height", 20, 4000)};
        } else if (a == "--fps") {
            options.fps = ParseInt(value(), "frame rate", 1, 30);
        } else if (a == "--seconds") {
            const std::string& v = value();
            std::size_t used = 0;
            double s = 0;
            try {
                s = std::stod(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stod also reads "nan" and "inf". NaN is neither below 0 nor above 3600, so only the
            // isfinite test stops it.
            if (used != v.size() || !std::isfinite(s) || s < 0 || s > 3600)
                throw std::invalid_argument("bad display time: " + v);
            options.seconds = s;
        } else if (a == "--transition") {
            const std::string& v = value();
            const std::size_t colon = v.find(':');
            const std::wstring name = Utf8ToWide(v.substr(0, colon));
            // Index 0 stands for None but also comes back for a name that is not known, so the
            // name itself has to tell the two apart.
            if (GetTransitionIndexByName(name) == 0 && name != L"None")
                throw std::invalid_argument("unknown transition: " + v.substr(0, colon));
            options.transition = name;
            if (colon != std::string::npos)
                options.transitionMs = unsigned(ParseInt(v.substr(colon + 1), "transition time", 0, 60000));
        } else if (a == "--move") {
            const std::string& v = value();
            const std::size_t colon = v.find(':');
            const std::string kind = v.substr(0, colon);
            if (kind == "show")
                options.moveKind = 0;
            else if (kind == "pan" || kind == "bounce")
                options.moveKind = 1;
            else if (kind == "zoom")
                options.moveKind = 2;
            else
                throw std::invalid_argument("unknown camera move: " + kind);
            // A bounce is a pan with this flag set. Each --move assigns it, so a later "--move
            // pan" clears what "--move bounce" set.
            options.moveBounce = kind == "bounce";
            if (colon != std::string::npos) {
                if (kind != "zoom") throw std::invalid_argument("only a zoom takes a magnification: " + v);
                options.zoom = float(ParseInt(v.substr(colon + 1), "magnification", 1, 20));
            }
        } else if (a == "--sound") {
            options.sound = FromNativePath(value());
        } else if (a == "--no-loop") {
            options.noLoop = true;
        } else if (a == "--mode") {
            const std::string& v = value();
            // The position in this list is the mode number handed to CreateFlashMovie, so "video"
            // is 2. Reordering the names changes what they select, and the loop's bound of 4 has
            // to follow the list's length.
            const char* const modes[] = {"file", "preview", "video", "web"};
            int mode = -1;
            for (int m = 0; m < 4; ++m)
                if (v == modes[m]) mode = m;
            if (mode < 0) throw std::invalid_argument("unknown mode: " + v);
            options.mode = mode;
        } else if (a == "--save") {
            options.save = FromNativePath(value());
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            throw std::invalid_argument("unknown option: " + a);
        } else {
            options.inputs.push_back(FromNativePath(a));
        }
    }
    // Help needs neither input nor output, but it is looked at only after the loop, so a bad
    // option beside it still throws.
    if (options.help) return options;
    if (options.inputs.empty()) throw std::invalid_argument("no input given");
    if (options.output.empty()) throw std::invalid_argument("no output given (-o OUT.swf)");
    return options;
}

void ApplyBuildOptions(const BuildOptions& options, CTrevoltDoc& document,
                       std::vector<TerminalObserver::Failure>& failed) {
    ShowProperties& show = document.GetShowProperties();
    if (options.size) {
        show.movie.width = options.size->first;
        show.movie.height = options.size->second;
    }
    if (options.fps) show.movie.frameRate = *options.fps;
    if (options.noLoop) show.movie.loop = false;
    for (int i = 0; i < document.GetSlideCount(); ++i) {
        SlideRecord& slide = document.GetSlide(i);
        if (options.moveKind) {
            // The display time stays that of the slide's former kind unless given.
            const int duration = slide.GetDuration();
            slide.movement.kind = *options.moveKind;
            // Both values are written whatever the kind, so a plain "--move zoom" puts the default
            // magnification 2.0 on every slide.
            slide.movement.pan.bounce = options.moveBounce;
            slide.movement.zoom.magnification = options.zoom;
            slide.SetDuration(duration);
        }
        // Rounded, not cut: 0.0337 s becomes 34 ms. The longest time accepted, 3600 s, is
        // 3,600,000 ms and fits an int.
        if (options.seconds) slide.SetDuration(int(std::lround(*options.seconds * 1000)));
        if (options.transition) {
            // Every slide gets a transition object of its own, as it is moved into the slide. A
            // given time is set even when it is 0; without one the transition keeps the time it
            // was created with.
            auto transition = CreateTransitionByName(*options.transition);
            if (options.transitionMs) transition->SetDuration(*options.transitionMs);
            slide.SetTransition(std::move(transition));
        }
    }
    if (options.sound) {
        SoundClip clip;
        try {
            clip.SetFile(AbsolutePath(*options.sound), 0.0);
        } catch (AudioFile::Error& e) {
            // Kept with its path (a saved show still names it); the track is silent.
            e.SetFileName(*options.sound);
            // Only AudioFile::Error ends up in the list; another kind of exception leaves this
            // function and ends the run in main.
            failed.push_back({DisplayPath(*options.sound), e.GetMessage()});
        }
        show.soundTrack.include = true;
        show.soundTrack.synchronizeWithVideo = true;
        // The one clip takes the place of all clips the show had, also when its file could not be
        // read.
        show.soundTrack.clips.clips.assign(1, clip);
    }
    document.SetModifiedFlag();
}
