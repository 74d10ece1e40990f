/*
 * Turns the bytes of a movie file into a Movie: a dictionary of characters by id and timelines of
 * frames holding commands. Movie::Load checks the signature, inflates a compressed body, moves the
 * bytes into the movie and reads the stage header, then hands the tags to a MovieLoader.
 * ReadTimeline splits them into frames and passes each to ReadTag, which adds a command to the
 * current frame or defines a character; a sprite's tags go through ReadTimeline again. Sounds,
 * actions and pictures stay as spans into the movie's bytes, so those bytes must not move after
 * loading. What is made is charged to budget shares along the way.
 */
#include "platform/swfplayer/movie/Movie.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/ByteOrder.h"
#include "platform/Utf8.h"
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/movie/Reader.h"

namespace swfplayer {

namespace {

// Applies to each timeline by itself, the main one or a sprite's, and is checked at its ShowFrame
// tags.
constexpr int kMaxFrames = 16000;
constexpr int kMaxSpriteDepth = 4;  // sprites nest only one deep in files; a little slack

// Indexed by the byte less 0x80, for bytes 0x80 to 0x9F; 0xFFFD, the Unicode replacement
// character, fills the places the code page leaves without a character.
const char16_t kCp1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                              0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool HasStreamBlock(const Frame& frame) {
    return std::any_of(frame.commands.begin(), frame.commands.end(),
                       [](const FrameCommand& c) { return c.type == FrameCommand::StreamBlock; });
}

// The frame of the last stream block read so far (current is the frame being read, after
// the timeline's frames); -1 when none. Frames without a block lie between a stream's blocks
// when a frame's share holds no whole MP3 frame.
int PreviousStreamBlock(const Timeline& timeline, const Frame& current) {
    // The frame being read is not in the timeline yet; it will get the index frames.size(), so a
    // second block in one frame names its own frame.
    if (HasStreamBlock(current)) return int(timeline.frames.size());
    // Backwards, so the nearest block wins: with blocks in frames 0 and 3 and frame 5 being read,
    // the answer is 3.
    for (int f = int(timeline.frames.size()) - 1; f >= 0; --f)
        if (HasStreamBlock(timeline.frames[std::size_t(f)])) return f;
    return -1;
}

// What the reader makes beside the structures themselves, in bytes as the allocator spends
// them: a string's own room once it is too long to live inside it, a node of a hash map
// (with its bucket) or of a tree.
std::size_t Beside(const std::string& s) {
    // Up to 15 characters live inside the string object and cost nothing more. A string of
    // capacity 40 counts 40 + 1 for the terminator + 16 for the heap block, 57 bytes.
    return s.capacity() > 15 ? s.capacity() + 1 + kBlockBytes : 0;
}
std::size_t Beside(const std::wstring& s) {
    // The same room inside the object holds 3 wide characters and a terminator where wchar_t takes
    // four bytes. A capacity of 10 then counts 11 * 4 + 16 = 60 bytes.
    return s.capacity() > 3 ? (s.capacity() + 1) * sizeof(wchar_t) + kBlockBytes : 0;
}
// The two pointers are the node's link to the next one and its bucket's slot.
template <class Key, class Value>
constexpr std::size_t kHashNodeBytes = sizeof(std::pair<const Key, Value>) + 2 * sizeof(void*) + kBlockBytes;
// The four pointers' room stands for the parent, the two children and the colour, padded to a
// pointer's size.
template <class Key, class Value>
constexpr std::size_t kTreeNodeBytes = sizeof(std::pair<const Key, Value>) + 4 * sizeof(void*) + kBlockBytes;
// Counts the list's own storage and, for each filter, its three inner vectors with a heap block
// each. An empty list still counts one block, which is why ReadButton asks whether there are
// filters before charging them.
std::size_t Beside(const std::vector<Filter>& filters) {
    std::size_t bytes = filters.capacity() * sizeof(Filter) + kBlockBytes;
    for (const Filter& f : filters)
        bytes += f.gradientColors.capacity() * sizeof(QColor) + f.gradientRatios.capacity() * sizeof(int) +
                 f.kernel.capacity() * sizeof(float) + 3 * kBlockBytes;
    return bytes;
}
std::size_t Beside(const SoundInfo& s) {
    return s.envelope.empty() ? 0 : s.envelope.capacity() * sizeof(SoundInfo::Envelope) + kBlockBytes;
}
// Covers the name and the filters only; ReadClipActions charges the clip actions' list itself
// while it reads them.
std::size_t Beside(const Place& p) {
    return (p.name ? Beside(*p.name) : 0) + (p.filters ? Beside(*p.filters) : 0);
}

}  // namespace

// Without utf8 each byte becomes one wide character: bytes below 0x80 and from 0xA0 up keep their
// value as the code point, and those between go through kCp1252. Byte 0x93, for example, takes
// entry 19, which is 0x201C.
std::wstring DecodeText(const std::string& text, bool utf8) {
    if (utf8) return utf8::Decode(text);
    std::wstring out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(c >= 0x80 && c < 0xa0 ? kCp1252[c - 0x80] : c);
    return out;
}

// The version decides the encoding of the file's strings: UTF-8 from version 6 on, single bytes
// before. Load sets it before any tag is read.
std::wstring Movie::Decode(const std::string& text) const {
    return DecodeText(text, version >= 6);
}

// Keeps a line within kMaxNoteBytes, its own ending included. A longer line loses its tail and
// gains an ellipsis with the full length in characters, so a reader can tell how much was there.
std::string LogLine(std::string line) {
    if (line.size() <= Movie::kMaxNoteBytes) return line;
    const auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80; };
    std::size_t characters = 0;
    // Counts characters, not bytes: in UTF-8 each byte of the form 10xxxxxx continues a character
    // begun earlier.
    for (std::size_t at = 0; at < line.size(); ++at) characters += continuation(at) ? 0 : 1;
    const std::string mark = "\xE2\x80\xA6 (" + std::to_string(characters) + " characters)";
    // Room for the mark comes off the text. For a line of 5000 characters the mark is 3 bytes of
    // ellipsis and 18 of text, so the text is cut 21 bytes below the cap.
    std::size_t cut = Movie::kMaxNoteBytes - mark.size();
    // When the first byte dropped continues a character, the cut moves back to that character's
    // start, so no half of one is left. Three steps are enough, as a UTF-8 character has at most
    // three continuation bytes; the limit also ends the walk in text that is not UTF-8.
    for (int back = 0; back < 3 && cut > 0 && continuation(cut); ++back) --cut;
    line.resize(cut);
    return line + mark;
}

// Past kMaxNotes further lines are dropped without a sign, so a damaged file with a fault in every
// tag cannot grow the list without end.
void Movie::Note(std::string line) {
    if (notes.size() < kMaxNotes) notes.push_back(LogLine(std::move(line)));
}

// The movie's own characters are looked up before the borrowed ones; null when neither holds the
// id.
const Character* Movie::Find(std::uint16_t id) const {
    if (auto it = characters_.find(id); it != characters_.end()) return it->second.get();
    auto it = borrowed_.find(id);
    return it == borrowed_.end() ? nullptr : it->second;
}

