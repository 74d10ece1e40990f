// Slides, their sound and their caption as the builds before 2377 wrote them.
#include <gtest/gtest.h>

#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "document/TrevoltDoc.h"
#include "document/tests/ArchiveBytes.h"
#include "document/tests/OldLayouts.h"

namespace {

// Writes the slide in the layout of the given build and returns the raw bytes that LoadOld reads
// back. Data() is taken while ar is still open, so the helper counts on written bytes reaching the
// file without a close.
std::vector<BYTE> OldSlideBytes(const SlideRecord& slide, UINT build,
                                const old_layout::Caption& caption = {}) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    old_layout::WriteSlide(ar, slide, build, caption);
    return file.Data();
}

// Loads a slide of the build, checking that the whole record was read.
SlideRecord LoadOld(const std::vector<BYTE>& bytes, UINT build) {
    SlideRecord slide;
    // Starts at 1, so the check for 0 can pass only if LoadBytes really sets it.
    std::uint64_t left = 1;
    LoadBytes(bytes, slide, build, &left);
    EXPECT_EQ(left, 0u) << build;
    return slide;
}

// A slide whose picture fields are easy to recognise after loading. Several tests below rely on
// its id 42 and on its path not being empty.
SlideRecord PictureSlide() {
    SlideRecord slide;
    slide.id = 42;
    slide.picture.path = L"C:\\old\\lake.jpg";
    slide.picture.crop = RECT{1, 2, 300, 200};
    slide.picture.rotation = 2;
    slide.picture.brightness = 60, slide.picture.contrast = 40;
    return slide;
}

// Writes the same slide in the layouts on both sides of each change and checks what comes back. In
// each row the expected 1000 belongs to the time that the case leaves unset: a pan of 4000 loads
// with showTime 1000, a plain show of 4000 loads with panTime 1000. Build 1593 loses the start
// side, so the written 1 returns as 0; from 1594 on it is kept.
TEST(OldSlide, CameraMoveOfEveryLayout) {
    const struct {
        UINT build;
        bool pan;
        int kind, showTime, panTime, startSide;
    } cases[] = {
        // Before 1830 the display time went with the picture and a pan flag chose the move.
        {1593, true, kMovementPan, 1000, 4000, 0},
        {1594, true, kMovementPan, 1000, 4000, 1},
        {1829, true, kMovementPan, 1000, 4000, 1},
        {1829, false, kMovementShow, 4000, 1000, 0},
        // From 1830 the move has its own layout; the display time field lasts until 1842.
        {1830, true, kMovementPan, 1000, 4000, 1},
        {1842, false, kMovementShow, 4000, 1000, 0},
        {1843, true, kMovementPan, 1000, 4000, 1},
        {2376, false, kMovementShow, 4000, 1000, 0},
    };
    for (const auto& c : cases) {
        SlideRecord written = PictureSlide();
        if (c.pan) {
            written.movement.kind = kMovementPan;
            // Read back below as a pan time of 4000, three pans, bounce on and start side 1.
            written.movement.pan = PanProps{4000, false, 3, true, 1};
        } else {
            written.movement.showTime = 4000;
        }
        const SlideRecord slide = LoadOld(OldSlideBytes(written, c.build), c.build);
        EXPECT_EQ(slide.movement.kind, c.kind) << c.build;
        EXPECT_EQ(slide.movement.showTime, c.showTime) << c.build;
        EXPECT_EQ(slide.movement.pan.panTime, c.panTime) << c.build;
        EXPECT_EQ(slide.movement.pan.startSide, c.startSide) << c.build;
        // The plain show cases never set these two fields, so they are compared for pans only.
        if (c.pan) {
            EXPECT_EQ(slide.movement.pan.numberOfPans, 3) << c.build;
            EXPECT_TRUE(slide.movement.pan.bounce) << c.build;
        }
        EXPECT_EQ(slide.picture.path, written.picture.path);
        EXPECT_EQ(slide.picture.crop.right, 300);
        EXPECT_EQ(slide.picture.rotation, 2);
        EXPECT_EQ(slide.picture.brightness, 60);
        EXPECT_EQ(slide.picture.contrast, 40);
        EXPECT_EQ(slide.GetTransition(), written.GetTransition());
    }
}

