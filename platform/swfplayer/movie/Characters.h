#pragma once
// The movie's characters as the player keeps them after loading: the dictionary entries
// (shapes, bitmaps, sprites with their timelines, buttons, fonts, texts, sounds, video
// streams) and the frame commands of a timeline. Byte spans point into the movie's own
// bytes.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/swfplayer/movie/DecodedBitmaps.h"
#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/movie/Records.h"
#include "platform/swfplayer/movie/Shape.h"

namespace swfplayer {

using Bytes = std::span<const std::uint8_t>;

enum class CharacterKind { Shape, Morph, Bitmap, Sprite, Button, Font, Text, EditText, Sound, Video };

struct Character {
    explicit Character(CharacterKind k) : kind(k) {}
    virtual ~Character() = default;
    CharacterKind kind;
    std::uint16_t id = 0;
    // What reading made for it, charged to its movie's budget and given back when it goes.
    BudgetShare charge;
};

struct ShapeCharacter : Character {
    ShapeCharacter() : Character(CharacterKind::Shape) {}
    std::unique_ptr<Shape> shape;
};

struct MorphCharacter : Character {
    MorphCharacter() : Character(CharacterKind::Morph) {}
    std::unique_ptr<MorphShape> morph;
};

struct BitmapCharacter : Character {
    BitmapCharacter() : Character(CharacterKind::Bitmap) {}
    // The picture (ARGB32 premultiplied) through the movie's DecodedBitmaps, which may have
    // to decode it again.
    const QImage& Image() const { return store->Image(*this); }
    QSize size;  // pixels
    bool opaque = true;
    // The last colour-transformed copy, kept for the next frame while the picture is held
    // and the movie's picture budget has room for it.
    mutable ColorTransform cachedTransform;
    mutable QImage cachedImage;