// Looks through the movie's own fonts that have glyphs, comparing names without regard to case,
// and settles for the nearest style when the exact one is missing. Only when no name fits does it
// try the exports.
const FontCharacter* Movie::FontNamed(const std::string& name, bool bold, bool italic) const {
    const FontCharacter* best = nullptr;
    int bestApart = 0;
    for (const auto& [id, c] : characters_) {
        if (c->kind != CharacterKind::Font) continue;
        const auto* font = static_cast<const FontCharacter*>(c.get());
        if (font->glyphs.empty() || font->name.size() != name.size() ||
            !std::equal(name.begin(), name.end(), font->name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        // The nearest style when the asked one is missing: the fewest of bold and italic apart,
        // the first defined among equals.
        const int apart = (font->bold != bold) + (font->italic != italic);
        // Asked for bold upright, a regular and a bold italic font are each 1 apart and a regular
        // italic one 2, so one of the first two is chosen. Between those the lower id wins,
        // whichever the loop meets first.
        if (apart == 0) return font;
        if (!best || apart < bestApart || (apart == bestApart && font->id < best->id)) {
            best = font;
            bestApart = apart;
        }
    }
    if (best) return best;
    // A font is also known by the name it is exported under (its linkage name).
    const auto exported = exports.find(name);
    // A linkage name has to match exactly, case included, and the style asked for plays no part.
    // Find is used here, so the name may also lead to a borrowed font, which the loop above does
    // not see.
    if (exported == exports.end()) return nullptr;
    const Character* c = Find(exported->second);
    const auto* font = c && c->kind == CharacterKind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
    // A device font, which has no glyphs, counts as not found here as it does in the loop.
    return font && !font->glyphs.empty() ? font : nullptr;
}

// An exact match goes first, so labels that differ in case alone stay apart when the exact one
// exists. With ignoreCase the labels are then walked and the first equal one in the map's order is
// taken; -1 when there is none.
int Timeline::FindLabel(const std::string& label, bool ignoreCase) const {
    auto it = labels.find(label);
    if (it != labels.end()) return it->second;
    if (!ignoreCase) return -1;
    for (const auto& [name, frame] : labels)
        if (name.size() == label.size() &&
            std::equal(name.begin(), name.end(), label.begin(), [](char a, char b) {
                return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
            }))
            return frame;
    return -1;
}

// Reads the tags into the movie's dictionary and timelines.
class MovieLoader {
  public:
    explicit MovieLoader(Movie& movie) : m_(movie) {}

    // Reads a timeline's tags; what its frames hold is charged to held.
    void ReadTimeline(Reader& r, Timeline& timeline, BudgetShare& held, int nesting);
    // Puts each video stream's packets in frame order, the first of a frame written twice kept.
    void SortVideoFrames();

  private:
    // Here body spans one tag's bytes, while timeline holds the finished frames and frame the one
    // still being filled. A nesting of 0 means the main timeline.
    void ReadTag(int code, Reader& body, Timeline& timeline, Frame& frame, BudgetShare& held, int nesting);
    // A share of the movie's budget for a character being read.
    BudgetShare Share() const { return BudgetShare(m_.budget_); }
    void Define(std::unique_ptr<Character> c);
    Place ReadPlace(Reader& r, int code, BudgetShare& held);
    std::vector<ClipAction> ReadClipActions(Reader& r, BudgetShare& held);
    SoundInfo ReadSoundInfo(Reader& r);
    void ReadButton(Reader& r, int code);
    void ReadFont(Reader& r, int code);
    void ReadFontInfo(Reader& r, int code);
    void ReadText(Reader& r, int code);
    void ReadEditText(Reader& r);
    void ReadVideoFrame(Reader& r);

    Movie& m_;
    // The tables of the latest tag 8, shared by the tag 6 pictures after it. Each such picture
    // keeps the span it found here, so a later tag 8 does not change it.
    Bytes jpegTables_;
    bool backgroundSet_ = false;
    bool filterRefusalNoted_ = false;  // once per movie: a hostile one repeats it per placement
    bool strayVideoNoted_ = false;     // likewise for packets of no stream
};

// The last step for a character: it must be complete in what it charges to its own share, since
// the dictionary takes it over here. One refused as a duplicate is destroyed on return, and its
// share goes back to the budget.
void MovieLoader::Define(std::unique_ptr<Character> c) {
    // A second definition of an id is ignored, as players do.
    if (m_.characters_.count(c->id)) {
        m_.Note("character " + std::to_string(c->id) + " defined twice; the first definition stays");
        return;
    }
    // Charged before anything is registered, so a budget that refuses leaves neither the picture
    // list nor the dictionary changed.
    c->charge.Add(kHashNodeBytes<std::uint16_t, std::unique_ptr<Character>>);
    // Must come before the move below, after which c is empty. The character itself stays at its
    // address on the heap when the pointer to it moves into the dictionary.
    if (c->kind == CharacterKind::Bitmap) m_.bitmaps_.Add(static_cast<BitmapCharacter&>(*c));
    // Reading c->id beside the move is in order: std::move is only a cast, and the pointer is
    // taken inside emplace, when both arguments are already evaluated.
    m_.characters_.emplace(c->id, std::move(c));
}

// Builds one frame at a time outside the timeline and appends it at each ShowFrame (code 1).
// Damage costs as little as it can: a cut header ends the timeline with what was read, and a tag
// that fails is noted and passed over.
void MovieLoader::ReadTimeline(Reader& r, Timeline& timeline, BudgetShare& held, int nesting) {
    Frame frame;
    while (!r.AtEnd()) {
        if (r.Left() < 2) {
            m_.Note("a tag header is cut off");
            break;
        }
        const std::uint16_t head = r.U16();
        // The upper ten bits are the code and the lower six the length. 0x0243 is code 9 with 3
        // bytes; 0x023F is code 8 with its length in the next four bytes, as 0x3F stands for a
        // long header.
        const int code = head >> 6;
        std::size_t length = head & 0x3f;
        if (length == 0x3f) {
            if (r.Left() < 4) {
                m_.Note("a long tag header is cut off");
                break;
            }
            length = r.U32();
        }
        if (length > r.Left()) {
            m_.Note("tag " + std::to_string(code) + " is longer than the file; its bytes are cut off");
            length = r.Left();
        }
        // The tag gets a reader of its own, so one that reads too little of its body, or throws
        // halfway, does not shift where the next tag starts.
        Reader body = r.Sub(length);
        // Code 0 ends the timeline even if bytes follow; commands gathered since the last
        // ShowFrame are still kept below.
        if (code == 0) break;
        if (code == 1) {
            // Returning, not breaking, also drops the frame just gathered. In a sprite this ends
            // that sprite's timeline alone, and the tags after the sprite are read as usual.
            if (timeline.frames.size() >= kMaxFrames) {
                m_.Note("too many frames; the rest are left out");
                return;
            }
            // Charges the vector's next room before it is allocated. Room grows 1, 2, 4, 8 and so
            // on, so most calls charge nothing; the push_back that follows then finds its place
            // reserved. The same pair appears wherever a list grows.
            RoomForOne(timeline.frames, held);
            timeline.frames.push_back(std::move(frame));
            // A moved-from frame has no promised contents, so the next one starts from a new
            // object.
            frame = Frame();
            continue;
        }
        try {
            ReadTag(code, body, timeline, frame, held, nesting);
        } catch (const MovieError& e) {
            // Only this tag is lost. A character that was not yet given to Define is destroyed
            // with its charge, and tags that place its id find nothing in the dictionary.
            m_.Note("tag " + std::to_string(code) + " skipped: " + e.what());
        } catch (const MemoryExceeded&) {
            // This handler must stand before the next: MemoryExceeded is itself a std::bad_alloc
            // and would otherwise cost one tag instead of the movie. Load turns it into
            // OverBudgetError.
            throw;  // the movie holds too much: it is not played
        } catch (const std::bad_alloc&) {
            m_.Note("tag " + std::to_string(code) + " skipped: out of memory");
        }
        // Between tags: the program may be ending, or the reading have taken its time.
        platform::Checkpoint(length);
    }
    // Commands after the last ShowFrame make one more frame, as players show them.
    if (!frame.commands.empty() || !frame.labels.empty()) {
        RoomForOne(timeline.frames, held);
        timeline.frames.push_back(std::move(frame));
    }
}

// Works in two switches. The first takes the tags that may stand in a sprite as well as in the
// main timeline; the second, reached by the main timeline alone, takes those that define
// characters, exports and imports. A tag adds its command last, once its fields are read and
// charged.
void MovieLoader::ReadTag(int code, Reader& r, Timeline& timeline, Frame& frame, BudgetShare& held,
                          int nesting) {
    const bool root = nesting == 0;
    switch (code) {
        case 4:
        case 26:
        case 70: {
            FrameCommand c(FrameCommand::PlaceObject);
            c.place = ReadPlace(r, code, held);
            held.Add(Beside(c.place));
            RoomForOne(frame.commands, held);
            frame.commands.push_back(std::move(c));
            return;
        }
        case 5:
        case 28: {
            FrameCommand c(FrameCommand::RemoveObject);
            // Tag 5 puts a character id before the depth, tag 28 has the depth alone. The depth is
            // enough to name what is removed, so the id is read past.
            if (code == 5) r.U16();
            c.depth = r.U16();
            RoomForOne(frame.commands, held);
            frame.commands.push_back(std::move(c));
            return;
        }
        case 12: {
            FrameCommand c(FrameCommand::Action);
            // A span of the movie's own bytes, which are charged already, so the command's slot is
            // the only new cost.
            c.bytes = r.Rest();
            RoomForOne(frame.commands, held);
            frame.commands.push_back(std::move(c));
            return;
        }
        case 43: {
            std::string label = r.CString();
            // The number of finished frames is the index of the one being read.
            const int index = static_cast<int>(timeline.frames.size());
            // Twice, because the text is kept both as a key of the timeline's map and in the
            // frame's own list.
            held.Add(2 * Beside(label));
            RoomForOne(frame.labels, held);
            // A label used in two frames leads to the first, since emplace does not replace; the
            // later frame still lists it. The map's node is charged only when one was made.
            if (timeline.labels.emplace(label, index).second) held.Add(kTreeNodeBytes<std::string, int>);
            frame.labels.push_back(std::move(label));
            return;
        }
        case 15:
        case 89: {
            FrameCommand c(FrameCommand::StartSound);
            if (code == 89) {
                r.CString();  // a class name: AS3 only
                return;
            }
            c.soundId = r.U16();
            c.sound = ReadSoundInfo(r);
            held.Add(Beside(c.sound));
            RoomForOne(frame.commands, held);
            frame.commands.push_back(std::move(c));
            return;
        }
        case 18:
        case 45: {
            r.U8();  // playback format
            const int flags = r.U8();
            StreamHead& s = timeline.stream;
            s.present = true;
            // The flags hold the format in bits 4 to 7, the rate's index in bits 2 and 3, then
            // sample size and stereo. 0x2E gives format 2, index 3 for 44100, sixteen bits and
            // mono.
            s.format = flags >> 4;
            static const int rates[] = {5512, 11025, 22050, 44100};
            s.rate = rates[(flags >> 2) & 3];
            s.sixteenBit = flags & 2;
            s.stereo = flags & 1;
            s.samplesPerFrame = r.U16();
            return;
        }
        case 19: {
            FrameCommand c(FrameCommand::StreamBlock);
            c.bytes = r.Rest();
            // Has to be worked out before this block joins the frame, or the search would find the
            // block itself.
            c.previousBlockFrame = PreviousStreamBlock(timeline, frame);
            RoomForOne(frame.commands, held);
            frame.commands.push_back(std::move(c));
            return;
        }
        case 9:  // the first background colour counts, as players take it
            if (root && !backgroundSet_) {
                m_.background = ReadRgb(r);
                backgroundSet_ = true;
            }
            return;
        case 59: {
            if (!root) return;
            FrameCommand c(FrameCommand::InitAction);
            // For an init action soundId carries the id of the sprite it belongs to; Movie::Borrow
            // renumbers it as such.
            c.soundId = r.U16();
            c.bytes = r.Rest();
            RoomForOne(frame.commands, held);
            frame.commands.push_back(std::move(c));
            return;
        }
        case 61:  // VideoFrame: its stream's packet, whichever timeline holds it
            ReadVideoFrame(r);
            return;
        case 69:
            if (root) {
                const std::uint8_t flags = r.U8();
                m_.actionScript3 = flags & 0x08;
                m_.useNetwork = flags & 0x01;
            }
            return;
        case 72:
        case 82:
            // Tags 72 and 82 hold ActionScript 3 code, which is not kept: their presence in any
            // timeline marks the movie.
            m_.actionScript3 = true;
            return;
        default:
            break;
    }
    if (!root) {
        m_.Note("tag " + std::to_string(code) + " inside a sprite ignored");
        return;
    }
    switch (code) {
        case 2:
        case 22:
        case 32:
        case 83: {
            auto c = std::make_unique<ShapeCharacter>();
            // The share must be bound to the budget before the first Add, as a share without a
            // budget counts nothing. The record's own size goes in before its contents are read,
            // and everything charged is given back if the read throws.
            c->charge = Share();
            c->charge.Add(sizeof(ShapeCharacter) + kBlockBytes);
            c->id = r.U16();
            // The four shape tags 2, 22, 32 and 83 become versions 1 to 4, which tell Shape::Read
            // how the styles are laid out.
            const int version = code == 2 ? 1 : code == 22 ? 2 : code == 32 ? 3 : 4;
            c->shape = Shape::Read(r, version, c->charge);
            Define(std::move(c));
            return;
        }
        case 46:
        case 84: {
            auto c = std::make_unique<MorphCharacter>();
            c->charge = Share();
            c->charge.Add(sizeof(MorphCharacter) + kBlockBytes);
            c->id = r.U16();
            c->morph = MorphShape::Read(r, code == 46 ? 1 : 2, c->charge);
            Define(std::move(c));
            return;
        }
        case 8: {
            jpegTables_ = r.Rest();
            return;
        }
        case 6:
        case 21:
        case 35:
        case 90: {
            auto c = std::make_unique<BitmapCharacter>();
            // Its picture is held within the movie's pictures (DecodedBitmaps); here its record
            // and how to decode it.
            c->charge = Share();
            // Two heap blocks: the record, and the two spans that decode captures.
            c->charge.Add(sizeof(BitmapCharacter) + 2 * sizeof(Bytes) + 2 * kBlockBytes);
            c->id = r.U16();
            // The spans point into the movie's bytes: a picture let go is decoded again from
            // them. Decoded as the movie's pictures allow (DecodedBitmaps); the size comes from
            // the header.
            if (code == 6 || code == 21) {
                // Tag 6 leaves its tables to an earlier tag 8; tag 21 carries its own within its
                // data, so it gets empty ones.
                const Bytes tables = code == 6 ? jpegTables_ : Bytes(), data = r.Rest();
                c->decode = [tables, data] { return DecodeJpeg(tables, data); };
                // Nothing is decoded at load beyond what the size needs. If the header cannot be
                // read this throws before Define, and the id stays undefined.
                c->size = JpegSize(tables, data, &c->decodeBytes);
            } else {
                const std::uint32_t size = r.U32();
                if (code == 90) r.U16();  // deblocking
                // The length comes from the file and may exceed what follows it. With 5000
                // declared and 3000 bytes left, the picture takes the 3000 and the alpha data come
                // out empty.
                const auto jpeg = r.Bytes(std::min<std::size_t>(size, r.Left()));
                const Bytes alpha = r.Rest();
                c->decode = [jpeg, alpha] { return DecodeJpegWithAlpha(jpeg, alpha); };
                c->size = JpegSize({}, jpeg, &c->decodeBytes);
                // The alpha data take room of their own while they are decoded, on top of what the
                // JPEG needs.
                if (!alpha.empty()) c->decodeBytes += AlphaDecodeBytes(c->size);
            }
            // Tags 35 and 90 count as not opaque even when they come without alpha data.
            c->opaque = code == 6 || code == 21;
            Define(std::move(c));
            return;
        }
        case 20:
        case 36: {
            auto c = std::make_unique<BitmapCharacter>();
            c->charge = Share();
            c->charge.Add(sizeof(BitmapCharacter) + sizeof(Bytes) + 2 * kBlockBytes);
            c->id = r.U16();
            c->size = LosslessSize(r, code == 20 ? 1 : 2, &c->decodeBytes);
            c->decode = [data = r.Rest(), version = code == 20 ? 1 : 2] {
                // Each decoding makes a new reader over the kept span, so a picture that was let
                // go can be decoded again.
                Reader bytes(data.data(), data.size());
                return DecodeLossless(bytes, version);
            };
            c->opaque = code == 20;
            Define(std::move(c));
            return;
        }
        case 39: {
            if (nesting >= kMaxSpriteDepth) return;
            auto c = std::make_unique<SpriteCharacter>();
            c->charge = Share();
            c->charge.Add(sizeof(SpriteCharacter) + kBlockBytes);
            c->id = r.U16();
            r.U16();  // frame count: the ShowFrame tags count
            c->byteLength = r.Left();
            Reader rest = r.Sub(r.Left());
            // The sprite's frames are charged to its own share, not to held. The deeper nesting
            // makes ReadTag refuse definitions inside it, and the sprite enters the dictionary
            // only once its whole timeline is read.
            ReadTimeline(rest, c->timeline, c->charge, nesting + 1);
            Define(std::move(c));
            return;
        }
        case 7:
        case 34:
            ReadButton(r, code);
            return;
        case 23: {  // DefineButtonCxform
            const std::uint16_t id = r.U16();
            auto it = m_.characters_.find(id);
            // The button has to be defined before this tag; otherwise the tag is dropped without a
            // note.
            if (it == m_.characters_.end() || it->second->kind != CharacterKind::Button) return;
            const ColorTransform cx = ReadColorTransform(r, false);
            // One transform serves every record of the button, replacing what each had.
            for (auto& rec : static_cast<ButtonCharacter&>(*it->second).records) rec.color = cx;
            return;
        }
        case 17: {  // DefineButtonSound
            const std::uint16_t id = r.U16();
            auto it = m_.characters_.find(id);
            if (it == m_.characters_.end() || it->second->kind != CharacterKind::Button) return;
            auto& b = static_cast<ButtonCharacter&>(*it->second);
            for (int i = 0; i < 4; ++i) {
                b.sounds[i] = r.U16();
                // An id of 0 means no sound for that transition, and then no sound settings follow
                // in the file; reading them anyway would put the rest out of step.
                if (b.sounds[i]) b.soundInfo[i] = ReadSoundInfo(r);
            }
            return;
        }
        case 10:
        case 48:
        case 75:
            ReadFont(r, code);
            return;
        case 13:
        case 62:
            ReadFontInfo(r, code);
            return;
        case 11:
        case 33:
            ReadText(r, code);
            return;
        case 37:
            ReadEditText(r);
            return;
        case 60: {
            auto c = std::make_unique<VideoCharacter>();
            c->charge = Share();
            c->charge.Add(sizeof(VideoCharacter) + kBlockBytes);
            c->id = r.U16();
            c->declaredFrames = r.U16();
            c->width = r.U16();
            c->height = r.U16();
            const int flags = r.U8();
            // Bits 1 to 3 hold the deblocking setting and bit 0 the smoothing: 0x05 gives 2 and
            // on.
            c->deblocking = (flags >> 1) & 7;
            c->smoothing = flags & 1;
            c->codec = r.U8();
            Define(std::move(c));
            return;
        }
        case 14: {
            auto c = std::make_unique<SoundCharacter>();
            c->charge = Share();
            c->charge.Add(sizeof(SoundCharacter) + kBlockBytes);
            c->id = r.U16();
            const int flags = r.U8();
            c->format = flags >> 4;
            static const int rates[] = {5512, 11025, 22050, 44100};
            c->rate = rates[(flags >> 2) & 3];
            c->sixteenBit = flags & 2;
            c->stereo = flags & 1;
            c->sampleCount = r.U32();
            c->data = r.Rest();
            Define(std::move(c));
            return;
        }
        case 56: {  // ExportAssets
            const int count = r.U16();
            for (int i = 0; i < count; ++i) {
                const std::uint16_t id = r.U16();
                const std::string name = r.CString();
                // Two maps hold the name as a key, exports and exportFrames, hence the doubling. A
                // name exported again takes the place of its old id and frame in the nodes already
                // paid for.
                if (!m_.exports.count(name))
                    m_.charge_.Add(2 *
                                   (Beside(name) + kHashNodeBytes<std::string, int> + sizeof(std::size_t)));
                m_.exports[name] = id;
                m_.exportFrames[name] = nesting == 0 ? static_cast<int>(timeline.frames.size()) : 0;
            }
            return;
        }
        case 57:    // ImportAssets
        case 71: {  // ImportAssets2
            if (!root) {
                m_.Note("an import inside a sprite is ignored");
                return;
            }
            if (m_.imports.size() >= Movie::kMaxImports) {
                m_.Note("too many imports; the rest are left out");
                return;
            }
            // Only recorded here: the characters join later through Movie::Borrow, which reads the
            // symbols' ids and names, and gives the frame to the lender's init actions and
            // exports.
            Movie::Import import;
            import.url = r.CString();
            if (code == 71) r.Skip(2);  // reserved
            import.frame = static_cast<int>(timeline.frames.size());
            m_.charge_.Add(sizeof(Movie::Import) + Beside(import.url));
            const int count = r.U16();
            for (int i = 0; i < count; ++i) {
                const std::uint16_t id = r.U16();
                // Imports belong to no character, so the movie's own share pays for the list and
                // its names.
                RoomForOne(import.symbols, m_.charge_);
                import.symbols.emplace_back(id, r.CString());
                m_.charge_.Add(Beside(import.symbols.back().second));
            }
            m_.imports.push_back(std::move(import));
            return;
        }
        // Known tags that are passed over in silence; a code in neither switch gets a note from
        // the default below.
        case 24:  // Protect
        case 77:  // Metadata
        case 65:  // ScriptLimits
        case 66:  // SetTabIndex
        case 41:  // ProductInfo
        case 74:  // CSMTextSettings
        case 73:  // DefineFontAlignZones
        case 88:  // DefineFontName
        case 78:  // DefineScalingGrid
        case 86:  // DefineSceneAndFrameLabelData
        case 76:  // SymbolClass
        case 63:  // DebugID
        case 64:  // EnableDebugger2
        case 58:  // EnableDebugger
            return;
        default:
            m_.Note("tag " + std::to_string(code) + " not played; skipped");
    }
}

// Reads a placement's fields strictly in the file's order, as each one's start depends on those
// before it. Tag 4 has a fixed layout; tags 26 and 70 say by flag bits which fields are there, and
// an absent field stays unset in the Place.
Place MovieLoader::ReadPlace(Reader& r, int code, BudgetShare& held) {
    Place p;
    if (code == 4) {
        p.character = r.U16();
        p.depth = r.U16();
        p.matrix = ReadMatrix(r);
        // In tag 4 no flag announces the colour transform: it is there when bytes are left.
        if (!r.AtEnd()) p.color = ReadColorTransform(r, false);
        return p;
    }
    // For example 0x26 announces a character (2), a matrix (4) and a name (32), while 0x05 is a
    // move (1) with a new matrix (4) and no character. Tag 70 alone has the second byte; for tag
    // 26 it counts as 0.
    const int flags = r.U8();
    const int flags2 = code == 70 ? r.U8() : 0;
    p.depth = r.U16();
    p.move = flags & 1;
    // The class name is not used, but it must be read past so that the fields after it line up.
    if ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 2))) r.CString();  // class name
    if (flags & 2) p.character = r.U16();
    if (flags & 4) p.matrix = ReadMatrix(r);
    if (flags & 8) p.color = ReadColorTransform(r, true);
    if (flags & 16) p.ratio = r.U16();
    if (flags & 32) p.name = r.CString();
    if (flags & 64) p.clipDepth = r.U16();
    if (flags2 & 0x01) {
        std::vector<std::string> refused;
        p.filters = ReadFilters(r, &refused);
        if (!refused.empty() && !filterRefusalNoted_) {
            filterRefusalNoted_ = true;
            m_.Note(refused.front());
        }
    }
    if (flags2 & 0x02) p.blend = r.U8();
    // Writers may leave the cache byte out when it ends the record.
    if (flags2 & 0x04) p.cacheAsBitmap = r.AtEnd() || r.U8() != 0;
    if (flags2 & 0x20) p.visible = r.U8() != 0;
    if (flags2 & 0x40) p.opaqueBackground = ReadRgba(r);
    // Last, because the list runs to its end mark or to the end of the tag.
    if (flags & 128) p.clipActions = ReadClipActions(r, held);
    return p;
}

