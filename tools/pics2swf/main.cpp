// pics2swf: a version 8 movie with one frame per JPEG picture, each shown as a rectangle
// with a clipped bitmap fill, scaled to fit the stage and centred. A test and demonstration
// tool for the SWF writer.
//
//   pics2swf -o OUT.swf [-s WIDTHxHEIGHT] [-r FPS] [--stop] [--vars] [--loop] [--mp3 FILE]
//            [--title TEXT [--font FAMILY]] [--button] [--import MOVIE.swf] PICTURE.jpg...
//
// Each picture's frame carries the labels "__slide1", "__slide2" ... (the first also
// "__start"). --vars adds the slide variables a built show keeps: a DoAction in each
// picture's frame sets "__iPrev" to "__iSlide" and "__iSlide" to the picture's number.
// --loop ends the movie with one more frame that goes back to the first and plays on, as a
// looping show does.
// --mp3 streams the file's MP3 frames with the pictures (one block per movie frame; the last
// picture stays while the sound lasts). --title shows TEXT over the first picture in a text
// field with an embedded font (FAMILY, default Arial) at an eighth of the stage height, its
// top-left corner half that size in from the stage's. --button puts a full-stage button on
// the frames; releasing the mouse on it goes to the next frame. --import places another movie,
// imported as a sprite clipped to its own stage, over the first picture, fitted to it.

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "imaging/jpeg/IppJpegD.h"
#include "platform/ReadableFile.h"
#include "platform/NativePath.h"
#include "support/StringConvert.h"
#include "swf/Bitmaps.h"
#include "swf/Button.h"
#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "swf/Sound.h"
#include "swf/SoundStreamPlan.h"
#include "swf/reader/SWFReader.h"
#include "tools/pics2swf/Mp3Stream.h"
#include "tools/pics2swf/Title.h"

namespace {

constexpr std::size_t kMaxPictureBytes = 64u << 20;
constexpr std::size_t kMaxSoundBytes = 256u << 20;
constexpr int kMaxStage = 2880;  // pixels; the stage of a Flash movie stays below this

struct Options {
    std::string out;
    int width = 0, height = 0;  // 0: the first picture's size
    int rate = 1;
    bool stop = false;
    bool vars = false;
    bool loop = false;
    std::string mp3;
    std::string title;  // UTF-8
    std::string font;
    bool button = false;
    std::string importMovie;
    std::vector<std::string> pictures;
};

[[noreturn]] void Usage(const char* problem) {
    std::cerr
        << "pics2swf: " << problem << "\n"
        << "usage: pics2swf -o OUT.swf [-s WIDTHxHEIGHT] [-r FPS] [--stop] [--vars] [--loop] [--mp3 FILE]\n"
        << "                [--title TEXT [--font FAMILY]] [--button] [--import MOVIE.swf] PICTURE.jpg...\n";
    std::exit(2);
}

int ParseInt(const std::string& text, int min, int max, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || v < min || v > max)
        Usage((std::string("bad ") + what + " \"" + text + "\"").c_str());
    return static_cast<int>(v);
}

Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "-o") {
            o.out = value();
        } else if (a == "-s") {
            const std::string s = value();
            const auto x = s.find('x');
            if (x == std::string::npos) Usage("size must be WIDTHxHEIGHT");
            o.width = ParseInt(s.substr(0, x), 1, kMaxStage, "width");
            o.height = ParseInt(s.substr(x + 1), 1, kMaxStage, "height");
        } else if (a == "-r") {
            o.rate = ParseInt(value(), 1, 255, "frame rate");
        } else if (a == "--stop") {
            o.stop = true;
        } else if (a == "--vars") {
            o.vars = true;
        } else if (a == "--loop") {
            o.loop = true;
        } else if (a == "--mp3") {
            o.mp3 = value();
        } else if (a == "--title") {
            o.title = value();
            if (o.title.empty()) Usage("empty title");
        } else if (a == "--font") {
            o.font = value();
            if (o.font.empty()) Usage("empty font family");
        } else if (a == "--import") {
            o.importMovie = value();
            if (o.importMovie.empty()) Usage("empty movie to import");
        } else if (a == "--button") {
            o.button = true;
        } else if (a == "-h" || a == "--help") {
            Usage("help");
        } else if (!a.empty() && a[0] == '-') {
            Usage(("unknown option " + a).c_str());
        } else {
            o.pictures.push_back(a);
        }
    }
    if (o.out.empty()) Usage("no output file (-o)");
    if (o.pictures.empty()) Usage("no pictures");
    if (!o.font.empty() && o.title.empty()) Usage("--font needs --title");
    return o;
}

// Where a picture of the given size goes on the stage: fitted, proportions kept, centred.
// Twips.
struct Placement {
    int x, y, w, h;
};

