// pics2swf: a version 8 movie with one frame per JPEG picture, each shown as a rectangle
// with a clipped bitmap fill, scaled to fit the stage and centred. A test and demonstration
// tool for the SWF writer.
//
//   pics2swf -o OUT.swf [-s WIDTHxHEIGHT] [-r FPS] [--stop] PICTURE.jpg...

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/StringConvert.h"
#include "swf/Bitmaps.h"
#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "tools/pics2swf/JpegInfo.h"

namespace {

constexpr std::size_t kMaxPictureBytes = 64u << 20;
constexpr int kMaxStage = 2880;  // pixels; the stage of a Flash movie stays below this

struct Options {
    std::string out;
    int width = 0, height = 0;  // 0: the first picture's size
    int rate = 1;
    bool stop = false;
    std::vector<std::string> pictures;
};

[[noreturn]] void Usage(const char* problem) {
    std::cerr << "pics2swf: " << problem << "\n"
              << "usage: pics2swf -o OUT.swf [-s WIDTHxHEIGHT] [-r FPS] [--stop] PICTURE.jpg...\n";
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
    return o;
}

struct Picture {
    std::vector<std::uint8_t> bytes;  // must outlive the movie's file write
    JpegSize size;
};

Picture ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::streamoff length = in.tellg();
    if (length <= 0 || static_cast<std::uint64_t>(length) > kMaxPictureBytes)
        throw std::runtime_error(path + ": empty or larger than 64 MB");
    Picture p;
    p.bytes.resize(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(p.bytes.data()), length))
        throw std::runtime_error("cannot read " + path);
    const auto size = ReadJpegSize(p.bytes.data(), p.bytes.size());
    if (!size) throw std::runtime_error(path + ": not a JPEG picture");
    p.size = *size;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseArgs(argc, argv);
    try {
        std::vector<Picture> pictures;
        for (const std::string& path : o.pictures) pictures.push_back(ReadPicture(path));
        const int stageW = o.width ? o.width : std::min(pictures[0].size.width, kMaxStage);
        const int stageH = o.height ? o.height : std::min(pictures[0].size.height, kMaxStage);

        swf::FMovie movie(8);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const Picture& p = pictures[i];
            const auto* bitmap = movie.AddDefineBitsJPEG2(p.bytes.data(), p.bytes.size());
            // Fit inside the stage, keeping the picture's proportions.
            const double scale = std::min(static_cast<double>(stageW) / p.size.width,
                                          static_cast<double>(stageH) / p.size.height);
            const int w = static_cast<int>(std::lround(p.size.width * scale * 20));
            const int h = static_cast<int>(std::lround(p.size.height * scale * 20));
            auto* shape = movie.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h)));
            const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
                bitmap->id,
                swf::FMatrix(static_cast<double>(w) / p.size.width, static_cast<double>(h) / p.size.height, 0,
                             0),
                true));
            shape->AddRectangle(0, 0, w, h, fill, 0, 0);
            if (i > 0) movie.RemoveObject(1);
            movie.PlaceObject(shape->id, 1, (stageW * 20 - w) / 2, (stageH * 20 - h) / 2);
            if (i == 0) movie.FrameLabel(std::string("__start"));
            movie.FrameLabel("__slide" + std::to_string(i + 1));
            if (o.stop) movie.FrameActions().ActionStop();
            movie.ShowFrame();
        }
        const auto result = movie.WriteFile(Utf8ToWide(o.out), stageW * 20, stageH * 20, o.rate);
        std::cout << o.out << ": " << result.frames << " frames, " << result.length << " bytes, " << stageW
                  << "x" << stageH << " at " << o.rate << " fps\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pics2swf: " << e.what() << "\n";
        return 1;
    }
}
