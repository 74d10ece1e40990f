#pragma once
// Movies for the player's tests, made with our SWF writer (and raw tags for what it does
// not write), and a few drawing helpers.

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "swf/Tag.h"

namespace testmovies {

// A tag written as given: code and body bytes.
class RawTag : public swf::FTag {
  public:
    RawTag(int code, std::vector<std::uint8_t> body) : swf::FTag(code), body_(std::move(body)) {}
    void Write(swf::FOutputStream& stream) override;

  private:
    std::vector<std::uint8_t> body_;
};

// The whole file image of the movie (width and height in pixels).
std::vector<std::uint8_t> Bytes(swf::FMovie& movie, int width, int height, int rate = 12);
// The same movie zlib-compressed ("CWS").
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& fws);

// A w x h twips rectangle of one colour at the origin.
swf::FTagDefineShape3* Rect(swf::FMovie& movie, int w, int h, swf::FColor color);

// Static text (DefineText): one line per string, 40-pixel square glyphs 30 pixels apart, the
// lines 50 pixels apart from (0, 30), in a DefineFont3 of these characters. Its character id.
std::uint16_t StaticText(swf::FMovie& movie, const std::vector<std::wstring>& lines);

// Steps the player ticks times and draws its view.
QImage Frame(swfplayer::Player& player, int ticks = 0);
// The mean absolute difference per channel, and the largest mean of a 16 x 16 block.
struct Difference {
    double mean = 0;
    double worstBlock = 0;
};
Difference Compare(const QImage& a, const QImage& b);

// One of the repository's sample JPEG pictures.
std::vector<std::uint8_t> SampleJpeg(const char* name);  // circle, plasma or sunset

// A progressive JPEG (Qt's writer: libjpeg's ten scans) of side x side pixels of one colour
// whose first three AC scans (of Y, Cr and Cb) come again `repeats` times before its end:
// 10 + 3 x repeats scans (jpegscans::RepeatFirstAcScans).
std::vector<std::uint8_t> ManyScanJpeg(int side, int repeats);

}  // namespace testmovies
