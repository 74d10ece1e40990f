/*
 * Drives the slide properties sheet over a real document and checks what reaches the document and
 * its undo list. A test fills a document with slides, opens the sheet at a slide index (-1 for the
 * master slide), initializes it, changes a page through its controls and then accepts. Apply()
 * follows accept() and tells whether anything was written, whereas the Next, Delete and Apply All
 * buttons change the document at once. The last test compares the pixels of the background picture
 * the pages draw on.
 */
#include "dialogs/slide/DlgSlideProperties.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/slide/PageSlideSoundProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

using Sheet = CDlgSlideProperties;

// Gives null when the id does not belong to a button, and callers use the result unchecked, so
// pass ids of buttons the sheet has.
QAbstractButton* Button(QWidget* sheet, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(sheet, id));
}

// Turns the slide sound on through the Sound page's check box, as a screen reader toggles it.
void IncludeSound(Sheet& sheet) {
    // The page is found by type because its index varies: the master slide has no edit page, which
    // moves Sound from 3 to 2.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (qobject_cast<CPageSlideSoundProperties*>(sheet.GetPage(i))) ASSERT_TRUE(sheet.SetActivePage(i));
    QWidget* page = sheet.GetActivePage();
    auto* include = qobject_cast<QCheckBox*>(GetDlgItem(page, CPageSlideSoundProperties::kIncludeId));
    // A failed ASSERT leaves this helper but not the test that called it, which runs on.
    ASSERT_NE(include, nullptr);
    // This flips the box and does not set it, so it turns the sound on just for a slide whose
    // sound is off.
    include->toggle();
}

// The index counts from 0, and the flags are the expected enabled states of the Previous, Next and
// Delete buttons.
struct SheetCase {
    int slides;
    int index;
    bool prev, next, remove;
};

class SheetButtons : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetButtons, MovesAndDeletionAreOfferedOnlyWhereTheyLeadSomewhere) {
    const SheetCase& c = GetParam();
    CTrevoltDoc document;
    FillWithBlankSlides(document, c.slides);
    Sheet sheet(document, c.index, nullptr, 0);
    sheet.EnsureInitialized();
    EXPECT_EQ(Button(&sheet, Sheet::kPrevId)->isEnabled(), c.prev);
    EXPECT_EQ(Button(&sheet, Sheet::kNextId)->isEnabled(), c.next);
    EXPECT_EQ(Button(&sheet, Sheet::kDeleteId)->isEnabled(), c.remove);
    EXPECT_EQ(sheet.windowTitle().toStdWString(),
              L"Slide Properties - Slide " + std::to_wstring(c.index + 1));
}

// With three slides the first has no previous and the last no next one. A lone slide cannot be
// deleted either, so a document keeps at least one slide.
INSTANTIATE_TEST_SUITE_P(Slides, SheetButtons,
                         testing::Values(SheetCase{3, 0, false, true, true},
                                         SheetCase{3, 1, true, true, true},
                                         SheetCase{3, 2, true, false, true},
                                         SheetCase{1, 0, false, false, false}));

TEST(DlgSlideProperties, OkWithNothingChangedAddsNoUndoStep) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 2);
    // The second pass opens every page, since loading controls and reading them back must not
    // alter the slide through rounding or defaults. Both passes share one document, so a step
    // added by the first would show in the second too.
    for (bool visitPages : {false, true}) {
        Sheet sheet(document, 0, nullptr, 0);
        sheet.EnsureInitialized();
        for (int page = 0; visitPages && page < sheet.GetPageCount(); ++page)
            ASSERT_TRUE(sheet.SetActivePage(page));
        sheet.accept();
        EXPECT_EQ(sheet.result(), IDOK);
        // False means that the slide came back equal to the document's and nothing was recorded.
        EXPECT_FALSE(sheet.Apply()) << visitPages;
        EXPECT_FALSE(document.CanUndo()) << visitPages;
    }
}