// Loads the same record twice on each side of the change. At 1858 the stored 42 is not used: the
// slides take 7 and 8 from the document's counter, which ends at 9. At 1859 both slides keep 42
// and the counter stays at 7.
TEST(OldSlide, IdsBefore1859ComeFromTheShowCounter) {
    for (const UINT build : {1858u, 1859u}) {
        CTrevoltDoc document;
        document.GetShowProperties().nextSlideId = 7;
        const std::vector<BYTE> bytes = OldSlideBytes(PictureSlide(), build);
        ShowArchiveContext context{build};
        SlideRecord first, second;
        for (SlideRecord* slide : {&first, &second}) {
            // Each slide reads from its own memory file, so the second load starts again at the
            // first byte.
            CMemFile file(bytes);
            CArchive ar(file, CArchive::load);
            // Ties the document to the archive while the slide loads. It must stand before Load,
            // which finds the slide counter through it.
            ArchiveDocumentScope named(ar, &document);
            slide->Load(ar, context);
        }
        if (build < 1859) {
            EXPECT_EQ(first.id, 7u);
            EXPECT_EQ(second.id, 8u);
            EXPECT_EQ(document.GetShowProperties().nextSlideId, 9u);
        } else {
            EXPECT_EQ(first.id, 42u);
            EXPECT_EQ(second.id, 42u);
            EXPECT_EQ(document.GetShowProperties().nextSlideId, 7u);
        }
    }
    // Without a document the id keeps its value.
    SlideRecord slide;
    // 5 differs from the 42 of PictureSlide and from the counter's 7, so the check shows that the
    // old value was left alone.
    slide.id = 5;
    LoadBytes(OldSlideBytes(PictureSlide(), 1858), slide, 1858);
    EXPECT_EQ(slide.id, 5u);
}

// A record with no picture path loads as a slide without a picture. Its name is built from the id,
// which a 2376 record carries itself, hence the 42 in it. The last check loads the same slide with
// its path to show that the path alone makes the difference.
TEST(OldSlide, EmptyPathMakesABlankSlide) {
    SlideRecord written = PictureSlide();
    written.picture.path.clear();
    const SlideRecord slide = LoadOld(OldSlideBytes(written, 2376), 2376);
    EXPECT_TRUE(slide.picture.pictureLess);
    EXPECT_FALSE(slide.picture.includeInIndex);
    EXPECT_EQ(slide.picture.path, L"<Slide #42>");
    EXPECT_EQ(slide.picture.saturation, 50);
    EXPECT_FALSE(LoadOld(OldSlideBytes(PictureSlide(), 2376), 2376).picture.pictureLess);
}

// Before 2377 the caption belonged to the slide; loading turns it into an object of the slide's
// list. A hidden caption leaves the list empty, so its text does not come back as an object.
TEST(OldSlide, ShownCaptionBecomesATextBox) {
    for (const bool shown : {true, false}) {
        old_layout::Caption caption;
        caption.shown = shown;
        caption.alignment = 2;
        caption.text = L"Summer 1998\n";
        caption.font.face = L"Times New Roman";
        caption.font.size = 30;
        const SlideRecord slide = LoadOld(OldSlideBytes(PictureSlide(), 2376, caption), 2376);
        ASSERT_EQ(slide.objects.Size(), shown ? 1u : 0u);
        if (!shown) continue;
        const auto* box = dynamic_cast<const TAGTextBox*>(&slide.objects[0]);
        // The cast gives null for any other object type, so the test must stop here before box is
        // used.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, caption.text);
        EXPECT_EQ(box->font.face, L"Times New Roman");
        EXPECT_EQ(box->font.size, 30);
        // The alignment was a field of the caption itself and ends up in the font of the text box.
        EXPECT_EQ(box->font.alignment, 2);
        // The box is expected to stand where a newly made TAGTextBox stands, so the test follows
        // if that default changes.
        EXPECT_EQ(box->rect.left, TAGTextBox().rect.left);
        EXPECT_EQ(box->rect.bottom, TAGTextBox().rect.bottom);
    }
}

