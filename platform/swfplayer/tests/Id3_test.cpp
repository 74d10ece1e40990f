// ID3 tags as a script's Sound shows them, from well-formed and damaged tags.
#include "platform/swfplayer/sound/Id3.h"

#include <gtest/gtest.h>

namespace {

using Id3Bytes = std::vector<std::uint8_t>;
using Tags = std::vector<std::pair<std::string, std::string>>;

// The bytes are copied as they are, with no terminator added, and a zero inside the string is kept
// when the string was built with an explicit length.
Id3Bytes Text(const std::string& s) {
    return Id3Bytes(s.begin(), s.end());
}

// A head tag of one version holding the frames (id, body) given; size4 lets a test lie.
Id3Bytes Head(int version, const std::vector<std::pair<std::string, Id3Bytes>>& frames, long lie = -1) {
    Id3Bytes body;
    for (const auto& [id, data] : frames) {
        body.insert(body.end(), id.begin(), id.end());
        // A lie of zero or more replaces the size field of each frame, while the data that follows
        // keeps its true length.
        const std::size_t n = lie >= 0 ? std::size_t(lie) : data.size();
        // Version 2.2 frames have a three-byte size and no flags; later ones have four size bytes
        // and two flag bytes. Version 2.4 sizes hold seven bits a byte, which matches the plain
        // form written here only below 128, so version 4 bodies must stay short.
        if (version == 2) {
            body.insert(body.end(), {std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
        } else {
            body.insert(body.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                     std::uint8_t(n), 0, 0});
        }
        body.insert(body.end(), data.begin(), data.end());
    }
    // The tag's size leaves out its own ten-byte header and is written seven bits to a byte: 200
    // would become 0, 0, 1, 72.
    const std::size_t n = body.size();
    Id3Bytes tag = {'I',
                    'D',
                    '3',
                    std::uint8_t(version),
                    0,
                    0,
                    std::uint8_t(n >> 21 & 0x7F),
                    std::uint8_t(n >> 14 & 0x7F),
                    std::uint8_t(n >> 7 & 0x7F),
                    std::uint8_t(n & 0x7F)};
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

Id3Bytes Frame(int encoding, const Id3Bytes& text) {
    // The first byte names the encoding of the text: 0 is Latin-1, 1 is UTF-16 with a byte-order
    // mark, 3 is UTF-8.
    Id3Bytes b = {std::uint8_t(encoding)};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

TEST(Id3, TagsAsScriptsSeeThem) {
    // The tail is a fixed 128-byte layout with the title at 3 and the artist at 33. Fields left
    // zero read as empty strings, and the zero at 125 makes byte 126 a track number.
    Id3Bytes tail(128, 0);
    const std::string title = "Tail Title", artist = "Tail Artist";
    std::copy(title.begin(), title.end(), tail.begin() + 3);
    std::copy(artist.begin(), artist.end(), tail.begin() + 33);
    tail[0] = 'T', tail[1] = 'A', tail[2] = 'G', tail[126] = 7, tail[127] = 17;
    Id3Bytes withTail = Head(3, {{"TIT2", Frame(0, Text("Head"))}});
    withTail.insert(withTail.end(), tail.begin(), tail.end());
    const Id3Bytes utf16 = {0xFF, 0xFE, 'H', 0, 'i', 0, 0, 0};
    struct Case {
        const char* name;
        Id3Bytes file;
        Tags expected;
    };
    // Tags is an ordered list, so a case also fixes the order: each frame's id, then the script's
    // name for it. The comment's length of 12 carries the text past the zero after "desc".
    const std::vector<Case> cases = {
        {"version 2.3 text frames and a comment",
         Head(3, {{"TIT2", Frame(0, Text("Song"))},
                  {"TPE1", Frame(3, Text("Art\xC3\xA9"))},
                  {"COMM", Frame(0, Text(std::string("engdesc\0Nice", 12)))}}),
         {{"TIT2", "Song"},
          {"songname", "Song"},
          {"TPE1", "Arté"},
          {"artist", "Arté"},
          {"COMM", "Nice"},
          {"comment", "Nice"}}},
        {"UTF-16 with its byte-order mark",
         Head(4, {{"TALB", Frame(1, utf16)}}),
         {{"TALB", "Hi"}, {"album", "Hi"}}},
        {"version 2.2's short ids",
         Head(2, {{"TT2", Frame(0, Text("Old"))}}),
         {{"TIT2", "Old"}, {"songname", "Old"}}},
        {"the head wins over the tail",
         withTail,
         {{"TIT2", "Head"},
          {"songname", "Head"},
          {"TPE1", "Tail Artist"},
          {"artist", "Tail Artist"},
          {"TALB", ""},
          {"album", ""},
          {"TYER", ""},
          {"year", ""},
          {"COMM", ""},
          {"comment", ""},
          {"TRCK", "7"},
          {"track", "7"},
          {"TCON", "17"},
          {"genre", "17"}}},
        {"a frame longer than its tag ends the reading",
         Head(3, {{"TIT2", Frame(0, Text("Song"))}}, 1000),
         {}},
        {"not a tag", Text("ID3"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(swfplayer::ReadId3(c.file), c.expected) << c.name;
}

}  // namespace
