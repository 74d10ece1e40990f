/*
 * Builds small SWF movies in memory, with sounds, video streams and sprites written byte by byte.
 * Each builder fills a body in the order the format lays down and returns it as a complete tag,
 * header included. ScriptedMovie then puts such tags in front of the compiled frame scripts. Ids
 * are the caller's to keep distinct and matching between tags.
 */
#include "platform/swfplayer/tests/MediaMovies.h"

#include <cmath>
#include <numbers>

#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "tools/asc/Compiler.h"

namespace testmovies {

namespace {

// Low byte first, as SWF stores numbers; bits above the sixteenth are dropped.
void U16(TagBytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

void U32(TagBytes& b, std::uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}

// The long header form whatever the size: the low six bits all set say that a 32-bit length
// follows. Code 14 gives 14 * 64 + 63 = 0x03BF, written BF 03.
TagBytes Tag(int code, const TagBytes& body) {
    TagBytes t;
    U16(t, unsigned(code) << 6 | 0x3F);
    U32(t, std::uint32_t(body.size()));
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

// A tag given whole, written as it is.
class WholeTag : public swf::FTag {
  public:
    // The code 0 given to the base is not written: Write puts out only these bytes, which already
    // hold their header.
    explicit WholeTag(TagBytes bytes) : swf::FTag(0), bytes_(std::move(bytes)) {}
    void Write(swf::FOutputStream& stream) override {
        for (std::uint8_t b : bytes_) stream.WriteU8(b);
    }

  private:
    TagBytes bytes_;
};

}  // namespace

// A 441 Hz sine, 50 samples to a period; half a second is 11025 samples. The peak must stay within
// 32767 to fit a 16-bit sample.
TagBytes ToneSound(std::uint16_t id, double seconds, int peak) {
    const int rate = 22050;
    const auto samples = std::uint32_t(seconds * rate);
    TagBytes body;
    U16(body, id);
    body.push_back(3 << 4 | 2 << 2 | 1 << 1);  // little-endian PCM, 22 kHz, 16-bit, mono
    U32(body, samples);
    for (std::uint32_t i = 0; i < samples; ++i)
        U16(body,
            std::uint16_t(std::int16_t(std::lround(peak * std::sin(2 * std::numbers::pi * 441 * i / rate)))));
    return Tag(14, body);
}

TagBytes Export(std::uint16_t id, const std::string& name) {
    TagBytes body;
    U16(body, 1);
    U16(body, id);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return Tag(56, body);
}

TagBytes VideoStream(std::uint16_t id, int width, int height) {
    TagBytes body;
    U16(body, id);
    // No frames are announced: the tag only defines the stream.
    U16(body, 0);
    U16(body, unsigned(width));
    U16(body, unsigned(height));
    body.push_back(0);
    body.push_back(2);  // Sorenson H.263
    return Tag(60, body);
}

TagBytes SoundSprite(std::uint16_t id, std::uint16_t sound) {
    TagBytes body;
    U16(body, id);
    U16(body, 1);
    TagBytes start;
    U16(start, sound);
    start.push_back(0);
    // Tags nested in the sprite's one frame, in short form: 0x0040 is code 1 with length 0, and
    // two zero bytes end the sprite.
    const TagBytes startTag = Tag(15, start), showFrame = {0x40, 0x00}, end = {0, 0};
    for (const TagBytes* t : {&startTag, &showFrame, &end}) body.insert(body.end(), t->begin(), t->end());
    return Tag(39, body);
}

TagBytes Place(std::uint16_t id, int depth, const std::string& name) {
    TagBytes body = {0x22};  // has a name, has a character
    U16(body, unsigned(depth));
    U16(body, id);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return Tag(26, body);
}

std::vector<std::uint8_t> ScriptedMovie(int version, const std::vector<TagBytes>& tags,
                                        const std::vector<std::string>& frames) {
    swf::FMovie movie(version);
    for (const TagBytes& t : tags) movie.Add(std::make_unique<WholeTag>(t));
    asc::Options options;
    options.version = version;
    for (const std::string& script : frames) {
        // The script goes before its ShowFrame, which closes the frame; the given tags all fall in
        // the first.
        movie.Add(std::make_unique<RawTag>(12, asc::CompileActions(script, options)));
        movie.ShowFrame();
    }
    return Bytes(movie, 100, 100, 12);
}

}  // namespace testmovies