// Reads a list of handlers, each with its event bits, a byte length and that many bytes of
// actions. Event bits are 32 wide from version 6 on and 16 before, so the movie's version must be
// known by now.
std::vector<ClipAction> MovieLoader::ReadClipActions(Reader& r, BudgetShare& held) {
    std::vector<ClipAction> list;
    const bool wide = m_.version >= 6;
    r.U16();
    // The union of all the handlers' events, read past because each handler states its own.
    if (wide)
        r.U32();
    else
        r.U16();
    while (!r.AtEnd()) {
        const std::uint32_t events = wide ? r.U32() : r.U16();
        if (!events) break;
        ClipAction a;
        a.events = events;
        std::size_t size = r.U32();
        // A length past the end of the tag takes what is left, so the last handler may come out
        // short.
        size = std::min(size, r.Left());
        Reader body = r.Sub(size);
        // The key code counts within the handler's length: of 10 bytes, 1 is the key and 9 are
        // actions. Reading it from body keeps the outer reader in step. Sixteen-bit event sets
        // cannot hold this bit.
        if (events & 0x00020000) a.keyCode = body.U8();  // key press
        a.actions = body.Rest();
        RoomForOne(list, held);
        list.push_back(a);
    }
    return list;
}

// The flags say which fields follow, in this fixed order: in point, out point, loops, envelope.
// The envelope is not charged here; ReadTag does so for a StartSound command, through Beside.
SoundInfo MovieLoader::ReadSoundInfo(Reader& r) {
    SoundInfo s;
    const int flags = r.U8();
    s.stop = flags & 0x20;
    s.noMultiple = flags & 0x10;
    if (flags & 0x01) {
        s.hasIn = true;
        s.inPoint = r.U32();
    }
    if (flags & 0x02) {
        s.hasOut = true;
        s.outPoint = r.U32();
    }
    if (flags & 0x04) s.loops = r.U16();
    if (flags & 0x08) {
        // One byte holds the count, so the list has at most 255 points.
        const int points = r.U8();
        for (int i = 0; i < points; ++i) {
            SoundInfo::Envelope e;
            e.position = r.U32();
            e.left = r.U16();
            e.right = r.U16();
            s.envelope.push_back(e);
        }
    }
    return s;
}

