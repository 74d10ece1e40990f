// Object lists as builds before 3339 stored them: text boxes first, then graphics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "content/tests/ArchiveTesting.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

namespace {

// Writes the old layout of build b, as that build wrote it.
class LegacyListWriter {
  public:
    // The archive writes into file_, so file_ must be constructed first; that depends on the
    // members being declared in the order build_, file_, ar_.
    explicit LegacyListWriter(UINT build) : build_(build), ar_(file_, CArchive::store) {}

    void Count(DWORD n) { ar_ << n; }

    // Writes a text box field by field, ending where the given build ended its record. The
    // alignment follows the colour whether or not it counts as part of the font, so one sequence
    // of writes serves both cases.
    void TextBox(const std::wstring& text, int alignment, COLORREF fill, DWORD bevel, const RECT& r) {
        FontProps font;
        font.alignment = alignment;
        ar_ << font.face << DWORD(font.size) << BYTE(font.bold) << BYTE(font.italic) << BYTE(font.dropShadow)
            << DWORD(font.colour);
        ar_ << DWORD(alignment);  // after the font up to build 3151, inside it later
        ar_ << text;
        Rect(r);
        // Before 2926 the record ends with a bare colour and a transparency. The 30 appears in no
        // later layout, so reading it back shows which branch the loader took.
        if (build_ < 2926) {
            ar_ << DWORD(fill) << DWORD(30);
            return;
        }
        ar_ << DWORD(0);
        FillProps(fill).Store(ar_);
        ar_ << bevel;
        if (build_ < 3208) return;
        Action();
        Effects();
    }

    // Pictures and movies share this layout and nothing in it names the kind, so the loader has to
    // go by the path.
    void Graphic(const std::wstring& path, const RECT& r, std::int32_t widthTwips, std::int32_t heightTwips) {
        ar_ << path;
        Rect(r);
        Action();
        ar_ << DWORD(2) << widthTwips << heightTwips << 12.5 << DWORD(40);
        Effects();
    }

    std::vector<BYTE> Bytes() { return file_.Detach(); }

  private:
    void Rect(const RECT& r) {
        ar_ << std::int32_t(r.left) << std::int32_t(r.top) << std::int32_t(r.right) << std::int32_t(r.bottom);
    }
    // A pause action (no mouse-over style before 3232; the action's own layout changed
    // after 3328).
    void Action() {
        if (build_ >= 3232) ar_ << DWORD(2);
        if (build_ > 3328) {
            MouseAction pause;
            pause.kind = MouseAction::kPause;
            pause.Store(ar_);
            return;
        }
        // From here on it is the older action layout: the pause flag, the kind, two strings and a
        // number. MouseAction::Store would write the newer one.
        if (build_ > 2598) ar_ << BYTE(0);
        ar_ << DWORD(MouseAction::kPause) << std::wstring() << std::wstring() << DWORD(0);
    }
    void Effects() {
        for (int i = 0; i < 2; ++i) ar_ << std::wstring(L"None") << DWORD(250) << DWORD(1);
    }