TEST(DlgSlideProperties, AChangeIsOneUndoStepThatPutsTheSlideBack) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 2);
    Sheet sheet(document, 1, nullptr, 0);
    sheet.EnsureInitialized();
    IncludeSound(sheet);
    sheet.accept();
    // The document is looked at after this call: accept() closes the sheet, and Apply() writes the
    // slide and its undo step.
    ASSERT_TRUE(sheet.Apply());
    EXPECT_TRUE(document.GetSlide(1).sound.include);
    EXPECT_EQ(document.GetUndoCount(), 1);
    EXPECT_EQ(NextUndoLabel(document), L"Slide properties");
    document.Undo();
    EXPECT_FALSE(document.GetSlide(1).sound.include);
}

TEST(DlgSlideProperties, NextAppliesThePagesAndShowsTheFollowingSlide) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 3);
    Sheet sheet(document, 0, nullptr, 0);
    sheet.EnsureInitialized();
    IncludeSound(sheet);
    // Leaving the slide writes it: slide 0 has its sound and the undo step below without any call
    // of Apply().
    Button(&sheet, Sheet::kNextId)->click();
    EXPECT_EQ(sheet.SlideIndex(), 1);
    EXPECT_TRUE(document.GetSlide(0).sound.include);
    EXPECT_EQ(document.GetUndoCount(), 1);
    // The page shows the new slide at once.
    auto* include =
        qobject_cast<QCheckBox*>(GetDlgItem(sheet.GetActivePage(), CPageSlideSoundProperties::kIncludeId));
    EXPECT_FALSE(include->isChecked());
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Slide Properties - Slide 2"));
    // OK then writes the second slide as a step of its own.
    IncludeSound(sheet);
    sheet.accept();
    ASSERT_TRUE(sheet.Apply());
    EXPECT_TRUE(document.GetSlide(1).sound.include);
    // One step came from Next and one from Apply(), so each slide can be undone on its own.
    EXPECT_EQ(document.GetUndoCount(), 2);
}

// `shownIndex` and `shownName` describe the slide the sheet turns to after the deletion, and
// `deleteAfter` whether Delete is still enabled then.
struct DeleteCase {
    int slides;
    int index;
    int shownIndex;
    const wchar_t* shownName;
    bool deleteAfter;
};

class SheetDeletion : public testing::TestWithParam<DeleteCase> {};

TEST_P(SheetDeletion, TheNeighbourTakesTheDeletedSlidesPlace) {
    const DeleteCase& c = GetParam();
    CTrevoltDoc document;
    FillWithBlankSlides(document, c.slides);
    Sheet sheet(document, c.index, nullptr, 0);
    sheet.EnsureInitialized();
    Button(&sheet, Sheet::kDeleteId)->click();
    EXPECT_EQ(document.GetSlideCount(), c.slides - 1);
    EXPECT_EQ(sheet.SlideIndex(), c.shownIndex);
    // The sheet's own copy and the document's slide are both compared, since a stale copy would
    // later be written over the wrong slide.
    EXPECT_EQ(sheet.LoadedSlide().GetDisplayName(), c.shownName);
    EXPECT_EQ(document.GetSlide(c.shownIndex).GetDisplayName(), c.shownName);
    EXPECT_EQ(Button(&sheet, Sheet::kDeleteId)->isEnabled(), c.deleteAfter);
    EXPECT_EQ(NextUndoLabel(document), L"Delete slide");
    // Deleting is a step of its own made by the click, so it can be undone although the sheet was
    // never accepted.
    document.Undo();
    EXPECT_EQ(document.GetSlideCount(), c.slides);
}

// Deleting the last of three, index 2, falls back to index 1, \"Slide 2\". Deleting index 1 keeps
// the index, which now holds \"Slide 3\". With two slides one remains, and Delete goes grey.
INSTANTIATE_TEST_SUITE_P(Slides, SheetDeletion,
                         testing::Values(DeleteCase{3, 2, 1, L"Slide 2", true},
                                         DeleteCase{3, 1, 1, L"Slide 3", true},
                                         DeleteCase{2, 0, 0, L"Slide 2", false}));

