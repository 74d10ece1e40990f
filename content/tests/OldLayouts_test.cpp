// Records as older builds wrote them: every field a build added or changed is checked on
// both sides of that build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "content/FrameAndMatte.h"
#include "content/PictureInfoCache.h"
#include "content/StoredThumbnail.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "content/tests/ArchiveTesting.h"
#include "content/tests/SampleObjects.h"
#include "showcore/MediaPath.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

namespace {

// Must lead to a real picture, because for builds before 3348 the loader makes the thumbnail from
// the file.
std::wstring PlainPicture() {
    return FromNativePath(std::string(TEST_SOURCE_DIR) + "/tests/data/pictures/plain.jpg");
}

void WriteSeed(const char* folder, const std::string& name, const std::vector<BYTE>& bytes) {
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Its glyph 'Q' and green fill differ from the '2' and the red that text boxes get from the old
// fields, so a loader on the wrong branch is noticed.
const TAGBackground kStoredBackground(L"Liberation Sans", FillProps(0x00FF00), 'Q');

// Writes one list holding a text box, a picture, a movie, a shape, a group of one shape
// and a slide navigation, field by field as build b wrote them.
class OldListWriter {
  public:
    explicit OldListWriter(UINT build) : b_(build), ar_(file_, CArchive::store) {}

    // Writes the list's flag and its count, then the six records in the order in which the test
    // indexes them. Detach takes the buffer away, so each list needs a new writer.
    std::vector<BYTE> EveryKind(const std::wstring& picture) {
        ar_ << BYTE(1) << DWORD(6);
        TextBox();
        Picture(picture);
        Movie();
        Shape();
        Group();
        SlideNav();
        return file_.Detach();
    }

  private:
    // The head shared by all object kinds: type, rectangle, mouse-over style, action and slide
    // ids, plus the rotation from 4705 on.
    void Base(DWORD type) {
        ar_ << type << std::int32_t(100) << std::int32_t(200) << std::int32_t(3000) << std::int32_t(4000);
        ar_ << DWORD(TandGObj::kGlow);
        MouseAction pause;
        pause.kind = MouseAction::kPause;
        pause.Store(ar_);
        // These builds stored a second action, which the loader must read and discard. It is a
        // hyperlink, so keeping it in place of the pause would fail the test's check of the kind.
        if (b_ >= 4435 && b_ <= 4450) {
            MouseAction dropped;
            dropped.kind = MouseAction::kHyperlink;
            dropped.link.url = L"http://example.org/dropped";
            dropped.Store(ar_);
        }
        // The 2 is the number of slide ids that follow, 4 and 6.
        ar_ << BYTE(1) << DWORD(2) << DWORD(4) << DWORD(6);
        if (b_ >= 4705) ar_ << DWORD(30);
    }
    void Effects() {
        for (int i = 0; i < 2; ++i) ar_ << std::wstring(L"None") << DWORD(250) << DWORD(1);
    }
    // The common start of all records except text boxes, which carry their effects at the end
    // instead.
    void Graphic(DWORD type) {
        Base(type);
        Effects();
        ar_ << BYTE(0);  // keep aspect
    }
    // Holds no shadow setting, so the loader has to supply one; the test expects it to be on.
    void OldBackground() {
        ar_ << std::wstring(L"Liberation Sans") << BYTE('Q');
        FillProps(0x0000FF).Store(ar_);
    }
    void FileFields(const std::wstring& path) {
        ar_ << path << std::int32_t(640) << std::int32_t(480);
        // For a short range of builds the number of an embedded file follows the size. The loader
        // must fold it into the path, as EmbeddedFilePath(7, path) does.
        if (b_ >= 3643 && b_ <= 3666) ar_ << DWORD(7);
    }

    void TextBox() {
        Base(TandGObj::kTextBox);
        FontProps().Store(ar_);
        ar_ << std::wstring(L"Title\n");
        if (b_ >= 3446) {
            kStoredBackground.Store(ar_);
        } else {
            ar_ << DWORD(0);
            FillProps(0x0000FF).Store(ar_);
            ar_ << DWORD(4);
        }
        Effects();
    }
    void Picture(const std::wstring& path) {
        Graphic(TandGObj::kPicture);
        FileFields(path);
        // Up to 3347 a picture ends with the file fields, having neither a rotation code nor a
        // thumbnail of its own.
        if (b_ < 3348) return;
        ar_ << DWORD(TAGPicture::kQuarter);
        if (b_ >= 3401) ar_ << BYTE(1);
        // The background and border were inserted before the thumbnail, not added at the end, so
        // the order of these steps matters.
        if (b_ >= 5250) {
            kStoredBackground.Store(ar_);
            ar_ << DWORD(5);
        }
        StoredThumbnail thumbnail;
        thumbnail.SetPicture(SampleThumbnail(24));
        thumbnail.Store(ar_);
    }
    void Movie() {
        Graphic(TandGObj::kSwfMovie);
        FileFields(L"C:\\clips\\intro.swf");
        ar_ << DWORD(TAGSwfMovie::kClip) << 12.5 << DWORD(40);
    }
    void Shape() {
        Graphic(TandGObj::kShape);
        if (b_ >= 3446) {
            kStoredBackground.Store(ar_);
        } else {
            OldBackground();
        }
    }
    // A group contains a list of its own, with the same head as the outer one: a flag and a count.
    // The group's later fields come after the members, so one misread member would spoil them too.
    void Group() {
        Graphic(TandGObj::kGroup);
        ar_ << BYTE(0) << DWORD(1);
        Shape();
        if (b_ >= 3677) ar_ << BYTE(1);
        if (b_ >= 4412) ar_ << DWORD(TAGGroup::kHideTop) << DWORD(TAGGroup::kHideAll);
    }
    void SlideNav() {
        Graphic(TandGObj::kSlideNav);
        if (b_ >= 3446) {
            kStoredBackground.Store(ar_);
            ar_ << DWORD(80);
        }
        if (b_ >= 4207) ar_ << BYTE(1);
    }

    UINT b_;
    CMemFile file_;
    CArchive ar_;
};

// Checks one of three outcomes: the stored background, one made from the old fields, or the class
// default when, as for slide navigations before 3446, nothing was stored.
void ExpectBackground(const TAGBackground& background, UINT b, bool oldHasFields) {
    if (b >= 3446) {
        EXPECT_TRUE(background == kStoredBackground) << b;
    } else if (oldHasFields) {
        // Made from the old fields with the shadow on.
        EXPECT_TRUE(background.shadow) << b;
        EXPECT_EQ(background.fill.colour, COLORREF(0x0000FF)) << b;
    } else {
        EXPECT_TRUE(background == TAGSlideNav().background) << b;
    }
}

TEST(OldLayouts, ObjectListsOnBothSidesOfEveryFieldsFirstBuild) {
    RegisterJpegImageFile();
    PictureInfoCache::Clear();
    // Mostly pairs: the last build before a change and the first one with it. An off-by-one in a
    // loader's threshold then fails at one exact number, which each message prints.
    for (const UINT b : {3339u, 3347u, 3348u, 3400u, 3401u, 3445u, 3446u, 3642u,        3643u,
                         3666u, 3667u, 3676u, 3677u, 4206u, 4207u, 4411u, 4412u,        4434u,
                         4435u, 4450u, 4451u, 4704u, 4705u, 5249u, 5250u, kCurrentBuild}) {
        const std::vector<BYTE> bytes = OldListWriter(b).EveryKind(PlainPicture());
        // Where TREVOLT_WRITE_SEEDS names a folder, two older builds become object-file seeds.
        if (const char* folder = std::getenv("TREVOLT_WRITE_SEEDS"); folder && (b == 3445 || b == 4435)) {
            // The seed uses a fixed path, since PlainPicture() depends on where the sources lie.
            std::vector<BYTE> seed = OldListWriter(b).EveryKind(L"C:\\old\\beach.jpg");
            // The build goes in front as four little-endian bytes: 3445 is 0x0D75, giving 75 0D 00
            // 00.
            seed.insert(seed.begin(), {BYTE(b), BYTE(b >> 8), 0, 0});
            WriteSeed(folder, "old" + std::to_string(b) + ".ttg", seed);
        }
        TagObjectList list;
        std::size_t consumed = 0;
        ASSERT_NO_THROW(LoadFromBytes(bytes, list, b, &consumed)) << b;
        // A field skipped or read twice may still give plausible values; the byte count exposes
        // it.
        EXPECT_EQ(consumed, bytes.size()) << b;
        ASSERT_EQ(list.Size(), 6u) << b;
        EXPECT_TRUE(list.flag);

        for (std::size_t i = 0; i < list.Size(); ++i) {
            EXPECT_EQ(list[i].mouseOverStyle, TandGObj::kGlow) << b;
            EXPECT_EQ(list[i].action.kind, MouseAction::kPause) << b;
            EXPECT_EQ(list[i].slideIds.ids, (std::vector<std::int32_t>{4, 6})) << b;
            EXPECT_EQ(list[i].rotation, b >= 4705 ? 30 : 0) << b;
        }

        const auto& box = dynamic_cast<const TAGTextBox&>(list[0]);
        EXPECT_EQ(box.text, L"Title\n");
        EXPECT_EQ(box.entry.startTime, 250u) << b;
        if (b >= 3446) {
            EXPECT_TRUE(box.background == kStoredBackground) << b;
        } else {
            // The old text box record names no glyph or shadow, so both come from the loader,
            // while the bevel 4 and the red fill come from the file.
            EXPECT_EQ(box.background.glyph, BYTE('2')) << b;
            EXPECT_TRUE(box.background.shadow) << b;
            EXPECT_EQ(box.background.bevel, 4) << b;
            EXPECT_EQ(box.background.fill.colour, COLORREF(0x0000FF)) << b;
        }

        const bool embedded = b >= 3643 && b <= 3666;
        const auto& picture = dynamic_cast<const TAGPicture&>(list[1]);
        EXPECT_EQ(picture.path, embedded ? EmbeddedFilePath(7, PlainPicture()) : PlainPicture()) << b;
        EXPECT_FALSE(picture.keepAspect);
        // At 3347 the code is absent from the record and the picture counts as upright.
        EXPECT_EQ(picture.rotationCode, b >= 3348 ? TAGPicture::kQuarter : TAGPicture::kUpright) << b;
        EXPECT_EQ(picture.dropShadow, b >= 3401) << b;
        EXPECT_EQ(picture.borderSize, b >= 5250 ? 5 : 0) << b;
        if (b >= 5250) {
            EXPECT_TRUE(picture.background == kStoredBackground) << b;
        }
        // Older files take the thumbnail from the picture itself (fitted into 160 x 160).
        EXPECT_EQ(picture.GetThumbnail().Width(), b >= 3348 ? 40 : 160) << b;

        const auto& movie = dynamic_cast<const TAGSwfMovie&>(list[2]);
        EXPECT_EQ(movie.path,
                  embedded ? EmbeddedFilePath(7, L"C:\\clips\\intro.swf") : L"C:\\clips\\intro.swf");
        EXPECT_EQ(movie.frameCount, 40u) << b;

        ExpectBackground(dynamic_cast<const TAGShape&>(list[3]).background, b, true);

        const auto& group = dynamic_cast<const TAGGroup&>(list[4]);
        ASSERT_EQ(group.members.Size(), 1u) << b;
        ExpectBackground(dynamic_cast<const TAGShape&>(group.members[0]).background, b, true);
        EXPECT_EQ(group.linkedToNavigation, b >= 3677) << b;
        EXPECT_EQ(group.modeOver, b >= 4412 ? TAGGroup::kHideTop : TAGGroup::kShowAll) << b;
        EXPECT_EQ(group.modeNotOver, b >= 4412 ? TAGGroup::kHideAll : TAGGroup::kShowAll) << b;

        const auto& nav = dynamic_cast<const TAGSlideNav&>(list[5]);
        ExpectBackground(nav.background, b, false);
        EXPECT_EQ(nav.thumbnailSize, b >= 3446 ? 80 : 100) << b;
        EXPECT_EQ(nav.cropThumbnail, b >= 4207) << b;
    }
    PictureInfoCache::Clear();
}

// The frame and matte as build b wrote it, with the index settings of its time.
std::vector<BYTE> OldFrameAndMatte(UINT b, const IndexSettings& index) {
    // Builds before 2928 used a different record altogether and return early. From 2928 on the
    // shared fields come first, then sizes in the units of the time, then the index settings where
    // they exist.
    CMemFile file;
    CArchive ar(file, CArchive::store);
    if (b < 2928) {
        // Old frame type 5 (colour B with the first texture), style 1, width code 2.
        for (const DWORD value : {5u, 0x112233u, 0x445566u, 1u, 2u}) ar << value;
        ar << std::wstring();
        // Bools were 32 bits before build 1860.
        if (b > 1700 && b < 1860) ar << DWORD(1);
        if (b >= 1860) ar << BYTE(1);
        return file.Detach();
    }
    FillProps(0x123456).Store(ar);
    FillProps(0x000000).Store(ar);
    ar << DWORD(FrameAndMatte::kBeveled) << BYTE(FrameAndMatte::kCutMatte);
    // Before 3595 sizes were in inches and load as 72 to the inch: 0.25 becomes 18, and a margin
    // of 100 hundredths becomes 72. Up to 3325 a single value covers the four margins; its 0.02
    // loads as 144 on each side.
    if (b < 3595) {
        ar << 0.25;  // inches
        if (b >= 3326) {
            for (int i = 0; i < 4; ++i) ar << std::int32_t(100);  // hundredths of an inch
        } else {
            ar << 0.02;
        }
    } else {
        ar << DWORD(18);
        // Four different margins, so that swapped sides are noticed.
        for (const std::int32_t margin : {10, 20, 30, 40}) ar << margin;
    }
    ar << BYTE(1) << BYTE(4);
    if (b >= 4271) {
        std::vector<BYTE> bytes = StoredBytes(index);
        // The action and then the arrow colour came last.
        bytes.resize(bytes.size() - (b < 4303 ? 8 : b <= 4763 ? 4 : 0));
        ar.Write(bytes.data(), bytes.size());
    }
    return file.Detach();
}

TEST(OldLayouts, FrameAndMatteOnBothSidesOfEveryLayoutChange) {
    IndexSettings index;
    index.shown = true;
    index.thumbnailSize = 80;
    index.action = 3;
    index.arrowColour = 0x00FF00;
    // Fields that a build did not store must keep these defaults, not turn into zeros.
    const IndexSettings defaults;
    for (const UINT b :
         {1700u, 1701u, 2927u, 2928u, 3325u, 3326u, 3594u, 3595u, 4270u, 4271u, 4302u, 4303u, 4763u, 4764u}) {
        const std::vector<BYTE> bytes = OldFrameAndMatte(b, index);
        FrameAndMatte record;
        std::size_t consumed = 0;
        ASSERT_NO_THROW(LoadFromBytes(bytes, record, b, &consumed)) << b;
        EXPECT_EQ(consumed, bytes.size()) << b;
        if (b < 2928) {
            // Of the two colours in the old record the second, 0x445566, becomes the matte's fill.
            EXPECT_EQ(record.matteFill.colour, COLORREF(0x445566)) << b;
            EXPECT_EQ(record.matteTexture, 1) << b;
            EXPECT_EQ(record.margins, (RECT{30, 30, 30, 30})) << b;
            EXPECT_EQ(record.borderKind, FrameAndMatte::kNoBorder) << b;
            EXPECT_EQ(record.extendedMatte, b > 1700) << b;
            // The checks below concern fields that the old record does not have or holds with
            // other values.
            continue;
        }
        EXPECT_EQ(record.matteFill.colour, COLORREF(0x123456)) << b;
        EXPECT_EQ(record.frameStyle, DWORD(FrameAndMatte::kBeveled)) << b;
        EXPECT_EQ(record.borderKind, FrameAndMatte::kCutMatte) << b;
        EXPECT_EQ(record.frameWidth, 18u) << b;
        EXPECT_TRUE(record.extendedMatte) << b;
        EXPECT_EQ(record.matteTexture, 4) << b;
        const RECT margins = b < 3326   ? RECT{144, 144, 144, 144}
                             : b < 3595 ? RECT{72, 72, 72, 72}
                                        : RECT{10, 20, 30, 40};
        EXPECT_EQ(record.margins, margins) << b;
        const IndexSettings& read = record.indexSettings;
        EXPECT_EQ(read.shown, b >= 4271) << b;
        EXPECT_EQ(read.thumbnailSize, b >= 4271 ? 80u : defaults.thumbnailSize) << b;
        EXPECT_EQ(read.action, b >= 4303 ? 3u : 0u) << b;
        EXPECT_EQ(read.arrowColour, b >= 4764 ? COLORREF(0x00FF00) : defaults.arrowColour) << b;
    }
}

}  // namespace
