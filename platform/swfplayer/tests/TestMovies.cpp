/*
 * Builds the movies and pictures the player's tests feed in, and measures what the player draws.
 * Shapes and text are added to an FMovie, which Bytes turns into an uncompressed file and Compress
 * can then repack. Text goes in as a hand-written RawTag, whose bytes have to follow the
 * DefineText layout exactly. Frame runs a loaded player and draws it into an image, and Compare
 * reduces two such images to an overall and a local difference. Sizes given to the movie are in
 * twips, 20 to the pixel, except in Bytes, which takes pixels.
 */
#include "platform/swfplayer/tests/TestMovies.h"

#include <zlib.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/primitives/jpeg/tests/RepeatedScans.h"
#include "swf/OutputStream.h"
#include "swf/Records.h"
#include "swf/Font.h"

namespace testmovies {

void RawTag::Write(swf::FOutputStream& stream) {
    stream.WriteTagHeader(code, body_.size());
    for (std::uint8_t b : body_) stream.WriteU8(b);
}

std::vector<std::uint8_t> Bytes(swf::FMovie& movie, int width, int height, int rate) {
    swf::FOutputStream out;
    movie.WriteMovie(out, width * 20, height * 20, rate);
    return out.GetContent();
}

// The first 8 bytes (signature, version and length) stay uncompressed, so the input must have at
// least those; the length field goes on giving the uncompressed size.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& fws) {
    std::vector<std::uint8_t> out(fws.begin(), fws.begin() + 8);
    out[0] = 'C';
    uLongf size = compressBound(static_cast<uLong>(fws.size()));
    std::vector<std::uint8_t> body(size);
    // size goes in as the buffer's capacity and comes back as the compressed length, so only that
    // many bytes of body are appended.
    compress(body.data(), &size, fws.data() + 8, static_cast<uLong>(fws.size() - 8));
    out.insert(out.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

swf::FTagDefineShape3* Rect(swf::FMovie& movie, int w, int h, swf::FColor color) {
    auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h));
    const int fill = shape->AddSolidFill(color);
    shape->AddRectangle(0, 0, w, h, 0, static_cast<std::uint16_t>(fill), 0);
    // The movie takes over the shape; the pointer returned does not own it and serves callers for
    // its id.
    return movie.AddDef(std::move(shape));
}

std::uint16_t StaticText(swf::FMovie& movie, const std::vector<std::wstring>& lines) {
    std::wstring codes;
    for (const std::wstring& line : lines) codes += line;
    // Sorted and without duplicates, codes doubles as the glyph table: a character's position is
    // its glyph index. "one" and "two" give "enotw", so 'o' is glyph 2.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    auto* font = movie.AddDefineFont2(L"Squares", false, false, 800, 200, 0);
    for (wchar_t c : codes) {  // added in code order, as the font writes them
        auto square = std::make_unique<swf::FShape>();
        square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
        font->AddGlyph(static_cast<std::uint16_t>(c), std::move(square), 600, 0, 700, -700, 0);
    }
    // The fewest bits, at least one, that can hold every glyph index: 5 characters need 3 bits.
    int indexBits = 1;
    while ((1u << indexBits) < codes.size()) ++indexBits;
    std::size_t longest = 1;
    for (const std::wstring& line : lines) longest = std::max(longest, line.size());
    // The id is taken here because a raw tag is added with Add, not AddDef, and carries its id in
    // its own body.
    const std::uint16_t id = movie.NextCharacterId();
    swf::FOutputStream text;
    text.WriteU16(id);
    swf::FRect(0, 0, static_cast<int>(longest) * 600 + 200, static_cast<int>(lines.size()) * 1000 + 200)
        .Write(text);
    swf::FMatrix().Write(text);
    text.WriteU8(static_cast<std::uint8_t>(indexBits));
    text.WriteU8(12);  // advance bits
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Later lines inherit the font, colour and height set by the first record, so they write
        // only their position.
        text.WriteU8(i == 0 ? 0x8F : 0x83);  // font and colour once; x and y each line
        if (i == 0) {
            text.WriteU16(font->id);
            swf::FColor(0, 0, 0).Write(text, false);
        }
        text.WriteS16(0);
        // Baselines are at 600, 1600, 2600 twips and so on; the signed 16-bit field holds 33
        // lines, the last at 32600.
        text.WriteS16(static_cast<std::int16_t>(600 + i * 1000));
        // The height belongs to the font but comes after the offsets in a text record.
        if (i == 0) text.WriteU16(800);
        // The glyph count is a single byte, so a line may have at most 255 characters.
        text.WriteU8(static_cast<std::uint8_t>(lines[i].size()));
        for (wchar_t c : lines[i]) {
            text.WriteBits(static_cast<std::uint32_t>(codes.find(c)), indexBits);
            text.WriteBits(600, 12);
        }
        // Glyph entries are packed in bits, while the next record, or the closing zero, has to
        // start on a whole byte.
        text.FlushBits();
    }
    text.WriteU8(0);
    const auto& bytes = text.GetContent();
    movie.Add(std::make_unique<RawTag>(11, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    return id;
}

QImage Frame(swfplayer::Player& player, int ticks) {
    for (int i = 0; i < ticks; ++i) player.Step();
    QImage image(player.ViewSize(), QImage::Format_RGB32);
    // Magenta makes pixels the player leaves unpainted stand out.
    image.fill(Qt::magenta);
    player.Render(image);
    return image;
}

Difference Compare(const QImage& a0, const QImage& b0) {
    Difference d;
    const QImage a = a0.convertToFormat(QImage::Format_RGB32), b = b0.convertToFormat(QImage::Format_RGB32);
    // Images that can't be compared get the largest difference, so a check against an upper limit
    // fails rather than passing on no pixels.
    if (a.size() != b.size() || a.isNull()) {
        d.mean = d.worstBlock = 255;
        return d;
    }
    double total = 0;
    for (int by = 0; by < a.height(); by += 16) {
        for (int bx = 0; bx < a.width(); bx += 16) {
            double block = 0;
            int count = 0;
            for (int y = by; y < std::min(by + 16, a.height()); ++y) {
                const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = bx; x < std::min(bx + 16, a.width()); ++x) {
                    // The three channel differences are averaged, so black against white counts
                    // 255.
                    const double diff = std::abs(qRed(ra[x]) - qRed(rb[x])) +
                                        std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x]));
                    block += diff / 3;
                    ++count;
                }
            }
            total += block;
            // Edge blocks can be smaller than 16 x 16, hence the division by the pixels counted.
            // One block off by 255 in a 160 x 160 image moves the mean by only 2.55, but
            // worstBlock shows 255.
            d.worstBlock = std::max(d.worstBlock, block / count);
        }
    }
    d.mean = total / (double(a.width()) * a.height());
    return d;
}

std::vector<std::uint8_t> SampleJpeg(const char* name) {
    const std::string path = std::string(TREVOLT_SOURCE_ROOT) + "/resources/sample/pics2swf-" + name + ".jpg";
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ManyScanJpeg(int side, int repeats) {
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(qRgb(200, 60, 30));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    // An empty result means Qt could not write the JPEG.
    if (!writer.write(picture)) return {};
    return jpegscans::RepeatFirstAcScans({encoded.begin(), encoded.end()}, repeats);
}

}  // namespace testmovies