TEST(DlgSlideProperties, ApplyingToSelectedSlidesWithNoneSelectedAddsNoUndoStep) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 3);
    Sheet sheet(document, 0, nullptr, 0);
    sheet.EnsureInitialized();
    IncludeSound(sheet);
    // The page does differ from the document here, but with no slide selected there is nothing to
    // write to. The page's change stays in the sheet.
    EXPECT_FALSE(sheet.ApplyPageToSlides(Sheet::kApplySelected));
    EXPECT_FALSE(document.CanUndo());
}

TEST(DlgSlideProperties, ApplyingToAllSlidesIsOneStepNamedAfterThePage) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 3);
    document.GetSlide(2).sound.include = true;  // already as the page makes it: not recorded
    Sheet sheet(document, 0, nullptr, 0);
    sheet.EnsureInitialized();
    IncludeSound(sheet);
    Button(&sheet, Sheet::kApplyAllId)->click();
    EXPECT_EQ(document.GetUndoCount(), 1);
    EXPECT_EQ(NextUndoLabel(document), L"Sound Properties of all slides");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(document.GetSlide(i).sound.include) << i;
    // One Undo takes back the whole command. Slide 2 keeps its sound because it was set directly
    // in the document before the step.
    document.Undo();
    EXPECT_FALSE(document.GetSlide(0).sound.include);
    EXPECT_FALSE(document.GetSlide(1).sound.include);
    EXPECT_TRUE(document.GetSlide(2).sound.include);
    // OK now finds the shown slide as the page has it: no second step.
    document.Redo();
    // The shown slide is among those the button wrote, so the sheet must compare with the document
    // as it is now, not as it was when the sheet opened.
    sheet.accept();
    EXPECT_FALSE(sheet.Apply());
}

TEST(DlgSlideProperties, TheMasterSlideHasItsTitleNoButtonsAndASamplePicture) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 2);
    // The index -1 stands for the master slide, which is kept in the show properties and not in
    // the slide list.
    Sheet sheet(document, -1, nullptr, 0);
    sheet.EnsureInitialized();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Slide Properties - Master Slide"));
    for (int id :
         {Sheet::kPrevId, Sheet::kNextId, Sheet::kDeleteId, Sheet::kApplySelectedId, Sheet::kApplyAllId})
        EXPECT_FALSE(GetDlgItem(&sheet, id)->isVisibleTo(&sheet)) << id;
    // The sample picture goes into the working copy alone, and the loaded copy keeps the
    // document's path. The last check of this test makes sure that the sample is not written to
    // the document.
    EXPECT_EQ(sheet.WorkingSlide().picture.path, L"*\\Res\\JPEG\\431.JPEG");
    EXPECT_EQ(sheet.LoadedSlide().picture.path, document.GetShowProperties().masterSlide.picture.path);
    IncludeSound(sheet);
    sheet.accept();
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(NextUndoLabel(document), L"Master Slide Properties");
    EXPECT_TRUE(document.GetShowProperties().masterSlide.sound.include);
    EXPECT_NE(document.GetShowProperties().masterSlide.picture.path, L"*\\Res\\JPEG\\431.JPEG");
}

// The remembered number refers to the full set of pages, so it means the same page for both kinds
// of sheet. On the master slide, numbers past the edit page drop by one: remembered 3 shows sheet
// page 2, and 6 shows 5, while 0 and 1 stay. The way back adds the one again.
TEST(DlgSlideProperties, TheRememberedPageCountsTheEditPageTheMasterSlideLacks) {
    // Full set: transition 0, duration 1, edit 2, sound 3, web 4, objects 5, template 6.
    struct Case {
        int remembered;
        bool master;
        int shown;
    };
    for (const Case& c : {Case{0, true, 0}, Case{1, true, 1}, Case{3, true, 2}, Case{6, true, 5},
                          Case{3, false, 3}, Case{2, false, 2}}) {
        EXPECT_EQ(Sheet::SheetPageFromRemembered(c.remembered, c.master), c.shown) << c.remembered;
        EXPECT_EQ(Sheet::RememberedFromSheetPage(c.shown, c.master), c.remembered) << c.remembered;
    }
}

