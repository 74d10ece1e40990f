/*
 * Gathers the text tags of a sound file as name and value pairs, from an ID3v2 block at its start
 * and an ID3v1 block in its last 128 bytes. ReadHead must run before ReadTail: both store through
 * Add, which keeps the first value of a name, so the tail only fills what the head left out. The
 * tail's fixed fields are stored under ID3v2 frame ids, so one table of short names serves both.
 */
#include "platform/swfplayer/sound/Id3.h"

#include <QString>
#include <algorithm>
#include <map>

namespace swfplayer {

namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

const std::map<std::string, std::string>& ShortNames() {
    static const std::map<std::string, std::string> names = {
        {"TIT2", "songname"}, {"TPE1", "artist"},  {"TALB", "album"}, {"TYER", "year"},
        {"TDRC", "year"},     {"COMM", "comment"}, {"TRCK", "track"}, {"TCON", "genre"},
    };
    return names;
}

// Version 2.2's three-letter ids of the frames above.
std::string LongId(const std::string& id) {
    static const std::map<std::string, std::string> ids = {
        {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TAL", "TALB"}, {"TYE", "TYER"},
        {"TRK", "TRCK"}, {"TCO", "TCON"}, {"COM", "COMM"},
    };
    const auto it = ids.find(id);
    return it != ids.end() ? it->second : id;
}

// Seven bits count in each byte: 00 00 02 01 gives 2 * 128 + 1 = 257.
std::uint32_t SyncSafe(const std::uint8_t* p) {
    return (p[0] & 0x7Fu) << 21 | (p[1] & 0x7Fu) << 14 | (p[2] & 0x7Fu) << 7 | (p[3] & 0x7Fu);
}

std::uint32_t Big(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// A text in one of the frame encodings (0 Latin-1, 1 UTF-16 with a byte-order mark, 2
// UTF-16 big-endian, 3 UTF-8), up to its first terminator.
std::string Text(int encoding, std::span<const std::uint8_t> bytes) {
    QString text;
    if (encoding == 1 || encoding == 2) {
        bool little = false;
        std::size_t at = 0;
        // Without a mark the text is read as big-endian from its first byte.
        if (encoding == 1 && bytes.size() >= 2 && (bytes[0] == 0xFF || bytes[0] == 0xFE)) {
            little = bytes[0] == 0xFF;
            at = 2;
        }
        for (; at + 1 < bytes.size(); at += 2) {
            const char16_t c =
                little ? char16_t(bytes[at] | bytes[at + 1] << 8) : char16_t(bytes[at] << 8 | bytes[at + 1]);
            if (!c) break;
            text += QChar(c);
        }
    } else {
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        const char* begin = reinterpret_cast<const char*>(bytes.data());
        const auto length = qsizetype(end - bytes.begin());
        text = encoding == 3 ? QString::fromUtf8(begin, length) : QString::fromLatin1(begin, length);
    }
    return text.toStdString();
}

// The id and its short name are checked apart: after TYER has set year, a TDRC is still stored
// under its own id but leaves year alone.
void Add(Tags& tags, const std::string& id, const std::string& text) {
    auto has = [&](const std::string& name) {
        return std::any_of(tags.begin(), tags.end(), [&](const auto& t) { return t.first == name; });
    };
    if (!has(id)) tags.emplace_back(id, text);
    const auto it = ShortNames().find(id);
    if (it != ShortNames().end() && !has(it->second)) tags.emplace_back(it->second, text);
}

void ReadHead(std::span<const std::uint8_t> file, Tags& tags) {
    if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return;
    const int version = file[3];
    if (version < 2 || version > 4) return;
    // The stored size leaves out the ten header bytes; a size past the end is cut to what the file
    // holds.
    const std::size_t size = std::min<std::size_t>(SyncSafe(&file[6]), file.size() - 10);
    const std::span<const std::uint8_t> body = file.subspan(10, size);
    std::size_t at = 0;
    // Version 3 does not count the size field itself, version 4 does: a stored 6 skips 10 bytes or
    // 6.
    if ((file[5] & 0x40) && version >= 3 && body.size() >= 4)  // an extended header
        at = version == 3 ? 4 + Big(body.data(), 4) : SyncSafe(body.data());
    const std::size_t idBytes = version == 2 ? 3 : 4, headBytes = version == 2 ? 6 : 10;
    // A zero where an id would begin is padding and ends the frames.
    while (at + headBytes <= body.size() && body[at] != 0) {
        const std::string raw(reinterpret_cast<const char*>(&body[at]), idBytes);
        const std::uint32_t length = version == 2   ? Big(&body[at + 3], 3)
                                     : version == 3 ? Big(&body[at + 4], 4)
                                                    : SyncSafe(&body[at + 4]);
        at += headBytes;
        if (length > body.size() - at) return;  // damaged: keep what read
        const auto frame = body.subspan(at, length);
        at += length;
        const std::string id = version == 2 ? LongId(raw) : raw;
        // There is no encoding byte to read; at has already moved on to the next frame.
        if (frame.empty()) continue;
        // TXXX holds a description before its value, so it is not taken as plain text and is
        // passed over.
        if (id[0] == 'T' && id != "TXXX") {
            Add(tags, id, Text(frame[0], frame.subspan(1)));
        } else if (id == "COMM" && frame.size() >= 4) {
            // Encoding, language, a description up to its terminator, the text.
            const int encoding = frame[0];
            auto rest = frame.subspan(4);
            const std::size_t unit = encoding == 1 || encoding == 2 ? 2 : 1;
            std::size_t skip = 0;
            // Steps by whole units, so in the UTF-16 bytes 41 00 00 00 the terminator is found at
            // 2, not at 1 across two characters.
            while (skip + unit <= rest.size() && !(rest[skip] == 0 && (unit == 1 || rest[skip + 1] == 0)))
                skip += unit;
            // Without a terminator this leaves an empty text.
            rest = rest.subspan(std::min(rest.size(), skip + unit));
            Add(tags, id, Text(encoding, rest));
        }
    }
}

void ReadTail(std::span<const std::uint8_t> file, Tags& tags) {
    if (file.size() < 128) return;
    const auto tag = file.subspan(file.size() - 128);
    if (tag[0] != 'T' || tag[1] != 'A' || tag[2] != 'G') return;
    auto field = [&](std::size_t at, std::size_t length) {
        std::string text = Text(0, tag.subspan(at, length));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    Add(tags, "TIT2", field(3, 30));
    Add(tags, "TPE1", field(33, 30));
    Add(tags, "TALB", field(63, 30));
    Add(tags, "TYER", field(93, 4));
    // A zero at 125 followed by a nonzero byte marks a track number: with 7 at 126, the comment is
    // cut to 28 bytes and TRCK becomes "7".
    Add(tags, "COMM", field(97, tag[125] == 0 && tag[126] != 0 ? 28 : 30));
    if (tag[125] == 0 && tag[126] != 0) Add(tags, "TRCK", std::to_string(tag[126]));
    // The genre is kept as its number in text: a byte of 17 gives "17".
    Add(tags, "TCON", std::to_string(tag[127]));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReadId3(std::span<const std::uint8_t> file) {
    Tags tags;
    ReadHead(file, tags);
    ReadTail(file, tags);
    return tags;
}

}  // namespace swfplayer