    UINT build_;
    CMemFile file_;
    CArchive ar_;
};

std::wstring PicturePath(const char* name) {
    return FromNativePath(std::string(TEST_SOURCE_DIR) + "/tests/data/pictures/" + name);
}

// Loads a list as the given build and checks that the loader stopped exactly at the last byte. A
// field read too many or too few shows here even when the values look right.
TagObjectList LoadOld(const std::vector<BYTE>& bytes, UINT build) {
    TagObjectList list;
    std::size_t consumed = 0;
    LoadFromBytes(bytes, list, build, &consumed);
    EXPECT_EQ(consumed, bytes.size()) << build;
    return list;
}

TEST(LegacyObjectList, TextBoxesOfEveryOldLayout) {
    // 2925 and 2926: colour and transparency, or a fill; 3208: action and effects follow.
    for (const UINT build : {2925u, 2926u, 3207u, 3208u, 3338u}) {
        LegacyListWriter writer(build);
        writer.Count(2);
        writer.TextBox(L"First\n", 2, 0x0000FF, 3, RECT{100, 200, 5000, 1200});
        writer.TextBox(L"Second\n", 0, 0x00FF00, 0, RECT{100, 1200, 5000, 2200});
        // The lists of 2925 and 2926 end after the text boxes; later ones go on with a count of
        // graphics, here zero.
        if (build > 2926) writer.Count(0);
        const TagObjectList list = LoadOld(writer.Bytes(), build);
        ASSERT_EQ(list.Size(), 2u) << build;
        const auto& box = dynamic_cast<const TAGTextBox&>(list[0]);
        EXPECT_EQ(box.text, L"First\n");
        EXPECT_EQ(box.font.alignment, 2) << build;
        EXPECT_EQ(box.rect.right, 5000);
        EXPECT_EQ(box.background.fill.colour, COLORREF(0x0000FF)) << build;
        EXPECT_EQ(box.background.fill.transparency, build < 2926 ? 30u : 0u) << build;
        EXPECT_EQ(box.background.bevel, build < 2926 ? 0 : 3) << build;
        EXPECT_EQ(box.action.kind, build < 3208 ? MouseAction::kNoAction : MouseAction::kPause) << build;
        // Build 3208 stores an action but no mouse-over style, so the style keeps its flat default
        // while the action is already a pause.
        EXPECT_EQ(box.mouseOverStyle, build < 3232 ? TandGObj::kFlat : 2) << build;
        EXPECT_EQ(box.entry.startTime, build < 3208 ? TAGTextBox().entry.startTime : 250u) << build;
        EXPECT_EQ(dynamic_cast<const TAGTextBox&>(list[1]).text, L"Second\n");
    }
}

TEST(LegacyObjectList, GraphicsBecomePicturesAndMoviesAndUnreadablePicturesAreLeftOut) {
    // The old records hold no thumbnail, so the loader has to read plain.jpg itself and needs the
    // JPEG reader registered. The cache is cleared so that nothing remembered from another test
    // answers instead.
    RegisterJpegImageFile();
    PictureInfoCache::Clear();
    LegacyListWriter writer(3300);
    writer.Count(1);
    writer.TextBox(L"Title\n", 1, 0, 0, RECT{0, 0, 10000, 1000});
    writer.Count(3);
    writer.Graphic(PicturePath("plain.jpg"), RECT{1000, 1000, 5000, 5000}, 8010, 6000);
    // This path leads to no picture, so the entry is dropped and the list ends up with three
    // objects, not four. The movie below needs no readable file, and its upper-case extension
    // still counts.
    writer.Graphic(L"C:\\gone\\missing.jpg", RECT{0, 0, 100, 100}, 20, 20);
    writer.Graphic(L"C:\\clips\\intro.SWF", RECT{5000, 5000, 9000, 9000}, 11000, 8000);
    const TagObjectList list = LoadOld(writer.Bytes(), 3300);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_NE(dynamic_cast<const TAGTextBox*>(&list[0]), nullptr);
    const auto& picture = dynamic_cast<const TAGPicture&>(list[1]);
    EXPECT_EQ(picture.width, 401);  // 8010 / 20 + 0.5
    EXPECT_EQ(picture.height, 300);
    EXPECT_EQ(picture.GetThumbnail().Width(), 160);
    EXPECT_EQ(picture.rect.left, 1000);
    EXPECT_EQ(picture.action.kind, MouseAction::kPause);
    EXPECT_EQ(picture.entry.startTime, 250u);
    const auto& movie = dynamic_cast<const TAGSwfMovie&>(list[2]);
    EXPECT_EQ(movie.path, L"C:\\clips\\intro.SWF");
    // A movie keeps its size as stored, 11000, whereas a picture's twips are divided by 20 into
    // pixels.
    EXPECT_EQ(movie.width, 11000);
    EXPECT_EQ(movie.flags, 2u);
    EXPECT_EQ(movie.frameRate, 12.5);
    EXPECT_EQ(movie.frameCount, 40u);
    PictureInfoCache::Clear();
}

TEST(LegacyObjectList, DamagedOldListsRaiseArchiveErrors) {
    LegacyListWriter writer(3300);
    writer.Count(1);
    writer.TextBox(L"Title\n", 1, 0, 0, RECT{0, 0, 10000, 1000});
    writer.Count(1);
    writer.Graphic(L"C:\\clips\\intro.swf", RECT{0, 0, 10, 10}, 20, 20);
    const std::vector<BYTE> bytes = writer.Bytes();
    // Where TREVOLT_WRITE_SEEDS names a folder, the list becomes an object-file seed.
    if (const char* folder = std::getenv("TREVOLT_WRITE_SEEDS")) {
        std::vector<BYTE> seed = bytes;
        // An object file opens with its build as four little-endian bytes; 3300 is 0x0CE4, so they
        // are E4 0C 00 00.
        seed.insert(seed.begin(), {BYTE(3300 & 0xFF), BYTE(3300 >> 8), 0, 0});
        std::ofstream(std::string(folder) + "/old3300.ttg", std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
    // The cuts fall inside the first count, one byte into the alignment (count 4, face 14, size 4,
    // flags 3 and colour 4 make 29), and just before the last byte.
    for (const std::size_t cut : {std::size_t(2), std::size_t(30), bytes.size() - 1}) {
        TagObjectList list;
        EXPECT_THROW(LoadFromBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + cut), list, 3300),
                     CArchiveException)
            << cut;
        // Even when the text box was read completely before the error, the caller's list must stay
        // empty.
        EXPECT_EQ(list.Size(), 0u) << cut;
    }
    // A count the file cannot hold is refused before anything is made.
    std::vector<BYTE> huge{0xFF, 0xFF, 0xFF, 0x7F};
    TagObjectList list;
    // The bytes give a count of 0x7FFFFFFF with nothing behind it.
    EXPECT_THROW(LoadFromBytes(huge, list, 3000), CArchiveException);
}

}  // namespace