TEST(DlgSlideProperties, AStartPageBeyondThePagesOpensTheFirst) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    // The start page 40 lies past the last page and must not be used as an index.
    Sheet sheet(document, 0, nullptr, 40);
    sheet.EnsureInitialized();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
}

TEST(DlgSlideProperties, EveryButtonAndPageControlHasANameAndATabStop) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 3);
    document.SetTemplateMode(true);
    // The middle slide of three has Previous, Next and Delete enabled. At either end one of them
    // would be disabled and could not take the focus.
    Sheet sheet(document, 1, nullptr, 0);
    sheet.EnsureInitialized();
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
        ASSERT_TRUE(sheet.SetActivePage(page));
        EXPECT_EQ(UnnamedTabStops(sheet.GetPage(page)), std::vector<std::string>{}) << page;
    }
    for (int id :
         {Sheet::kPrevId, Sheet::kNextId, Sheet::kDeleteId, Sheet::kApplySelectedId, Sheet::kApplyAllId})
        EXPECT_FALSE(AccessibleNameOf(GetDlgItem(&sheet, id)).isEmpty()) << id;
    // The button row in its order, then OK and Cancel.
    std::vector<int> ids;
    for (QWidget* stop : TabStops(&sheet))
        if (qobject_cast<QAbstractButton*>(stop) && stop->parentWidget() == &sheet)
            ids.push_back(GetControlId(stop));
    EXPECT_EQ(ids, (std::vector<int>{Sheet::kPrevId, Sheet::kNextId, Sheet::kDeleteId,
                                     Sheet::kApplySelectedId, Sheet::kApplyAllId, IDOK, IDCANCEL}));
}

}  // namespace

namespace {

// The pixel as 0xRRGGBB.
unsigned Pixel(const WinBitmap& picture, int x, int y) {
    // A pixel takes four bytes, stored blue, green, red. Pure red has p[2] = 255 and gives
    // 0xFF0000.
    const BYTE* p = picture.Row(y) + x * 4;
    return unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0];
}

TEST(DlgSlideProperties, TheBackgroundIsTheFrameWithTheSlidesPictureInTheDottedArea) {
    QTemporaryDir folder;
    const QString red = folder.filePath(QStringLiteral("red.png"));
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(red));
    CTrevoltDoc document;
    ShowProperties& show = document.GetShowProperties();
    // The margins leave a strip of frame around the picture area, where the dotted line can be
    // drawn.
    show.frameAndMatte.margins = RECT{20, 20, 20, 20};
    ASSERT_TRUE(document.InsertSlideFromPicture(red.toStdWString(), show.masterSlide, 0));
    RECT frame{};
    RECT area{};
    show.GetFrameAndPictureRects(frame, area);
    // Both rectangles share one coordinate system, while the bitmap starts at the frame's corner,
    // so the frame's left and top are taken off.
    const int centreX = (area.left + area.right) / 2 - frame.left;
    const int centreY = (area.top + area.bottom) / 2 - frame.top;

    for (int index : {0, -1}) {
        Sheet sheet(document, index, nullptr, 0);
        const WinBitmap& background = sheet.BackgroundPicture();
        ASSERT_EQ(background.Width(), frame.right - frame.left);
        ASSERT_EQ(background.Height(), frame.bottom - frame.top);
        // The master slide's previews have a picture; its background does not.
        EXPECT_EQ(Pixel(background, centreX, centreY) == 0xFF0000, index == 0) << index;
        // The dotted line one pixel outside the picture area, left edge.
        int black = 0;
        // Counts the black pixels in the column just left of the picture area, over the area's
        // height.
        for (int y = area.top - frame.top; y < area.bottom - frame.top; ++y)
            black += Pixel(background, area.left - frame.left - 1, y) == 0;
        // The two limits tell a dotted line from none and from a solid one: for an area 400 pixels
        // high, more than 100 but fewer than 400 pixels must be black.
        EXPECT_GT(black, (area.bottom - area.top) / 4) << index;
        EXPECT_LT(black, area.bottom - area.top) << index;
    }
}

}  // namespace
