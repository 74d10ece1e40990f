#include "platform/swfplayer/video/tests/VideoFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace videotest {

namespace fs = std::filesystem;

Folder::Folder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("swfplayer-video-" + std::to_string(random()));
    fs::create_directories(path_);
}

Folder::~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

bool EncodeFlv(const fs::path& out, const std::string& encoder, int frames, int width, int height,
               int keyInterval, bool withAudio) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size + ":rate=12";
    if (withAudio) command += " -f lavfi -i sine=frequency=440:sample_rate=22050 -c:a libmp3lame -ar 22050";
    command +=
        " -frames:v " + std::to_string(frames) + " -c:v " + encoder + " -g " + std::to_string(keyInterval);
    if (encoder == "flv1") command += " -q:v 2";
    if (withAudio) command += " -shortest";
    command += " '" + out.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::exists(out);
}

std::vector<QImage> FfmpegFrames(const fs::path& flv, int width, int height) {
    const fs::path raw = fs::path(flv).replace_extension(".bgra");
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + flv.string() +
                                "' -fps_mode passthrough -f rawvideo -pix_fmt bgra '" + raw.string() +
                                "' >/dev/null 2>&1";
    std::vector<QImage> frames;
    if (std::system(command.c_str()) != 0) return frames;
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::size_t frameBytes = std::size_t(width) * height * 4;
    for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            std::copy_n(bytes.data() + at + std::size_t(y) * width * 4, width * 4,
                        reinterpret_cast<char*>(image.scanLine(y)));
        frames.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

std::vector<swfplayer::video::FlvTag> VideoTags(const fs::path& flv) {
    std::string error;
    auto reader = swfplayer::video::FlvReader::Open(flv, error);
    std::vector<swfplayer::video::FlvTag> tags;
    if (!reader) return tags;
    while (auto tag = reader->Next())
        if (tag->kind == swfplayer::video::FlvTag::Kind::Video) tags.push_back(std::move(*tag));
    return tags;
}

void Tag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body) {
    const std::size_t n = body.size();
    out.push_back(std::uint8_t(code << 6 | 63));
    out.push_back(std::uint8_t(code >> 2));
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
}

namespace {

void U16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Big-endian bit writer for the header's rectangle and the placements' records.
struct Bits {
    std::vector<std::uint8_t>& out;
    int used = 8;
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                out.push_back(0);
                used = 0;
            }
            out.back() |= std::uint8_t(((value >> i) & 1) << (7 - used));
            ++used;
        }
    }
};

}  // namespace

std::vector<std::uint8_t> Movie(const std::vector<std::uint8_t>& tags, int width, int height, int frames) {
    std::vector<std::uint8_t> body;
    Bits rect{body};
    rect.Put(16, 5);
    rect.Put(0, 16);
    rect.Put(std::uint32_t(width * 20), 16);
    rect.Put(0, 16);
    rect.Put(std::uint32_t(height * 20), 16);
    U16(body, 12 << 8);  // 12 frames a second
    U16(body, frames);
    body.insert(body.end(), tags.begin(), tags.end());
    Tag(body, 0, {});
    std::vector<std::uint8_t> file = {'F', 'W', 'S', 8};
    const std::size_t length = body.size() + 8;
    for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(length >> (8 * i)));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<std::uint8_t> VideoMovie(const std::vector<std::vector<std::uint8_t>>& packets,
                                     const MovieOptions& o) {
    std::vector<std::uint8_t> tags;
    Tag(tags, 9, {0x00, 0x00, 0x00});  // black background
    std::vector<std::uint8_t> define;
    U16(define, 1);
    U16(define, int(packets.size()));
    U16(define, o.width);
    U16(define, o.height);
    define.push_back(o.smoothing ? 1 : 0);
    define.push_back(std::uint8_t(o.codec));
    Tag(tags, 60, define);
    auto videoFrame = [&](std::size_t f, const std::vector<std::uint8_t>& packet) {
        std::vector<std::uint8_t> frame;
        U16(frame, 1);
        U16(frame, int(f));
        frame.insert(frame.end(), packet.begin(), packet.end());
        Tag(tags, 61, frame);
    };
    if (o.upFrontReversed)
        for (std::size_t f = packets.size(); f-- > 0;) videoFrame(f, packets[f]);
    if (o.duplicateFirst) videoFrame(0, std::vector<std::uint8_t>(64, 0xee));
    for (std::size_t f = 0; f < packets.size(); ++f) {
        if (!o.upFrontReversed) videoFrame(f, packets[f]);
        // PlaceObject2: the first places the stream with its matrix and colour, the rest
        // move it to their frame's ratio.
        std::vector<std::uint8_t> place;
        const bool first = f == 0;
        const bool colored = o.redMul != 256 || o.greenMul != 256 || o.blueMul != 256;
        place.push_back(std::uint8_t(first ? (0x02 | 0x04 | 0x10 | (colored ? 0x08 : 0)) : (0x01 | 0x10)));
        U16(place, 1);
        if (first) {
            U16(place, 1);
            if (o.turned) {
                const double turn = 3.14159265358979 / 10, scale = 0.7;
                const int stageW = (o.stageWidth ? o.stageWidth : o.width) * 20;
                const int stageH = (o.stageHeight ? o.stageHeight : o.height) * 20;
                const double a = scale * std::cos(turn), b = scale * std::sin(turn);
                // About the centre: the picture's centre goes to the stage's.
                const double cx = o.width * 10.0, cy = o.height * 10.0;
                const double tx = stageW / 2.0 - (a * cx - b * cy), ty = stageH / 2.0 - (b * cx + a * cy);
                auto fixed = [](double v) {
                    return std::uint32_t(std::int32_t(std::lround(v * 65536))) & 0xfffff;
                };
                auto twips = [](double v) { return std::uint32_t(std::int32_t(std::lround(v))) & 0xffff; };
                Bits m{place};
                m.Put(1, 1);
                m.Put(20, 5);
                m.Put(fixed(a), 20);
                m.Put(fixed(a), 20);
                m.Put(1, 1);
                m.Put(20, 5);
                m.Put(fixed(b), 20);
                m.Put(fixed(-b), 20);
                m.Put(16, 5);
                m.Put(twips(tx), 16);
                m.Put(twips(ty), 16);
            } else {
                place.push_back(0);  // identity matrix: no scale, no rotation, no translation
            }
            if (colored) {
                Bits cx{place};
                cx.Put(0, 1);  // no additions
                cx.Put(1, 1);  // multipliers
                cx.Put(10, 4);
                cx.Put(std::uint32_t(o.redMul), 10);
                cx.Put(std::uint32_t(o.greenMul), 10);
                cx.Put(std::uint32_t(o.blueMul), 10);
                cx.Put(256, 10);
            }
        }
        U16(place, int(f));
        Tag(tags, 26, place);
        Tag(tags, 1, {});
    }
    return Movie(tags, o.stageWidth ? o.stageWidth : o.width, o.stageHeight ? o.stageHeight : o.height,
                 int(packets.size()));
}

}  // namespace videotest
