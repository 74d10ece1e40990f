/*
 * Drives the duration page over a fake sheet holding one slide record. Activation loads the record
 * into the page, the tests then change the kind of movement or its time, and leaving the page
 * writes the movement to the sheet's working record. SaveToSlide is also tried on separate
 * records. The sheet can push a display time into the page as well, even before the page has
 * loaded.
 */
#include "dialogs/slide/PageDurationProperties.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/tests/KeyboardWalk.h"
#include "dialogs/slide/tests/FakeSlideSheet.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "support/AppPaths.h"
#include "support/PathName.h"

namespace {

struct DurationPage {
    explicit DurationPage(bool pictureFile, int kind = kMovementShow) {
        sheet.Show(Slide(pictureFile, kind));
        // Links the sheet to the page, so that SetSlideDisplayTime on the sheet ends in the page's
        // SetDisplayTime.
        sheet.displayTime = [this](int ms) { page.SetDisplayTime(ms); };
        page.resize(900, 600);
        page.show();
        page.EnsureInitialized();
    }
    SlideRecord Slide(bool pictureFile, int kind) {
        SlideRecord slide = pictureFile ? sheet.SlideOf(sheet.MakePicture(400, 300), 400, 300) : SlideRecord{};
        slide.picture.pictureLess = !pictureFile;
        slide.movement.kind = kind;
        slide.movement.showTime = 3000;
        return slide;
    }
    std::vector<QString> TabTexts() {
        std::vector<QString> texts;
        for (int i = 0; i < page.Tabs().count(); ++i) texts.push_back(page.Tabs().tabText(i));
        return texts;
    }

    // Declared ahead of the page, which gets its address: members are destroyed in reverse, so the
    // page goes first.
    FakeSlideSheet sheet;
    CPageDurationProperties page{&sheet};
};

// A doubled ampersand shows as one in a tab text. A tab's position is compared with its kind
// constant below, so their orders have to agree.
const std::vector<QString> kAllTabs{"Still", "Pan", "Zoom", "Pan && Zoom"};

}  // namespace

TEST(PageDurationProperties, ASlideWithoutAPictureFileIsOnlyShownStill) {
    DurationPage duration(false, kMovementPan);
    duration.page.OnSetActive();
    EXPECT_EQ(duration.TabTexts(), std::vector<QString>{"Still"});
    EXPECT_EQ(duration.page.Movement().kind, kMovementShow);
    // Moving to a slide with a picture brings the other kinds back.
    duration.sheet.Show(duration.Slide(true, kMovementZoom));
    duration.page.LoadFromSlide();
    EXPECT_EQ(duration.TabTexts(), kAllTabs);
    EXPECT_EQ(duration.page.Tabs().currentIndex(), kMovementZoom);
}

TEST(PageDurationProperties, SavingTakesTheKindOnlyWhereItApplies) {
    DurationPage duration(true);
    duration.page.OnSetActive();
    duration.page.SelectKind(kMovementPan);
    EXPECT_EQ(duration.page.Movement().kind, kMovementPan);
    ASSERT_TRUE(duration.page.OnKillActive());
    EXPECT_EQ(duration.sheet.working.movement.kind, kMovementPan);

    // The page holds a pan. A still target takes it, a panning one has nothing to change, and one
    // without a picture file stays still.
    const struct {
        bool pictureFile;
        int kind;
        bool changed;
    } targets[] = {{true, kMovementShow, true}, {true, kMovementPan, false}, {false, kMovementShow, false}};
    for (const auto& t : targets) {
        SlideRecord target = duration.Slide(t.pictureFile, t.kind);
        // With the page's own movement copied in, the kind set next is the one difference left in
        // the movement.
        target.movement = duration.page.Movement();
        target.movement.kind = t.kind;
        EXPECT_EQ(duration.page.SaveToSlide(target, false), t.changed) << t.pictureFile << " " << t.kind;
        EXPECT_EQ(target.movement.kind, t.changed ? kMovementPan : t.kind);
    }
}

TEST(PageDurationProperties, ADisplayTimeFromTheSheetLoadsThePageFirstAndReachesEveryKind) {
    DurationPage duration(true, kMovementPan);
    // The page was not activated, so the time reaches it unloaded. If it did not load first, a
    // later load would put the slide's 3000 ms back.
    ASSERT_TRUE(duration.page.ReloadPending());
    duration.sheet.SetSlideDisplayTime(7000);
    EXPECT_FALSE(duration.page.ReloadPending());
    const SlideMovement& movement = duration.page.Movement();
    EXPECT_EQ(movement.kind, kMovementPan);
    EXPECT_EQ(movement.showTime, 7000);
    EXPECT_EQ(movement.pan.panTime, 7000);
    EXPECT_EQ(movement.zoom.GetDuration(), 7000);
    SlideRecord target = duration.sheet.loaded;
    EXPECT_TRUE(duration.page.SaveToSlide(target, true));
    EXPECT_EQ(target.GetDuration(), 7000);
}

TEST(PageDurationProperties, TheStillTimeTypedIsSaved) {
    DurationPage duration(true);
    duration.page.OnSetActive();
    auto* still = static_cast<CSubDlgStill*>(duration.page.ShownEditor());
    // The field counts seconds and the record milliseconds: 4.5 becomes 4500.
    still->Duration().SetValue(4.5);
    ASSERT_TRUE(duration.page.OnKillActive());
    EXPECT_EQ(duration.sheet.working.movement.showTime, 4500);
}

TEST(PageDurationProperties, EveryControlIsNamedAndReachedByTab) {
    DurationPage duration(true);
    duration.page.OnSetActive();
    for (int kind : {kMovementShow, kMovementPan}) {
        duration.page.SelectKind(kind);
        EXPECT_EQ(UnnamedTabStops(&duration.page), std::vector<std::string>{}) << kind;
    }
}

// The camera editors the page holds keep preview files in the program's temporary folder;
// those of kinds never shown go with the page as well as the shown one.
TEST(PageDurationProperties, NothingIsLeftInTheTemporaryFolder) {
    QTemporaryDir temporary;
    // TempFolder is shared by the whole program, so its value is put back at the end.
    const std::wstring kept = TempFolder;
    SetTempFolder(FromNativePath(temporary.path().toStdString()));
    for (int kind : {kMovementShow, kMovementZoom, kMovementPanZoom}) {
        {
            // The inner scope destroys the page before the folder is checked.
            DurationPage duration(true, kind);
            duration.page.OnSetActive();
        }
        EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << kind;
    }
    SetTempFolder(kept);
}