// Reads both button tags: 7 has records and one run of actions, 34 adds colours, filters and
// blending to the records and a chain of actions by condition.
void MovieLoader::ReadButton(Reader& r, int code) {
    auto b = std::make_unique<ButtonCharacter>();
    b->charge = Share();
    b->charge.Add(sizeof(ButtonCharacter) + kBlockBytes);
    b->id = r.U16();
    std::size_t actionOffset = 0;
    std::size_t actionFrom = 0;
    if (code == 34) {
        b->trackAsMenu = r.U8() & 1;
        // The offset counts from its own field, so the position is taken before reading it. An
        // offset of 0 means the button has no actions.
        actionFrom = r.Position();
        actionOffset = r.U16();
    }
    while (!r.AtEnd()) {
        const int flags = r.U8();
        // A zero byte ends the records; in tag 7 the actions begin right after it.
        if (flags == 0) break;
        ButtonRecord rec;
        rec.states = flags & 0x0f;
        rec.character = r.U16();
        rec.depth = r.U16();
        rec.matrix = ReadMatrix(r);
        if (code == 34) {
            rec.color = ReadColorTransform(r, true);
            if (flags & 0x10) rec.filters = ReadFilters(r);
            if (flags & 0x20) rec.blend = r.U8();
        }
        if (!rec.filters.empty()) b->charge.Add(Beside(rec.filters));
        RoomForOne(b->records, b->charge);
        b->records.push_back(std::move(rec));
    }
    if (code == 7) {
        ButtonCondition c;
        c.conditions = 0x0008;  // over down to over up: release
        c.actions = r.Rest();
        RoomForOne(b->conditions, b->charge);
        b->conditions.push_back(c);
    } else if (actionOffset) {
        // A copy of the reader, used for its bounds and the address of its first byte; the chain
        // is then walked by offsets from the body's start. With the field at 3 and an offset of 40
        // the first condition is at 43.
        Reader all = r;  // the conditions start at actionFrom + actionOffset
        std::size_t at = actionFrom + actionOffset;
        while (at + 4 <= all.Size()) {
            Reader head(all.Here() - all.Position() + at, all.Size() - at);
            // The first two bytes give the distance to the next condition, 0 for the last. At 43
            // with 20, the entry ends at 63, its actions are the 16 bytes from 47, and the next
            // entry starts at 63.
            const std::size_t next = head.U16();
            const int conditions = head.U16();
            const std::size_t end = next ? std::min(all.Size(), at + next) : all.Size();
            // A distance of 1 to 3 would end the entry inside its own four-byte head, and the
            // length of its actions would wrap below zero. Stopping here also means that each step
            // moves forward by at least 4.
            if (end < at + 4) break;
            ButtonCondition c;
            c.conditions = conditions & 0x01ff;  // the state transitions (bits 0-8)
            // The upper seven bits hold a key: 0x1A08 is condition 0x008, a release, together with
            // key 13.
            c.keyCode = (conditions >> 9) & 0x7f;
            c.actions = Bytes(all.Here() - all.Position() + at + 4, end - at - 4);
            RoomForOne(b->conditions, b->charge);
            b->conditions.push_back(c);
            if (!next) break;
            at += next;
        }
    }
    Define(std::move(b));
}