// Loads a two by two grid and converts it into one group for each cell with an action. The second
// round takes the action from the last cell, so three groups are expected instead of four, the
// first three in the same places as before.
TEST(OldSlide, ButtonGridBecomesGroupsColumnByColumn) {
    // The cells name a real JPEG file, so its reader is registered before the grid is converted.
    RegisterJpegImageFile();
    // 400 x 300 pixels.
    const std::string picture =
        ToNarrow(FromNativePath(std::string(TEST_SOURCE_DIR) + "/../content/tests/data/pictures/plain.jpg"));
    for (const bool lastHasAction : {true, false}) {
        SlideRecord written = PictureSlide();
        SlideButtonGrid& grid = written.buttonGrid;
        grid.on = true;
        grid.rows = grid.columns = 2;
        grid.textMode = kGridTextBelow;
        grid.font.size = 24;
        // Removes whatever cells the grid starts with, so that exactly the four pushed below are
        // left.
        grid.cells.clear();
        for (const char* caption : {"A", "B", "C", "D"}) {
            ButtonGridCell cell;
            cell.caption = caption;
            cell.picturePath = picture;
            cell.action.kind = MouseAction::kPlay;
            grid.cells.push_back(cell);
        }
        if (!lastHasAction) grid.cells[3].action.kind = MouseAction::kNoAction;
        SlideRecord slide = LoadOld(OldSlideBytes(written, 2376), 2376);
        ASSERT_TRUE(slide.buttonGrid.on);
        // The height of 480 scales the font size into slide units; it is the divisor in the strip
        // height worked out below.
        slide.ConvertButtonGrid({}, 640, 480);
        EXPECT_FALSE(slide.buttonGrid.on);
        // Once switched off, the grid stores as a single zero byte and none of its cells are
        // written.
        EXPECT_EQ(StoredBytes(slide.buttonGrid), std::vector<BYTE>{0});
        ASSERT_EQ(slide.objects.Size(), lastHasAction ? 4u : 3u);
        // Cells of 4000 with a 200 border: column 0 row 0, column 0 row 1, column 1 row 0...
        const POINT corners[] = {{1200, 1200}, {1200, 5200}, {5200, 1200}, {5200, 5200}};
        // Runs over the objects present, so with three groups the fourth corner is simply not
        // used.
        for (std::size_t k = 0; k < slide.objects.Size(); ++k) {
            const auto* group = dynamic_cast<const TAGGroup*>(&slide.objects[k]);
            ASSERT_NE(group, nullptr) << k;
            EXPECT_EQ(group->rect.left, corners[k].x) << k;
            EXPECT_EQ(group->rect.top, corners[k].y) << k;
            // A cell of 4000 less the border of 200 on both sides.
            EXPECT_EQ(group->rect.right - group->rect.left, 3600) << k;
            EXPECT_EQ(group->action.kind, MouseAction::kPlay) << k;
            ASSERT_EQ(group->members.Size(), 2u);
            // The picture first, above a text strip of 24 * 20000 / 480 = 1000 units.
            EXPECT_NE(dynamic_cast<const TAGPicture*>(&group->members[0]), nullptr) << k;
            const auto* text = dynamic_cast<const TAGTextBox*>(&group->members[1]);
            ASSERT_NE(text, nullptr) << k;
            // Cells are filled downwards first: B, at k = 1, has its corner at 1200, 5200 and so
            // stands below A, not beside it.
            EXPECT_EQ(text->text, std::wstring(1, L"ABCD"[k])) << k;
            EXPECT_EQ(text->font.alignment, 1);
            // In the group's units: the strip is the bottom 1000 / 3600 of the group.
            EXPECT_EQ(text->rect.bottom, 10000) << k;
            // 10000 * 1000 / 3600 is 2777 in whole numbers, which puts the top at 7223. The
            // tolerance of 1 covers a different rounding in the conversion.
            EXPECT_NEAR(text->rect.top, 10000 - 10000 * 1000 / 3600, 1) << k;
            // The picture must end where the text strip begins, again give or take one unit of
            // rounding.
            EXPECT_LE(group->members[0].rect.bottom, text->rect.top + 1) << k;
        }
    }
    // The cache is shared by the whole program, so it is emptied here and later tests start
    // without this picture.
    PictureInfoCache::Clear();
}

// Checks how the timing value is carried over. Before 1859 a stored 3 means what is now 1, while 2
// stays 2. From 1859 on 3 is kept, and a value past the range such as 9 is brought down to 3.
TEST(OldSlide, SoundOfEveryLayout) {
    const struct {
        UINT build;
        int timing, loaded;
    } cases[] = {{1858, 3, 1}, {1858, 2, 2}, {1859, 3, 3}, {1859, 9, 3}, {1544, 0, 0}};
    for (const auto& c : cases) {
        SlideSound written;
        written.include = true;
        written.backgroundVolume = 20;
        written.timing = c.timing;
        CMemFile file;
        {
            CArchive ar(file, CArchive::store);
            old_layout::WriteSound(ar, written, c.build);
        }
        SlideSound sound;
        std::uint64_t left = 1;
        LoadBytes(file.Data(), sound, c.build, &left);
        EXPECT_EQ(left, 0u) << c.build;
        EXPECT_EQ(sound.timing, c.loaded) << c.build;
        EXPECT_TRUE(sound.include) << c.build;
        EXPECT_EQ(sound.backgroundVolume, 20) << c.build;
    }
}

// The clip names a file that does not exist, and loading at build 1700 removes the clip without
// raising an error.
TEST(OldSlide, OldSoundFileThatIsNoSoundIsDropped) {
    SlideSound written;
    written.clips.clips.resize(1);
    written.clips.clips[0].file = L"/nonexistent/old.wav";
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        old_layout::WriteSound(ar, written, 1700);
    }
    SlideSound sound;
    LoadBytes(file.Data(), sound, 1700);
    EXPECT_TRUE(sound.clips.clips.empty());
}

// Bytes written for 1700 are refused when read as build 1543, one below the 1544 that the sound
// test still reads. The cuts fall inside the first four bytes, in the middle and just before the
// last byte, so even one lost byte must raise an error.
TEST(OldSlide, DamagedOrTooOldSlidesRaiseArchiveErrors) {
    const std::vector<BYTE> bytes = OldSlideBytes(PictureSlide(), 1700);
    SlideRecord slide;
    EXPECT_THROW(LoadBytes(bytes, slide, 1543), CArchiveException);
    for (const std::size_t cut : {std::size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        const std::vector<BYTE> shortBytes(bytes.begin(), bytes.begin() + cut);
        SlideRecord damaged;
        EXPECT_THROW(LoadBytes(shortBytes, damaged, 1700), CArchiveException) << cut;
    }
}

}  // namespace
