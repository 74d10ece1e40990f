/*
 * Exercises the sound page inside the real property sheet, over a document of blank slides. Each
 * test prepares the slide's sound, opens the sheet, works the controls and reads either the page's
 * copy or the document. Changes reach the document through accept followed by Apply, so those come
 * before the document is read. The last test writes a small sound file and removes the output
 * device to see the failure reported.
 */
#include "dialogs/slide/PageSlideSoundProperties.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "dialogs/show/SubDlgSoundFiles.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

using Page = CPageSlideSoundProperties;

// The out point equals the duration, so the clip plays to its end. The file name is the same for
// each clip; a test that tells clips apart has to replace it.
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
        // The constant serves as the list index, so the entries have to stay in the order of the
        // timing constants.
        qobject_cast<QComboBox*>(GetDlgItem(page, Page::kTimingId))->setCurrentIndex(kSoundSetsSlideTime);
        sheet.accept();
        ASSERT_TRUE(sheet.Apply());
    }
    // 7.38 seconds are cut down to whole tenths, 7.3 or 7300 ms; rounding to the nearest would
    // give 7400.
    EXPECT_EQ(document.GetSlide(0).GetDuration(), 7300);
    // Setting the slide time is a single action: it is done on saving and stored as stopping at
    // the slide's end, so later changes to the slide time are not overridden by it.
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
    // Five steps up from 3.8 would give 4.3 and stop at 4.0; five down from 0.2 stop at 0.0. The
    // other two cases stay inside the range and move by exactly their steps.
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
        // Repeated tenths are not exact in binary, so the value is compared with a small
        // tolerance. The field below is parsed from decimal text and can be compared exactly.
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
    // toggle() emits toggled but not clicked, so the page has to listen to toggled for this to
    // work.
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
    // The second clip gets its own file, so that the list entry and the clip that survives can be
    // identified.
    sound.clips.clips[1].file = L"/sounds/b.wav";
    {
        CDlgSlideProperties sheet(document, 0, nullptr, 0);
        Page* page = ActivePageOf<Page>(sheet);
        ASSERT_NE(page, nullptr);
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(&page->Files(), CSubDlgSoundFiles::kListId));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        // Entries show the file name without its folder.
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("b.wav"));
        EXPECT_TRUE(GetDlgItem(page, Page::kPlayId)->isEnabled());
        // Remove acts on the current row; taking out the first leaves b.wav.
        list->setCurrentRow(0);
        qobject_cast<QAbstractButton*>(GetDlgItem(&page->Files(), CSubDlgSoundFiles::kRemoveId))->click();
        sheet.accept();
        ASSERT_TRUE(sheet.Apply());
    }
    ASSERT_EQ(document.GetSlide(0).sound.clips.clips.size(), 1u);
    EXPECT_EQ(document.GetSlide(0).sound.clips.clips[0].file, L"/sounds/b.wav");
}

}  // namespace

namespace {

TEST(PageSlideSoundProperties, PlayWithoutASoundOutputSaysWhy) {
    // No sound server to reach: the system lists no output device.
    qputenv("PULSE_SERVER", "unix:/nonexistent/trevolt-test/native");
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    {
        // A tenth of a second of 8 kHz mono silence.
        QByteArray wave;
        // These append numbers in the machine's byte order, which is the one the format needs on
        // little-endian systems.
        const auto u32 = [&wave](quint32 v) { wave.append(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&wave](quint16 v) { wave.append(reinterpret_cast<const char*>(&v), 2); };
        wave.append("RIFF");
        // The size counts all that follows this field: 4 bytes of form type, 24 of format chunk, 8
        // of data header, then the samples.
        u32(36 + 1600);
        wave.append("WAVEfmt ");
        u32(16);
        // Uncompressed, one channel, 8000 samples a second; at 2 bytes a sample that is 16000
        // bytes a second, 2 bytes per frame and 16 bits.
        u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
        wave.append("data");
        u32(1600);
        // 800 samples of 2 bytes, which at 8000 a second last 0.1 seconds.
        wave.append(QByteArray(1600, '\0'));
        // The file object closes at the end of this scope, so the data is on disk before the clip
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wave);
    }
    std::vector<std::wstring> messages;
    const MessageBoxHandler previous = SetMessageBoxHandler([&messages](const std::wstring& text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    SlideSound& sound = document.GetSlide(0).sound;
    sound.include = true;
    SoundClip clip;
    clip.SetFile(path.toStdWString(), 0);
    sound.clips.clips = {clip};
    CDlgSlideProperties sheet(document, 0, nullptr, 0);
    Page* page = ActivePageOf<Page>(sheet);
    ASSERT_NE(page, nullptr);
    auto* play = qobject_cast<QAbstractButton*>(GetDlgItem(page, Page::kPlayId));
    play->click();
    // Put back ahead of the skip and the checks below, which can return from the test while the
    // handler still refers to its local list.
    SetMessageBoxHandler(previous);
    if (page->IsPlaying()) GTEST_SKIP() << "this machine's sound output opens without its server";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"No sound output could be opened: no sound output device was found.");
    // Nothing started, so the button still offers to play; the ampersand marks its shortcut
    // letter.
    EXPECT_EQ(play->text(), QStringLiteral("Pla&y"));
}

}  // namespace