// Tag 10 holds outlines alone and gets its name and codes from ReadFontInfo; tags 48 and 75 bring
// names, codes and perhaps a layout. Glyphs, codes and advances are parallel lists: one index
// means the same glyph in each.
void MovieLoader::ReadFont(Reader& r, int code) {
    auto f = std::make_unique<FontCharacter>();
    f->charge = Share();
    f->charge.Add(sizeof(FontCharacter) + kBlockBytes);
    f->id = r.U16();
    if (code == 10) {
        if (r.AtEnd()) {  // a device font: its name comes in DefineFontInfo
            Define(std::move(f));
            return;
        }
        const std::size_t start = r.Position();
        const std::size_t first = r.U16();
        // No count is stored. The glyphs follow the table of two-byte offsets, so the first offset
        // is also the table's size: 20 means 10 glyphs.
        const std::size_t count = first / 2;
        std::vector<std::size_t> offsets{first};
        for (std::size_t i = 1; i < count; ++i) offsets.push_back(r.U16());
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t from = start + offsets[i];
            // The table has no closing offset here, so the last glyph runs to the end of the tag.
            const std::size_t to = i + 1 < count ? start + offsets[i + 1] : r.Size();
            // Offsets must rise and stay within the tag; otherwise the length below would wrap. A
            // bad one loses the whole font.
            if (from > to || to > r.Size())
                SWFPLAYER_THROW("swfplayer::MovieLoader::ReadFont", "bad glyph offset");
            Reader g(r.Here() - r.Position() + from, to - from);
            RoomForOne(f->glyphs, f->charge);
            f->glyphs.push_back(Shape::ReadGlyph(g, f->charge));
            platform::Checkpoint(to - from);
        }
        Define(std::move(f));
        return;
    }
    const int flags = r.U8();
    r.U8();  // language
    const int nameLength = r.U8();
    const auto name = r.Bytes(nameLength);
    f->name.assign(name.begin(), name.end());
    while (!f->name.empty() && f->name.back() == 0) f->name.pop_back();
    f->charge.Add(Beside(f->name));
    f->bold = flags & 1;
    f->italic = flags & 2;
    const bool wideCodes = flags & 4;
    const bool wideOffsets = flags & 8;
    f->hasLayout = flags & 0x80;
    // 1024 * 20: tag 75 gives its outlines in twentieths of the unit the older tag uses.
    if (code == 75) f->emSize = 20480;
    const std::size_t count = r.U16();
    if (count == 0) {
        // A device font: a name and no glyphs. Writers differ in what follows (a code table
        // offset or not, a layout or not), and none of it serves a font without glyphs.
        Define(std::move(f));
        return;
    }
    const std::size_t start = r.Position();
    std::vector<std::size_t> offsets;
    // One more offset than there are glyphs: the last one is where the code table starts, and so
    // where the last glyph ends.
    for (std::size_t i = 0; i <= count; ++i) offsets.push_back(wideOffsets ? r.U32() : r.U16());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = start + offsets[i];
        const std::size_t to = start + offsets[i + 1];
        if (from > to || to > r.Size())
            SWFPLAYER_THROW("swfplayer::MovieLoader::ReadFont", "bad glyph offset");
        Reader g(r.Here() - r.Position() + from, to - from);
        RoomForOne(f->glyphs, f->charge);
        try {
            f->glyphs.push_back(Shape::ReadGlyph(g, f->charge));
        } catch (const MovieError&) {
            // An empty shape takes the place of a damaged glyph. Leaving it out would shift each
            // later glyph against its code and advance.
            f->glyphs.push_back(std::make_unique<Shape>());
        }
        platform::Checkpoint(to - from);
    }
    // The glyphs went through readers of their own, so r still stands right after the offset
    // table. With 3 glyphs and two-byte offsets that is 8 bytes on from start; a last offset of
    // 200 then skips 192.
    r.Skip(start + offsets[count] - r.Position());
    // Charged in one sum before the two lists are reserved, with a heap block for each.
    f->charge.Add(count * (sizeof(std::uint16_t) + (f->hasLayout ? sizeof(float) : 0)) + 2 * kBlockBytes);
    f->codes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) f->codes.push_back(wideCodes ? r.U16() : r.U8());
    if (f->hasLayout) {
        f->ascent = r.U16();
        f->descent = r.U16();
        f->leading = r.S16();
        f->advances.reserve(count);
        for (std::size_t i = 0; i < count; ++i) f->advances.push_back(r.S16());
        // The glyph bounds, then the kerning table; writers often cut them short, and a font
        // without them lays text out all the same.
        try {
            for (std::size_t i = 0; i < count; ++i) {
                // Rectangles are packed in bits and each starts on a whole byte. They are read
                // only to get past them to the kerning table.
                r.Align();
                ReadRect(r);
            }
            r.Align();
            const std::size_t pairs = r.U16();
            for (std::size_t i = 0; i < pairs; ++i) {
                const std::uint32_t first = wideCodes ? r.U16() : r.U8();
                const std::uint32_t second = wideCodes ? r.U16() : r.U8();
                const float adjust = r.S16();
                // Both codes make one key, the first in the upper half: 65 and 86 give 0x00410056.
                // A pair listed twice keeps its first value. Pairs read before the data end are
                // kept as well.
                if (f->kerning.emplace(first << 16 | second, adjust).second)
                    f->charge.Add(kHashNodeBytes<std::uint32_t, float>);
            }
        } catch (const MovieError&) {
        }
    }
    Define(std::move(f));
}

