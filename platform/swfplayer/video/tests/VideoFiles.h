#pragma once
// Video for the tests: FLV files encoded by ffmpeg from its test pattern, ffmpeg's own
// decode of them, and movies made of an FLV's packets (DefineVideoStream, one VideoFrame
// and one placement with its ratio per frame).

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/swfplayer/video/FlvReader.h"

namespace videotest {

// A fresh folder removed with the object.
class Folder {
  public:
    Folder();
    ~Folder();
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// ffmpeg's test pattern (with a tone) as an FLV file of the codec (ffmpeg's encoder name:
// flv1, flashsv, flashsv2), a key frame every keyInterval frames. False when ffmpeg fails.
bool EncodeFlv(const std::filesystem::path& out, const std::string& encoder, int frames, int width,
               int height, int keyInterval, bool withAudio = false);
// ffmpeg's decode of the file's video, frame by frame.
std::vector<QImage> FfmpegFrames(const std::filesystem::path& flv, int width, int height);
// The video tags of the file.
std::vector<swfplayer::video::FlvTag> VideoTags(const std::filesystem::path& flv);

struct MovieOptions {
    int codec = 2;
    int width = 0, height = 0;            // the stream's declared size, pixels
    int stageWidth = 0, stageHeight = 0;  // the stage, pixels
    bool smoothing = false;
    // The placement's colour transform multipliers (red, green, blue), 256 for none.
    int redMul = 256, greenMul = 256, blueMul = 256;
    // Every VideoFrame in the first frame, last packet first; then, with duplicateFirst, a
    // second (garbage) packet for frame 0.
    bool upFrontReversed = false;
    bool duplicateFirst = false;
    // The placement turned a fifth of a right angle about the stage's centre and scaled to
    // 70%.
    bool turned = false;
};
// A movie of one frame per packet: frame n shows stream frame n at the stage's origin.
std::vector<std::uint8_t> VideoMovie(const std::vector<std::vector<std::uint8_t>>& packets,
                                     const MovieOptions& options);
// A tag with a long header.
void Tag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body);
// The file image of a movie of those tags on a stage of that size (pixels).
std::vector<std::uint8_t> Movie(const std::vector<std::uint8_t>& tags, int width, int height, int frames);

}  // namespace videotest