Placement FitOnStage(int width, int height, int stageW, int stageH) {
    constexpr int kTwips = swf::kTwipsPerPixel;
    const double scale = std::min(static_cast<double>(stageW) / width, static_cast<double>(stageH) / height);
    const int w = static_cast<int>(std::lround(width * scale * kTwips));
    const int h = static_cast<int>(std::lround(height * scale * kTwips));
    return {(stageW * kTwips - w) / 2, (stageH * kTwips - h) / 2, w, h};
}

struct Picture {
    std::vector<std::uint8_t> bytes;  // must outlive the movie's file write
    int width = 0, height = 0;        // pixels
};

std::vector<std::uint8_t> ReadWhole(const std::string& path, std::size_t limit) {
    platform::ReadableFile in;
    if (const int error = in.Open(path))
        throw std::runtime_error("cannot open " + path + ": " + platform::OpenErrorText(error));
    if (in.Size() == 0 || in.Size() > limit)
        throw std::runtime_error(path + ": empty or larger than " + std::to_string(limit >> 20) + " MB");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
    if (in.ReadExactly(bytes.data(), bytes.size()) != 0) throw std::runtime_error("cannot read " + path);
    return bytes;
}

// The picture's size from the JPEG codec's own header reader, so that only pictures the
// codec (and a player) can decode go into the movie.
Picture ReadPicture(const std::string& path) {
    Picture p;
    p.bytes = ReadWhole(path, kMaxPictureBytes);
    JpegImageParams params;
    try {
        IppJpegDecoder().ReadHeader(p.bytes.data(), static_cast<std::uint32_t>(p.bytes.size()), params);
    } catch (const IppJpeg::Error& e) {
        throw std::runtime_error(path + ": not a JPEG picture (" + e.what() + ")");
    }
    if (params.width <= 0 || params.height <= 0) throw std::runtime_error(path + ": not a JPEG picture");
    p.width = params.width;
    p.height = params.height;
    return p;
}

struct Sound {
    std::vector<std::uint8_t> bytes;  // must outlive the movie's file write
    Mp3Stream stream;
};