    // Kept by the movie's DecodedBitmaps: the picture while it is held, how to decode it
    // (again) from the movie's bytes, its place among the pictures held.
    mutable QImage image;
    std::function<QImage()> decode;
    std::size_t decodeBytes = 0;  // what decoding holds beside the picture while it runs
    DecodedBitmaps* store = nullptr;
    mutable bool held = false;
    mutable std::list<const BitmapCharacter*>::iterator recent;
    mutable unsigned long long drawn = 0;  // the frame it was last drawn in
    mutable std::uint64_t use = 0;         // its last use among what the budget's caches hold
    mutable unsigned long long asked = 0;  // the frame it was last asked for in, and when
    mutable unsigned long long askedOrder = 0;
    mutable unsigned long long planned = 0;  // the frame whose plan placed it, and whether kept
    mutable bool kept = false;
    mutable bool failed = false;           // its bytes do not decode
    mutable bool noted = false;            // the log says why it was left out
};

// One clip event handler of a placed sprite (PlaceObject2/3 clip actions).
struct ClipAction {
    std::uint32_t events = 0;
    int keyCode = 0;
    Bytes actions;
};

// A placement command (PlaceObject 1-3); unset fields keep the instance's value.
struct Place {
    int depth = 0;
    bool move = false;
    std::optional<std::uint16_t> character;
    std::optional<QTransform> matrix;
    std::optional<ColorTransform> color;
    std::optional<int> ratio;
    std::optional<std::string> name;
    std::optional<int> clipDepth;
    std::optional<std::vector<Filter>> filters;
    std::optional<int> blend;
    std::optional<bool> cacheAsBitmap;
    std::optional<QColor> opaqueBackground;
    std::optional<bool> visible;
    std::vector<ClipAction> clipActions;
};

struct SoundInfo {
    bool stop = false, noMultiple = false;
    int loops = 1;
    std::uint32_t inPoint = 0, outPoint = 0;  // samples at 44.1 kHz; 0 for none
    bool hasIn = false, hasOut = false;
    struct Envelope {
        std::uint32_t position;
        int left, right;  // 0-32768
    };
    std::vector<Envelope> envelope = {};
};

struct FrameCommand {
    enum Type { PlaceObject, RemoveObject, Action, StartSound, StreamBlock, InitAction };
    explicit FrameCommand(Type t) : type(t) {}
    Type type;
    Place place;                // PlaceObject
    int depth = 0;              // RemoveObject
    Bytes bytes;                // Action, StreamBlock, InitAction
    std::uint16_t soundId = 0;  // StartSound; InitAction's sprite
    SoundInfo sound;
    int previousBlockFrame = -1;  // StreamBlock: the frame of the timeline's block before it
};

struct Frame {
    std::vector<FrameCommand> commands;
    std::vector<std::string> labels;
};

struct StreamHead {
    bool present = false;
    int format = 0;  // 2 MP3, 0/3 PCM, 1 ADPCM
    int rate = 44100;
    bool stereo = false, sixteenBit = true;
    int samplesPerFrame = 0;
};

struct Timeline {
    std::vector<Frame> frames;
    std::map<std::string, int> labels;  // label -> frame (0-based), as written
    StreamHead stream;
    // The frame of a label, -1 when none; old movies compare labels ignoring case.
    int FindLabel(const std::string& label, bool ignoreCase) const;
};

struct SpriteCharacter : Character {
    SpriteCharacter() : Character(CharacterKind::Sprite) {}
    Timeline timeline;
    std::size_t byteLength = 0;  // its tags' bytes, as getBytesTotal gives them for its clips
};

struct ButtonRecord {
    int states = 0;  // 1 up, 2 over, 4 down, 8 hit test
    std::uint16_t character = 0;
    int depth = 0;
    QTransform matrix;
    ColorTransform color;
    std::vector<Filter> filters;
    int blend = 0;
};

struct ButtonCondition {
    int conditions = 0;  // the condition bits of DefineButton2 (bit 0 idle to over up ...)
    int keyCode = 0;
    Bytes actions;
};

struct ButtonCharacter : Character {
    ButtonCharacter() : Character(CharacterKind::Button) {}
    std::vector<ButtonRecord> records;
    std::vector<ButtonCondition> conditions;
    bool trackAsMenu = false;
    std::uint16_t sounds[4] =
        {};  // over-up to idle, idle to over-up, over-up to over-down, over-down to over-up
    SoundInfo soundInfo[4];
};

struct FontCharacter : Character {
    FontCharacter() : Character(CharacterKind::Font) {}
    std::string name;
    bool bold = false, italic = false;
    float emSize = 1024;  // glyph units per em (20,480 for DefineFont3)
    std::vector<std::unique_ptr<Shape>> glyphs;
    std::vector<std::uint16_t> codes;            // code point per glyph
    std::vector<float> advances;                 // glyph units; empty without layout
    float ascent = 0, descent = 0, leading = 0;  // glyph units
    bool hasLayout = false;
    // The kerning table: the adjustment (glyph units) of the advance of the first code of a
    // pair (first << 16 | second) when the second follows it.
    std::unordered_map<std::uint32_t, float> kerning;
    // Glyph index for a code point, -1 when the font has none.
    int GlyphFor(char32_t code) const;
};

struct TextGlyph {
    int index;
    float advance;  // twips
};

struct TextRecord {
    std::uint16_t font = 0;
    QColor color;
    float x = 0, y = 0, height = 0;  // twips
    std::vector<TextGlyph> glyphs;
};

struct TextCharacter : Character {
    TextCharacter() : Character(CharacterKind::Text) {}
    QRectF bounds;
    QTransform matrix;
    std::vector<TextRecord> records;
};

struct EditTextCharacter : Character {
    EditTextCharacter() : Character(CharacterKind::EditText) {}
    QRectF bounds;
    std::uint16_t flags = 0;  // the DefineEditText flag word, bit 15 first
    std::uint16_t font = 0;
    float height = 240;  // twips
    QColor color = QColor(0, 0, 0);
    int maxLength = 0;
    int align = 0;                                                   // 0 left, 1 right, 2 centre, 3 justify
    float leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // twips
    std::string variable;
    std::wstring initialText;

    bool WordWrap() const { return flags & 0x4000; }
    bool Multiline() const { return flags & 0x2000; }
    bool Password() const { return flags & 0x1000; }
    bool Border() const { return flags & 0x0008; }
    bool Html() const { return flags & 0x0002; }
    bool UseOutlines() const { return flags & 0x0001; }
};

struct SoundCharacter : Character {
    SoundCharacter() : Character(CharacterKind::Sound) {}
    int format = 0;  // 0 PCM native, 1 ADPCM, 2 MP3, 3 PCM little-endian
    int rate = 44100;
    bool stereo = false, sixteenBit = true;
    std::uint32_t sampleCount = 0;
    Bytes data;
};

// A DefineVideoStream and the packets of its VideoFrame tags, wherever they stand.
struct VideoCharacter : Character {
    VideoCharacter() : Character(CharacterKind::Video) {}
    int declaredFrames = 0;
    int width = 0, height = 0;  // pixels: the size the pictures are drawn at
    int deblocking = 0;         // 0 as the packets say, 1 off, 2 and up on
    bool smoothing = false;
    int codec = 0;
    struct Packet {
        int frame;
        Bytes bytes;
    };
    std::vector<Packet> packets;  // in rising frame order, one per frame number
};

}  // namespace swfplayer
