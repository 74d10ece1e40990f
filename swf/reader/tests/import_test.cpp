// Importing a movie as a sprite: renumbering, the background rectangle and its options,
// the tags dropped or carried, forward references, failures, and movies made by FFmpeg.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/ByteOrder.h"
#include "swf/ErrorSWF.h"
#include "swf/Placement.h"
#include "swf/Shape.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"
#include "swf/reader/tests/ReaderTestUtil.h"

namespace swf::test {
namespace {

// Three rectangles (ids 1, 2, 3) made by our writer; character 2 placed at depth 1 and
// shown for the given number of frames.
Bytes ThreeShapes(int frames) {
    FMovie src(8);
    for (int i = 0; i < 3; ++i) {
        auto shape = std::make_unique<FTagDefineShape2>(FRect(0, 0, 200, 100));
        int fill = shape->AddSolidFill(FColor(255, 0, 0));
        shape->AddRectangle(0, 0, 200, 100, static_cast<std::uint16_t>(fill), 0, 0);
        src.AddDef(std::move(shape));
    }
    // The only placement comes before the first ShowFrame, so the tests look for it directly
    // behind whatever the import puts at the front of the sprite's timeline.
    src.PlaceObject(2, 1);
    for (int f = 0; f < frames; ++f) src.ShowFrame();
    return Written(src);
}

// The sprite belongs to the host movie, which holds it among its tags; the pointer is good only
// while that host lives. The header is a copy filled in by the import.
struct Imported {
    FSprite* sprite = nullptr;
    SWFHeader header;
};

// The reader ends with this call, so what the tests look at afterwards, the sprite and the host's
// tags, has to stand without it. An ErrorSWF from opening or importing passes through to the
// caller.
Imported Import(FMovie& host, const Bytes& movie, int options) {
    SWFReader reader;
    reader.Open(movie);
    Imported out;
    out.sprite = host.ImportSprite(reader, out.header, options);
    return out;
}

// Imported definitions keep their raw bytes, where the id is the first 16-bit field after a header
// of either length. Tags built by the library carry it as a field. A tag that is neither makes the
// reference cast throw std::bad_cast.
std::uint16_t IdOf(const FTag& tag) {
    if (auto anon = dynamic_cast<const AnonTag*>(&tag))
        return anon->U16At(static_cast<std::size_t>(anon->HeaderSize()));
    return dynamic_cast<const FDefTag&>(tag).id;
}

TEST(ImportSprite, RenumbersIntoTheHostAndKeepsTheTimeline) {
    FMovie host(8);
    // Forty ids are used up first, so the import starts at 41: the shapes become 41 to 43, the
    // background rectangle 44 and the sprite 45. A tag that kept its old id would show at once.
    for (int i = 0; i < 40; ++i) host.NextCharacterId();
    Imported im = Import(host, ThreeShapes(10), 0);

    const auto& tags = host.Tags();
    ASSERT_EQ(tags.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IdOf(*tags[i]), 41 + i);
    EXPECT_EQ(tags[3]->code, kTagDefineShape2);  // the background rectangle
    EXPECT_EQ(tags[4].get(), static_cast<FTag*>(im.sprite));
    EXPECT_EQ(im.sprite->CountFrames(), 10);
    EXPECT_EQ(im.header.frameCount, 10);
    EXPECT_EQ(im.header.frameSize, FRect(0, 0, 11000, 8000));
    // The signature is held low byte first: 'F' 0x46, 'W' 0x57, 'S' 0x53 give 0x535746. The mask
    // leaves out the fourth byte.
    EXPECT_EQ(im.header.signature & 0xFFFFFF, 0x535746u);  // "FWS"

    const auto& timeline = im.sprite->Tags();
    // Entry 0 is the placement of the background rectangle, so the movie's own first tag is entry
    // 1.
    auto* imported = dynamic_cast<const AnonTag*>(timeline[1].get());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->code, kTagPlaceObject2);
    // A PlaceObject2 body has one byte of flags and two of depth before the character id, hence
    // offset 3. Source character 2 is the second id handed out, 41 + 1 = 42.
    EXPECT_EQ(imported->U16At(imported->HeaderSize() + 3), 42);
}

TEST(ImportSprite, BackgroundOptions) {
    struct Placement {
        bool clip;
        std::uint16_t depth;
    };
    struct Case {
        int options;
        bool shapeDefined;
        std::vector<Placement> placements;
        std::uint16_t importedDepth;
    };
    // Bit 0 of the options leaves out the visible background and bit 1 adds a clipping mask. The
    // rectangle is defined when at least one of the two needs it, so only option 1 has no shape.
    // The movie's depth 1 moves to 2 only when mask and background together take depths 0 and 1.
    const Case cases[] = {
        {0, true, {{false, 0}}, 1},
        {1, false, {}, 1},
        {2, true, {{true, 0}, {false, 1}}, 2},  // mask and background at two depths
        {3, true, {{true, 0}}, 1},
    };
    for (const Case& c : cases) {
        FMovie host(8);
        Imported im = Import(host, ThreeShapes(2), c.options);
        ASSERT_EQ(host.Tags().size(), c.shapeDefined ? 5u : 4u) << c.options;
        const auto& timeline = im.sprite->Tags();
        for (std::size_t i = 0; i < c.placements.size(); ++i) {
            auto* place = dynamic_cast<const FTagPlaceObject2*>(timeline[i].get());
            ASSERT_NE(place, nullptr) << c.options;
            // In a fresh host the three shapes take ids 1 to 3 and the rectangle 4. Mask and
            // background are two placements of that one character.
            EXPECT_EQ(place->characterId, 4) << c.options;
            EXPECT_EQ(place->depth, c.placements[i].depth) << c.options;
            EXPECT_EQ((place->flags & FTagPlaceObject2::kHasClipDepth) != 0, c.placements[i].clip)
                << c.options;
            if (c.placements[i].clip) {
                // The largest 16-bit depth, so the mask clips everything the movie places above
                // it, however deep.
                EXPECT_EQ(place->clipDepth, 0xFFFF);
            }
        }
        auto* imported = dynamic_cast<const AnonTag*>(timeline[c.placements.size()].get());
        ASSERT_NE(imported, nullptr) << c.options;
        // The depth follows the single flags byte of the PlaceObject2 body, hence offset 1.
        EXPECT_EQ(imported->U16At(imported->HeaderSize() + 1), c.importedDepth) << c.options;
        EXPECT_EQ(im.sprite->CountFrames(), 2);
    }
}

// The import is expected to copy picture and table bytes unchanged, so these need only be
// recognisable in the output, not form a picture that decodes.
const Bytes kJpeg = Hex("FF D8 FF D9");
const Bytes kTables = Hex("FF D8 FF DB 00 43 FF D9");

// Background colour, FileAttributes, JPEGTables before a DefineBits, a placement, two
// frames and a FreeCharacter between them.
Bytes WithTables() {
    // The placement body reads as flags 2 (has a character), depth 1, character 1; the
    // FreeCharacter names the same id.
    return Movie(Tag(9, Hex("33 66 99")) + Tag(69, Hex("01 00 00 00")) + Tag(8, kTables) +
                     Tag(6, Hex("01 00") + kJpeg) + Tag(26, Hex("02 01 00 01 00")) + Tag(1, {}) +
                     Tag(3, Hex("01 00")) + Tag(1, {}),
                 2);
}

TEST(ImportSprite, CarriesTablesDropsWhatTheHostMustNotHold) {
    FMovie host(8);
    // The same movie goes into one host twice. A SWF file has room for one JPEGTables tag, which
    // the first import takes, so the second cannot rely on bringing its own.
    Import(host, WithTables(), 0);
    Imported second = Import(host, WithTables(), 0);

    std::vector<int> codes;
    for (const auto& tag : host.Tags()) codes.push_back(tag->code);
    // JPEGTables where it was read, once; the second DefineBits carries the tables itself.
    EXPECT_EQ(codes, (std::vector<int>{8, 6, kTagDefineShape2, kTagDefineSprite, 21, kTagDefineShape2,
                                       kTagDefineSprite}));
    // The first import fills entries 0 to 3 and takes ids 1 to 3 (JPEGTables has no id), so the
    // second starts at entry 4 with id 4. Its DefineBits has become a DefineBitsJPEG2, code 21:
    // the id, then the tables, then the picture.
    auto* converted = dynamic_cast<const AnonTag*>(host.Tags()[4].get());
    EXPECT_EQ(converted->RawBytes(), Tag(21, Hex("04 00") + kTables + kJpeg));
    // FreeCharacter (3) and FileAttributes (69) must be gone from the sprite, while the frame
    // count below shows that both ShowFrames around the FreeCharacter survived.
    for (const auto& tag : second.sprite->Tags()) {
        EXPECT_NE(tag->code, 3);
        EXPECT_NE(tag->code, 69);
    }
    EXPECT_EQ(second.sprite->CountFrames(), 2);

    // The background rectangle has the movie's colour, opaque.
    Bytes written = Written(host);
    // One fill style, type 0 for solid, then the three colour bytes of the SetBackgroundColor tag.
    // DefineShape2 stores RGB without alpha.
    Bytes fill = Hex("01 00 33 66 99");
    EXPECT_NE(std::search(written.begin(), written.end(), fill.begin(), fill.end()), written.end());
}

// A DefineShape with a bitmap fill of the given bitmap.
Bytes ShapeTag(int id, int bitmap) {
    // The body is the id, a two-byte empty rectangle, one fill style of type 0x41 (clipped bitmap)
    // and the bitmap's id. The four zeros are an identity matrix, no line styles, the index widths
    // and the end of the shape. The bitmap's id thus lies 2 + 2 + 1 + 1 = 6 bytes into the body.
    Bytes body;
    PutU16(body, static_cast<unsigned>(id));
    body = body + Hex("08 00 01 41");
    PutU16(body, static_cast<unsigned>(bitmap));
    return Tag(2, body + Hex("00 00 00 00"));
}

Bytes BitmapTag(int id) {
    Bytes body;
    PutU16(body, static_cast<unsigned>(id));
    return Tag(21, body + kJpeg);
}

TEST(ImportSprite, DefinitionsMayReferToLaterOnes) {
    // As FFmpeg writes: the shape's fill names a bitmap defined after it.
    FMovie host(8);
    // Option 1 adds no background, so the host gets just bitmap, shape and sprite, and the
    // placement is the first tag of the sprite's timeline. Bitmap id 0 is an ordinary id here and
    // is renumbered like the others.
    Imported im =
        Import(host, Movie(ShapeTag(1, 0) + BitmapTag(0) + Tag(4, Hex("01 00 01 00 00")) + Tag(1, {})), 1);
    const auto& tags = host.Tags();
    ASSERT_EQ(tags.size(), 3u);
    // Ids follow the reading order; the bitmap enters the movie first.
    EXPECT_EQ(tags[0]->code, 21);
    // The shape is read first and gets id 1, the bitmap gets 2. The shape can enter the host only
    // once its bitmap is there, so the tag order is the reverse of the id order.
    EXPECT_EQ(IdOf(*tags[0]), 2);
    EXPECT_EQ(IdOf(*tags[1]), 1);
    auto* shape = dynamic_cast<const AnonTag*>(tags[1].get());
    // Two bytes of short tag header, then the six body bytes ShapeTag writes before the bitmap's
    // id.
    EXPECT_EQ(shape->U16At(2 + 6), 2);  // the fill's bitmap
    auto* place = dynamic_cast<const AnonTag*>(im.sprite->Tags()[0].get());
    // PlaceObject (code 4), unlike PlaceObject2, starts its body with the character id, so it
    // directly follows the two-byte header.
    EXPECT_EQ(place->U16At(2), 1);
}

TEST(ImportSprite, FailuresStopTheImport) {
    struct Case {
        const char* name;
        Bytes movie;
        const char* message;
    };
    // A definition may wait for a later one, but a placement may not: in the first case character
    // 5 does get defined, only after its use. Definitions that wait for themselves, for each other
    // or for an id that never comes end with the same message.
    const Case cases[] = {
        {"used before defined",
         Movie(BitmapTag(1) + Tag(26, Hex("02 01 00 05 00")) + ShapeTag(5, 1) + Tag(1, {})),
         "Character not defined"},
        {"refers to itself", Movie(BitmapTag(9) + ShapeTag(1, 1) + Tag(1, {})), "Character not defined"},
        {"refer to each other", Movie(ShapeTag(1, 2) + ShapeTag(2, 1) + Tag(1, {})), "Character not defined"},
        {"never defined", Movie(ShapeTag(1, 7) + Tag(1, {})), "Character not defined"},
        {"no End", Movie(BitmapTag(1) + Tag(1, {}), 1, false), "Unexpected end of SWF data"},
        {"short background colour", Movie(Tag(9, Hex("33 66"))), "Unexpected end of SWF tag"},
        {"definition without id", Movie(Tag(21, Hex("01"))), "Unexpected end of SWF tag"},
        {"a million frames and one", Compress(Movie([] {
             // Two bytes per tag make about 2 MB, far below the 64 MB bound on data, so it is the
             // number of tags that stops this import. A ShowFrame header is code 1 shifted left by
             // 6 with length 0, 0x0040, stored as 40 00.
             Bytes frames(2 * 1000001, 0);
             for (std::size_t i = 0; i < frames.size(); i += 2) frames[i] = 0x40;  // ShowFrame
             return frames;
         }())),
         "Too many tags"},
    };
    for (const Case& c : cases) {
        // A new host for each case, so the check for an empty tag list sees only what this import
        // left behind.
        FMovie host(8);
        try {
            Import(host, c.movie, 0);
            ADD_FAILURE() << c.name << ": imported";
        } catch (const ErrorSWF& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        // What the import had added is taken back; the ids it took stay taken.
        EXPECT_TRUE(host.Tags().empty()) << c.name;
    }
}

// A compressed movie of count Metadata tags of size zero bytes each, deflated as it is made.
Bytes CompressedZeroTags(int count, std::uint32_t size) {
    Bytes plain = Movie({}, 1, false);
    // The first eight bytes of a compressed movie stay plain. Their length field is still that of
    // the movie without tags; the import is expected to go by the data that inflates, not by this
    // field.
    Bytes out(plain.begin(), plain.begin() + 8);
    out[0] = 'C';
    z_stream z{};
    deflateInit(&z, 1);
    Bytes chunk(1 << 16);
    // Appends the deflated form of the bytes to the output. A call that fills the whole chunk may
    // have more waiting, so the loop goes on until deflate leaves room. The const_cast is for
    // zlib's non-const next_in; deflate only reads from it.
    auto feed = [&](const Bytes& bytes, int flush) {
        z.next_in = const_cast<Bytef*>(bytes.data());
        z.avail_in = static_cast<uInt>(bytes.size());
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            deflate(&z, flush);
            out.insert(out.end(), chunk.begin(), chunk.end() - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(Bytes(plain.begin() + 8, plain.end()), Z_NO_FLUSH);
    const Bytes zeros(size, 0);
    // The long header form is two bytes of code, then a 32-bit length at offset 2, which is set
    // here without building the body. One header and one block of zeros serve every tag, so the
    // whole movie never lies in memory uncompressed.
    Bytes head = Tag(77, {}, true);
    byteorder::StoreLE32(head.data() + 2, size);
    for (int i = 0; i < count; ++i) {
        feed(head, Z_NO_FLUSH);
        feed(zeros, Z_NO_FLUSH);
    }
    // The End tag goes in with Z_FINISH, which also writes the last block and the checksum;
    // without it the zlib stream would be incomplete.
    feed(Hex("00 00"), Z_FINISH);
    deflateEnd(&z);
    return out;
}

// What one import may inflate to is bounded: a movie whose data passes 64 MB is refused,
// before a tag that would pass the bound is read, and none of it stays in the host.
TEST(ImportSprite, RefusesMoreThanASlideCarries) {
    // A tag that declares 200 MB is refused at its header, before any of it is inflated.
    Bytes longHead = Tag(77, {}, true);
    byteorder::StoreLE32(longHead.data() + 2, 200u << 20);
    // Only 1000 bytes follow the header that claims 200 MB. An import that tried to read the body
    // would run out of data and report that instead of the bound.
    const Bytes oneBigTag = Compress(Movie(longHead + Bytes(1000, 0)));
    // Each of the 70 tags of 1 MB is small enough alone; only their sum passes 64 MB. The
    // compressed movie stays under 1 MB, as checked next, so the bound has to count inflated
    // bytes.
    const Bytes manyTags = CompressedZeroTags(70, 1u << 20);
    EXPECT_LT(manyTags.size(), 1u << 20);
    for (const Bytes* movie : {&oneBigTag, &manyTags}) {
        FMovie host(8);
        try {
            Import(host, *movie, 0);
            ADD_FAILURE() << movie->size() << ": imported";
        } catch (const ErrorSWF& e) {
            EXPECT_STREQ(e.what(), "The movie holds more than 64 MB of data");
        }
        EXPECT_TRUE(host.Tags().empty());
    }
    // Just below the bound imports.
    FMovie host(8);
    // 63 MB of zeros, 63 headers of 6 bytes and the few bytes of movie header and End stay nearly
    // 1 MB under the bound.
    EXPECT_NO_THROW(Import(host, CompressedZeroTags(63, 1u << 20), 0));
}

// Every character reference of a written movie (nested sprites included) names a
// character defined before it.
void ExpectDefinedBeforeUse(const Bytes& movie) {
    SWFReader reader;
    reader.Open(movie);
    std::set<std::uint16_t> defined;
    for (;;) {
        auto tag = reader.ReadTag();
        if (tag->code == 0) break;
        // FindCharRefs gives the offsets of the ids within the tag, not the ids themselves; U16At
        // then reads each one.
        std::vector<std::size_t> refs;
        tag->FindCharRefs(refs);
        for (std::size_t at : refs) {
            std::uint16_t id = tag->U16At(at);
            // 0xFFFF stands for no character, as in a bitmap fill without a bitmap, so it needs no
            // definition.
            if (id != 0xFFFF) {
                EXPECT_TRUE(defined.count(id)) << "tag " << tag->code << " uses " << id;
            }
        }
        // The tag's own id is added only after its references were checked, so a definition that
        // refers to itself counts as undefined.
        if (tag->IsDefinition()) {
            std::uint16_t id = tag->U16At(static_cast<std::size_t>(tag->HeaderSize()));
            EXPECT_FALSE(defined.count(id)) << "id " << id << " defined twice";
            defined.insert(id);
        }
    }
}

// Counts the frames of the main timeline only: a sprite is read as one tag, so ShowFrames inside
// it do not add to the sum.
int ShowFrames(const Bytes& movie) {
    SWFReader reader;
    reader.Open(movie);
    int frames = 0;
    for (;;) {
        int code = reader.ReadTag()->code;
        if (code == 0) return frames;
        frames += code == 1;
    }
}

// A file that cannot be opened gives an empty result, not an error.
Bytes ReadFile(const std::filesystem::path& path) {
    Bytes out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

// Returns standard output only and drops the exit status. Commands whose errors or status matter
// add 2>&1 and echo rc=$? themselves.
std::string Capture(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// yaswfp, an independent SWF parser: the sprite's frame count and whether every
// character it places is defined before it.
const char* kPeerCheck = R"(
import struct, sys
from yaswfp import swfparser
p = swfparser.parsefile(sys.argv[1])
defined = set()
for t in p.tags:
    if t.name == 'DefineSprite':
        bad = [c.CharacterId for c in t.ControlTags
               if c.name == 'PlaceObject2' and c.PlaceFlagHasCharacter and c.CharacterId not in defined]
        print('sprite', t.FrameCount, 'undefined', bad)
        defined.add(t.CharacterID)
    elif hasattr(t, 'CharacterID'):
        defined.add(t.CharacterID)
    elif hasattr(t, 'ShapeId'):
        defined.add(t.ShapeId)
    elif getattr(t, 'raw_payload', None) and t.name.startswith('Define'):
        defined.add(struct.unpack('<H', t.raw_payload[:2])[0])
)";

TEST(ImportSprite, MoviesMadeByFFmpeg) {
    const char* ffmpeg = "/usr/bin/ffmpeg";
    ASSERT_TRUE(std::filesystem::exists(ffmpeg)) << "ffmpeg missing (Debian package ffmpeg)";
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "python3-yaswfp missing";
    // The process id in the name keeps test runs at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("swfimport" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "check.py";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(kPeerCheck, f);
        std::fclose(f);
    }
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"mjpeg_mp3.swf",
         "-f lavfi -i testsrc=s=64x48:d=1:r=6 -f lavfi -i sine=d=1 -c:v mjpeg -c:a libmp3lame"},
        {"flv.swf", "-f lavfi -i testsrc=s=64x48:d=1:r=6 -c:v flv"},
    };
    for (const Case& c : cases) {
        auto source = dir / c.name;
        std::string command = std::string(ffmpeg) + " -v error -y " + c.args + " " + source.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Bytes movie = ReadFile(source);
        // Both forms have to give the same result: the movie as FFmpeg wrote it, and a compressed
        // one with extra bytes after the zlib stream.
        for (const Bytes& form : {movie, Compress(movie, Hex("54 52 41 49 4C"))}) {
            FMovie host(8);
            FSprite* sprite = Import(host, form, 0).sprite;
            EXPECT_EQ(sprite->CountFrames(), ShowFrames(movie)) << c.name;
            host.PlaceObject(sprite->id, 1);
            host.ShowFrame();
            // 64 x 48 pixels at 20 twips each are 1280 x 960, and 6 is the frame rate given to
            // FFmpeg.
            Bytes written = Written(host, 1280, 960, 6);
            ExpectDefinedBeforeUse(written);

            auto out = dir / (std::string("host_") + c.name);
            std::FILE* f = std::fopen(out.c_str(), "wb");
            std::fwrite(written.data(), 1, written.size(), f);
            std::fclose(f);
            std::string peer = Capture("/usr/bin/python3 " + script.string() + " " + out.string());
            // The whole output is compared, so the written file must hold exactly one sprite, with
            // the source's frame count and no placement of an undefined character.
            EXPECT_EQ(peer, "sprite " + std::to_string(ShowFrames(movie)) + " undefined []\n") << c.name;

            // The real-player rig: its independent readers, then Ruffle without an ERROR or WARN.
            std::string rig = std::string(RIG_DIR);
            ASSERT_TRUE(std::filesystem::exists(rig + "/node_modules/@ruffle-rs"))
                << "the player rig is not installed (scripts/deps/swf.sh)";
            std::string check = "/usr/bin/node " + rig + "/swfcheck.mjs --quiet " + out.string() + " 2>&1";
            std::string checked = Capture(check + "; echo rc=$?");
            EXPECT_NE(checked.find("rc=0"), std::string::npos) << checked;
            if (form[0] == 'F') {
                std::string shot = "/usr/bin/node " + rig + "/swfshot.mjs " + out.string() + " " +
                                   (dir / "shot.png").string() + " --ms 300 2>&1; echo rc=$?";
                std::string played = Capture(shot);
                EXPECT_NE(played.find("rc=0"), std::string::npos) << played;
            }
        }
    }
    // After a failure the movies and the script stay on disk for a closer look; setting
    // KEEP_SWF_IMPORT keeps them after a good run too.
    if (!HasFailure() && !std::getenv("KEEP_SWF_IMPORT")) std::filesystem::remove_all(dir);
}

// Every seed of the fuzz corpus is a sound movie and imports cleanly.
TEST(ImportSprite, CorpusSeedsImport) {
    auto corpus = std::filesystem::path(TEST_SOURCE_DIR) / "fuzz" / "corpus";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".swf") continue;
        ++seeds;
        Bytes movie = ReadFile(entry.path());
        // All four imports share one host, so the later ones have to find their ids and place
        // among the tags of the earlier ones. The check after the loop covers the four together.
        FMovie host(8);
        for (int options = 0; options < 4; ++options) {
            EXPECT_NO_THROW(Import(host, movie, options)) << entry.path();
        }
        ExpectDefinedBeforeUse(Written(host));
    }
    // Without a lower limit, a corpus directory with no movies in it would pass.
    EXPECT_GE(seeds, 5);
}

}  // namespace
}  // namespace swf::test