// Gives a name, a style and codes to a font defined earlier, as a rule by tag 10; when the id
// names no font the tag is dropped without a note.
void MovieLoader::ReadFontInfo(Reader& r, int code) {
    const std::uint16_t id = r.U16();
    auto it = m_.characters_.find(id);
    if (it == m_.characters_.end() || it->second->kind != CharacterKind::Font) return;
    auto& f = static_cast<FontCharacter&>(*it->second);
    const auto name = r.Bytes(r.U8());
    f.name.assign(name.begin(), name.end());
    const int flags = r.U8();
    if (code == 62) r.U8();  // language
    // The bits differ from those in ReadFont: here bit 0 is the wide codes, bit 1 bold and bit 2
    // italic.
    f.bold = flags & 2;
    f.italic = flags & 4;
    const bool wide = flags & 1;
    f.charge.Add(Beside(f.name));
    // The codes given here replace those the font had. One is read for each glyph, so a font
    // without glyphs gets none, and a table cut short leaves the last glyphs without a code.
    f.codes.clear();
    for (std::size_t i = 0; i < f.glyphs.size() && !r.AtEnd(); ++i) {
        RoomForOne(f.codes, f.charge);
        f.codes.push_back(wide ? r.U16() : r.U8());
    }
}

// The place of a code in the list is its glyph's index. When a code is listed twice the first
// glyph is taken; -1 when the font lacks it.
int FontCharacter::GlyphFor(char32_t code) const {
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) return static_cast<int>(i);
    return -1;
}

