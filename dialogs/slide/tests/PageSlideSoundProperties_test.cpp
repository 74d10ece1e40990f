#include "dialogs/slide/PageSlideSoundProperties.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "dialogs/show/SubDlgSoundFiles.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"

namespace {

using Page = CPageSlideSoundProperties;

SoundClip Clip(double seconds) {
    SoundClip clip;
    clip.file = L"/sounds/a.wav";
    clip.duration = seconds;
    clip.outPoint = seconds;
    return clip;
}

TEST(PageSlideSoundProperties, SoundTimeSetsTheSlideTimeOnceInWholeTenths) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    SlideSound& sound = document.GetSlide(0).sound;
    sound.include = true;
    sound.clips.clips = {Clip(7.38)};
    {
        CDlgSlideProperties sheet(document, 0, nullptr, 0);
        Page* page = ActivePageOf<Page>(sheet);
        ASSERT_NE(page, nullptr);
        qobject_cast<QComboBox*>(GetDlgItem(page, Page::kTimingId))->setCurrentIndex(kSoundSetsSlideTime);
        sheet.accept();
        ASSERT_TRUE(sheet.Apply());
    }
    EXPECT_EQ(document.GetSlide(0).GetDuration(), 7300);
    EXPECT_EQ(document.GetSlide(0).sound.timing, kSoundStopAtSlideEnd);
    CDlgSlideProperties again(document, 0, nullptr, 0);
    Page* page = ActivePageOf<Page>(again);
    EXPECT_EQ(qobject_cast<QComboBox*>(GetDlgItem(page, Page::kTimingId))->currentText(),
              QStringLiteral("Stop at the end of the slide"));
}

TEST(PageSlideSoundProperties, FadesSpinInTenthsBetweenZeroAndFourSeconds) {
    struct Case {
        double start;
        int steps;
        double shown;
    };
    for (const Case& c : {Case{3.8, +5, 4.0}, Case{0.2, -5, 0.0}, Case{1.0, +3, 1.3}, Case{4.0, -1, 3.9}}) {
        CTrevoltDoc document;
        FillWithBlankSlides(document, 1);
        document.GetSlide(0).sound.include = true;
        document.GetSlide(0).sound.fadeIn = c.start;
        document.GetSlide(0).sound.fadeOut = c.start;
        CDlgSlideProperties sheet(document, 0, nullptr, 0);
        Page* page = ActivePageOf<Page>(sheet);
        for (int spinId : {Page::kFadeInSpinId, Page::kFadeOutSpinId}) {
            auto* spin = qobject_cast<CSpinButton*>(GetDlgItem(page, spinId));
            for (int i = 0; i < std::abs(c.steps); ++i) spin->Step(c.steps > 0 ? 1 : -1);
        }
        EXPECT_DOUBLE_EQ(page->Sound().fadeIn, c.shown) << c.start << " " << c.steps;
        EXPECT_DOUBLE_EQ(page->Sound().fadeOut, c.shown) << c.start << " " << c.steps;
        EXPECT_EQ(qobject_cast<QLineEdit*>(GetDlgItem(page, Page::kFadeInId))->text().toDouble(), c.shown);
    }
}

TEST(PageSlideSoundProperties, WithoutTheSoundOnlyItsSwitchIsEnabled) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    CDlgSlideProperties sheet(document, 0, nullptr, 0);
    Page* page = ActivePageOf<Page>(sheet);
    for (int id :
         {Page::kFadeInId, Page::kFadeInSpinId, Page::kFadeOutId, Page::kFadeOutSpinId, Page::kBeforeSlideId,
          Page::kAfterSlideId, Page::kForegroundId, Page::kBackgroundId, Page::kTimingId})
        EXPECT_FALSE(GetDlgItem(page, id)->isEnabled()) << id;
    EXPECT_TRUE(GetDlgItem(page, Page::kIncludeId)->isEnabled());
    // A screen reader toggles the box without a click.
    qobject_cast<QAbstractButton*>(GetDlgItem(page, Page::kIncludeId))->toggle();
    EXPECT_TRUE(GetDlgItem(page, Page::kTimingId)->isEnabled());
}

}  // namespace

namespace {

TEST(PageSlideSoundProperties, TheSlidesSoundFilesAreListedAndTheirChangesReachTheSlide) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    SlideSound& sound = document.GetSlide(0).sound;
    sound.include = true;
    sound.clips.clips = {Clip(2.0), Clip(3.0)};
    sound.clips.clips[1].file = L"/sounds/b.wav";
    {
        CDlgSlideProperties sheet(document, 0, nullptr, 0);
        Page* page = ActivePageOf<Page>(sheet);
        ASSERT_NE(page, nullptr);
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(&page->Files(), CSubDlgSoundFiles::kListId));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("b.wav"));
        EXPECT_TRUE(GetDlgItem(page, Page::kPlayId)->isEnabled());
        list->setCurrentRow(0);
        qobject_cast<QAbstractButton*>(GetDlgItem(&page->Files(), CSubDlgSoundFiles::kRemoveId))->click();
        sheet.accept();
        ASSERT_TRUE(sheet.Apply());
    }
    ASSERT_EQ(document.GetSlide(0).sound.clips.clips.size(), 1u);
    EXPECT_EQ(document.GetSlide(0).sound.clips.clips[0].file, L"/sounds/b.wav");
}

}  // namespace