Sound ReadSound(const std::string& path) {
    Sound s;
    s.bytes = ReadWhole(path, kMaxSoundBytes);
    try {
        s.stream = ScanMp3(s.bytes.data(), s.bytes.size());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    if (swf::SoundRateCode(s.stream.sampleRate) < 0)
        throw std::runtime_error(path + ": MP3 at " + std::to_string(s.stream.sampleRate) +
                                 " Hz; a movie streams 11025, 22050 or 44100 Hz");
    return s;
}

// An invisible button over the whole stage whose release goes to the next frame.
std::uint16_t AddNextFrameButton(swf::FMovie& movie, int width, int height) {
    auto* area = movie.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, width, height)));
    area->AddRectangle(0, 0, width, height, area->AddSolidFill(swf::FColor(0, 0, 0)), 0, 0);
    auto button = swf::FTagDefineButton2::Create(false);
    button->AddRecord(swf::FButtonRecord::kHitTest, area->id, 1, swf::FMatrix(), swf::FAlphaTransform());
    swf::FActionList next;
    next.ActionNextFrame();
    button->AddCondAction(next, swf::FButtonCondAction::kRelease, 0);
    return movie.AddButton(std::move(button))->id;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseArgs(argc, argv);
    try {
        std::vector<Picture> pictures;
        for (const std::string& path : o.pictures) pictures.push_back(ReadPicture(path));
        std::optional<Sound> sound;
        if (!o.mp3.empty()) sound = ReadSound(o.mp3);
        const int stageW = o.width ? o.width : std::min(pictures[0].width, kMaxStage);
        const int stageH = o.height ? o.height : std::min(pictures[0].height, kMaxStage);
        constexpr int kTwips = swf::kTwipsPerPixel;

        swf::FMovie movie(8);
        // The file's frames go out as they are, so no latency is added before them.
        std::optional<swf::Mp3StreamPlan> plan;
        if (sound) {
            plan.emplace(sound->stream.sampleRate, o.rate, sound->stream.samplesPerFrame, 0);
            movie.SoundStreamHeadMP3(plan->RateCode(), sound->stream.stereo, plan->SamplesPerFrame(),
                                     plan->LatencySeek());
        }
        std::uint16_t titleId = 0;
        const int titleSize = std::max(8, stageH / 8);
        if (!o.title.empty()) {
            // Glyph outlines come from QtGui, which needs an application object.
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            static int qtArgc = 1;
            static char* qtArgv[] = {argv[0], nullptr};
            static QGuiApplication app(qtArgc, qtArgv);
            const Title title =
                AddTitle(movie, Utf8ToWide(o.title), o.font.empty() ? L"Arial" : Utf8ToWide(o.font),
                         titleSize, std::max(1, stageW - titleSize));
            titleId = title.fieldId;
            std::cout << "title in " << WideToUtf8(title.family) << " at " << titleSize << " px\n";
        }
        const std::uint16_t buttonId =
            o.button ? AddNextFrameButton(movie, stageW * kTwips, stageH * kTwips) : 0;

        // The reader stays open until the movie is written.
        swf::SWFReader importReader;
        std::uint16_t importId = 0;
        swf::FMatrix importMatrix;
        if (!o.importMovie.empty()) {
            swf::SWFHeader header;
            try {
                importReader.Open(FromNativePath(o.importMovie));
                importId = movie.ImportSprite(importReader, header, 2)->id;  // clipped to its stage
            } catch (const std::exception& e) {
                throw std::runtime_error(o.importMovie + ": " + e.what());
            }
            const int iw = header.frameSize.xmax - header.frameSize.xmin;
            const int ih = header.frameSize.ymax - header.frameSize.ymin;
            if (iw <= 0 || ih <= 0)
                throw std::runtime_error(o.importMovie + ": the movie has an empty stage");
            const Placement first = FitOnStage(pictures[0].width, pictures[0].height, stageW, stageH);
            const double scale =
                std::min(static_cast<double>(first.w) / iw, static_cast<double>(first.h) / ih);
            const int w = static_cast<int>(std::lround(iw * scale)),
                      h = static_cast<int>(std::lround(ih * scale));
            importMatrix = swf::FMatrix(
                scale, scale,
                first.x + (first.w - w) / 2 - static_cast<int>(std::lround(header.frameSize.xmin * scale)),
                first.y + (first.h - h) / 2 - static_cast<int>(std::lround(header.frameSize.ymin * scale)));
        }

        // A frame per picture, and more while the sound lasts.
        const std::size_t mp3Frames = sound ? sound->stream.frameEnds.size() : 0;
        std::size_t nextMp3 = 0;
        for (std::size_t i = 0; i < pictures.size() || nextMp3 < mp3Frames; ++i) {
            if (i < pictures.size()) {
                const Picture& p = pictures[i];
                const auto* bitmap = movie.AddDefineBitsJPEG2(p.bytes.data(), p.bytes.size());
                const Placement place = FitOnStage(p.width, p.height, stageW, stageH);
                const int w = place.w, h = place.h;
                auto* shape = movie.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h)));
                const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
                    bitmap->id,
                    swf::FMatrix(static_cast<double>(w) / p.width, static_cast<double>(h) / p.height, 0, 0),
                    true));
                shape->AddRectangle(0, 0, w, h, fill, 0, 0);
                if (i > 0) movie.RemoveObject(1);
                movie.PlaceObject(shape->id, 1, place.x, place.y);
                if (i == 0) movie.FrameLabel(std::string("__start"));
                movie.FrameLabel("__slide" + std::to_string(i + 1));
            }
            if (titleId && i == 0) movie.PlaceObject(titleId, 2, titleSize * 10, titleSize * 10);
            if (titleId && i == 1) movie.RemoveObject(2);
            if (importId && i == 0) movie.PlaceObject(importId, 4, importMatrix);
            if (importId && i == 1) movie.RemoveObject(4);
            if (buttonId && i == 0) movie.PlaceObject(buttonId, 3);
            if (nextMp3 < mp3Frames) {
                const swf::Mp3StreamPlan::Block b = plan->Next();
                const std::size_t n = std::min<std::size_t>(b.frames, mp3Frames - nextMp3);
                if (n > 0) {
                    const auto& ends = sound->stream.frameEnds;
                    const std::size_t from = nextMp3 ? ends[nextMp3 - 1] : sound->stream.start;
                    const std::size_t to = ends[nextMp3 + n - 1];
                    movie.SoundStreamBlockMP3(static_cast<std::uint16_t>(n * sound->stream.samplesPerFrame),
                                              static_cast<std::int16_t>(b.seek), to - from,
                                              sound->bytes.data() + from);
                    plan->Sent(static_cast<int>(n));
                    nextMp3 += n;
                }
            }
            if (o.vars && i < pictures.size()) {
                swf::FActionList& actions = movie.FrameActions();
                actions.GetVar("__iSlide");
                actions.SetVarFromStack("__iPrev");
                actions.SetVar("__iSlide", static_cast<std::int32_t>(i + 1));
            }
            if (o.stop) movie.FrameActions().ActionStop();
            movie.ShowFrame();
        }
        if (o.loop) {
            movie.FrameActions().ActionGotoFrame(0);
            movie.FrameActions().ActionPlay();
            movie.ShowFrame();
        }
        const auto result = movie.WriteFile(FromNativePath(o.out), stageW * kTwips, stageH * kTwips, o.rate);
        std::cout << o.out << ": " << result.frames << " frames, " << result.length << " bytes, " << stageW
                  << "x" << stageH << " at " << o.rate << " fps\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pics2swf: " << e.what() << "\n";
        return 1;
    }
}