void MovieLoader::ReadText(Reader& r, int code) {
    auto t = std::make_unique<TextCharacter>();
    t->charge = Share();
    t->charge.Add(sizeof(TextCharacter) + kBlockBytes);
    t->id = r.U16();
    t->bounds = ReadRect(r);
    t->matrix = ReadMatrix(r);
    const int glyphBits = r.U8(), advanceBits = r.U8();
    // Index and advance are read as fields of these many bits, and both are kept as 32-bit values.
    if (glyphBits > 32 || advanceBits > 32)
        SWFPLAYER_THROW("swfplayer::MovieLoader::ReadText", "bad bit counts");
    // What a record does not set, it takes from the one before, carried in state; the first starts
    // from black.
    TextRecord state;
    state.color = QColor(0, 0, 0);
    while (!r.AtEnd()) {
        const int flags = r.U8();
        if (flags == 0) break;
        TextRecord rec = state;  // the state holds no glyphs
        if (flags & 8) rec.font = r.U16();
        if (flags & 4) rec.color = code == 33 ? ReadRgba(r) : ReadRgb(r);
        if (flags & 1) rec.x = r.S16();
        if (flags & 2) rec.y = r.S16();
        // The height belongs to the font's flag but stands after the offsets in the file, so it
        // cannot be read together with the font.
        if (flags & 8) rec.height = r.U16();
        const int count = r.U8();
        float x = rec.x;
        for (int i = 0; i < count; ++i) {
            TextGlyph g;
            g.index = static_cast<int>(r.UB(glyphBits));
            g.advance = static_cast<float>(r.SB(advanceBits));
            RoomForOne(rec.glyphs, t->charge);
            rec.glyphs.push_back(g);
            x += g.advance;
        }
        r.Align();
        // A record at x 100 with advances 50 and 60 leaves x at 210, where the next one starts
        // unless it sets its own.
        state = {rec.font, rec.color, x, rec.y, rec.height, {}};  // the next goes on where this one ended
        RoomForOne(t->records, t->charge);
        t->records.push_back(std::move(rec));
    }
    Define(std::move(t));
}

void MovieLoader::ReadEditText(Reader& r) {
    auto t = std::make_unique<EditTextCharacter>();
    t->charge = Share();
    t->id = r.U16();
    t->bounds = ReadRect(r);
    t->flags = r.U16();
    // U16 takes the low byte first, while the flags are named from the first byte's top bit. Bytes
    // 0x85 0x20 read as 0x2085 and become 0x8520: initial text, colour, font and layout.
    t->flags = static_cast<std::uint16_t>(((t->flags & 0xff) << 8) |
                                          (t->flags >> 8));  // bit 15 is the first byte's top bit
    if (t->flags & 0x0100) t->font = r.U16();
    if (t->flags & 0x0080) r.CString();  // font class
    // The height follows either way of naming a font, by id (0x0100) or by class (0x0080).
    if (t->flags & 0x0180) t->height = r.U16();
    if (t->flags & 0x0400) t->color = ReadRgba(r);
    if (t->flags & 0x0200) t->maxLength = r.U16();
    if (t->flags & 0x0020) {
        // Values past 3 count as 3, the last of the alignments.
        t->align = std::min<int>(r.U8(), 3);
        t->leftMargin = r.U16();
        t->rightMargin = r.U16();
        t->indent = r.S16();  // negative for a hanging first line
        t->leading = r.S16();
    }
    t->variable = r.CString();
    if (t->flags & 0x8000) t->initialText = m_.Decode(r.CString());
    // Charged at the end, when the two strings have the room they will keep.
    t->charge.Add(sizeof(EditTextCharacter) + kBlockBytes + Beside(t->variable) + Beside(t->initialText));
    Define(std::move(t));
}

// Adds a packet to a stream defined earlier. The packet is a span, so a stream's charge grows only
// by its list.
void MovieLoader::ReadVideoFrame(Reader& r) {
    const std::uint16_t id = r.U16();
    const int frame = r.U16();
    auto it = m_.characters_.find(id);
    if (it == m_.characters_.end() || it->second->kind != CharacterKind::Video) {
        if (!strayVideoNoted_)
            m_.Note("a video frame names stream " + std::to_string(id) +
                    ", which is no video stream; skipped");
        strayVideoNoted_ = true;
        return;
    }
    // In order as written, put in order (and twice-written frames dropped) by SortVideoFrames.
    auto& video = static_cast<VideoCharacter&>(*it->second);
    RoomForOne(video.packets, video.charge);
    video.packets.push_back({frame, r.Rest()});
}

void MovieLoader::SortVideoFrames() {
    for (auto& [id, c] : m_.characters_) {
        if (c->kind != CharacterKind::Video) continue;
        auto& packets = static_cast<VideoCharacter&>(*c).packets;
        const auto byFrame = [](const VideoCharacter::Packet& a, const VideoCharacter::Packet& b) {
            return a.frame < b.frame;
        };
        // Most work is saved for streams already in strictly rising order, with no two packets of
        // one frame.
        if (std::is_sorted(packets.begin(), packets.end(), byFrame) &&
            std::adjacent_find(packets.begin(), packets.end(), [](const auto& a, const auto& b) {
                return a.frame == b.frame;
            }) == packets.end())
            continue;
        // Stable, so of two packets for one frame the first written stays in front, and unique
        // keeps that one: frames 0, 2, 1, 2 become 0, 1, 2 with the earlier 2.
        std::stable_sort(packets.begin(), packets.end(), byFrame);
        const auto end = std::unique(packets.begin(), packets.end(),
                                     [](const auto& a, const auto& b) { return a.frame == b.frame; });
        if (end != packets.end())
            m_.Note("video stream " + std::to_string(id) +
                    " has frames written twice; the first of each stays");
        packets.erase(end, packets.end());
    }
}

// The body is a function try block, so a charge refused at any step reaches the handler at the
// end. Other failures leave as MovieError or one of its kinds.
std::shared_ptr<Movie> Movie::Load(std::vector<std::uint8_t> file, const MovieLimits& limits,
                                   std::shared_ptr<MemoryBudget> budget) try {
    if (file.size() < 8) SWFPLAYER_THROW("swfplayer::Movie::Load", "not a movie: too short");
    const char sig = static_cast<char>(file[0]);
    if ((sig != 'F' && sig != 'C') || file[1] != 'W' || file[2] != 'S') {
        if (sig == 'Z' && file[1] == 'W' && file[2] == 'S')
            SWFPLAYER_THROW("swfplayer::Movie::Load", "LZMA-compressed movies are not played");
        SWFPLAYER_THROW("swfplayer::Movie::Load", "not a movie: no FWS or CWS signature");
    }
    auto movie = std::make_shared<Movie>();
    // Without a budget from the caller the movie gets one of its own with the largest limit there
    // is, so charges are still counted.
    movie->budget_ =
        budget ? std::move(budget) : std::make_shared<MemoryBudget>(std::numeric_limits<std::size_t>::max());
    movie->charge_ = BudgetShare(movie->budget_);
    movie->bitmaps_.SetLimits(limits.heldPixels, limits.decodePixelsPerTick, limits.maxDecodeAllowance);
    movie->bitmaps_.SetBudget(movie->budget_);
    // A plain pointer, because the movie owns bitmaps_: a shared one held here would keep the
    // movie alive for good.
    movie->bitmaps_.note = [m = movie.get()](const std::string& line) { m->Note(line); };
    movie->version = file[3];
    // The length of the whole movie uncompressed, the 8 header bytes included.
    const std::size_t declared = byteorder::LoadLE32(file.data() + 4);
    if (sig == 'C') {
        // The body is charged at the length the header declares (it is not inflated past it)
        // before a byte of it is inflated, and inflated into that room alone: one the budget
        // has no room for (the pictures its movies hold let go first) is refused unread, and
        // none is held twice.
        const std::size_t limit = std::min(limits.bytes, std::max<std::size_t>(declared, 8)) - 8;
        // With 100000 declared and a higher cap, limit is 99992 and the charge 100000. A declared
        // length under 8 counts as 8 and leaves nothing to inflate.
        movie->charge_.Set(8 + limit);
        std::vector<std::uint8_t> whole;
        whole.reserve(8 + limit);
        whole.assign(file.begin(), file.begin() + 8);
        try {
            InflateInto(std::span(file).subspan(8), limit, whole);
        } catch (const WorkEndedError&) {
            // WorkEndedError is a MovieError too, so it must be caught first; otherwise work that
            // was told to end would pass for a damaged body.
            throw;
        } catch (const MovieError&) {
            movie->Note("the compressed body is damaged; playing what came out");
            whole.resize(8);
        }
        if (whole.size() == 8)
            SWFPLAYER_THROW("swfplayer::Movie::Load", "the compressed body yields nothing");
        // The bytes kept are no longer compressed, and their signature says so.
        whole[0] = 'F';
        file = std::move(whole);
    } else if (file.size() > limits.bytes) {
        SWFPLAYER_THROW("swfplayer::Movie::Load", "movie larger than the player's cap");
    }
    // With 5000 declared, a file of 5200 bytes is cut to 5000; the 8 header bytes stay whatever is
    // declared.
    if (declared < file.size()) file.resize(std::max<std::size_t>(declared, 8));  // bytes past the length
    // A header that declared more than came (or bytes past the length) leaves room unused.
    if (file.capacity() - file.size() > file.size() / 8) file.shrink_to_fit();
    // The capacity is charged, not the size, because shrink_to_fit is a request the library need
    // not follow.
    movie->charge_.Set(file.capacity());
    // Before any reader is made: the spans that the tags leave behind point into bytes_, which
    // must not grow or be replaced from here on.
    movie->bytes_ = std::move(file);
    movie->byteLength = movie->bytes_.size();
    Reader r(movie->bytes_.data(), movie->bytes_.size());
    r.Skip(8);
    try {
        movie->frameRect = ReadRect(r);
        // Fixed point with eight bits of fraction: 0x1800 is 6144, and 6144 / 256 gives 24 frames
        // a second.
        movie->frameRate = r.U16() / 256.f;
        movie->declaredFrames = r.U16();
    } catch (const MovieError&) {
        SWFPLAYER_THROW("swfplayer::Movie::Load", "the movie header is cut off");
    }
    // Rates of 0 (and absurd ones) play as fast as players allow.
    if (!(movie->frameRate > 0.01f)) movie->frameRate = 12;
    movie->frameRate = std::min(movie->frameRate, 120.f);
    // The rectangle is in twentieths of a pixel, so each side may reach 16384 pixels; a stage 550
    // pixels wide measures 11000.
    if (!movie->frameRect.isValid() || movie->frameRect.width() > 20 * 16384 ||
        movie->frameRect.height() > 20 * 16384)
        SWFPLAYER_THROW("swfplayer::Movie::Load", "bad stage size");
    MovieLoader loader(*movie);
    Reader tags = r.Sub(r.Left());
    loader.ReadTimeline(tags, movie->root, movie->charge_, 0);
    // After the whole file is read, since a stream's packets may lie in any timeline and in any
    // order.
    loader.SortVideoFrames();
    // Even a movie without frames gets an empty one, so the main timeline has a frame 0 to stand
    // on.
    if (movie->root.frames.empty()) movie->root.frames.emplace_back();
    // What the tags made: the movie's share less the file's bytes, then each character's share
    // added. The file was charged at this same capacity, so the difference cannot fall below zero.
    movie->madeBytes_ = movie->charge_.Bytes() - movie->bytes_.capacity();
    for (const auto& [id, c] : movie->characters_) movie->madeBytes_ += c->charge.Bytes();
    return movie;
} catch (const MemoryExceeded& e) {
    // By now the half-read movie is destroyed and its shares are given back. The new type lets
    // callers that handle MovieError see a movie over budget as a load that failed.
    throw OverBudgetError("swfplayer::Movie::Load", __FILE__, __LINE__, e.what());
}

}  // namespace swfplayer
