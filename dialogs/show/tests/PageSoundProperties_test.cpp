/*
 * Checks the sound page with its two parts, the list of sound files and the MP3 compression, and
 * then playing from the page. The include, synchronise and fade controls write to the sound track
 * at once, while the file list and the compression are worked on separately and reach the record
 * only through OnOK. Files are made in temporary folders, and the file chooser, message boxes and
 * sound output are replaced where a test needs to steer or observe them. The playing tests build
 * their own page, because the output is handed to its constructor.
 */
#include "dialogs/show/PageSoundProperties.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/show/SubDlgMp3Comp.h"
#include "dialogs/show/SubDlgSoundFiles.h"
#include "document/ShowProperties.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/widget/SoundOutput.h"
#include "dialogs/show/SoundClipPlayer.h"
#include "support/PathName.h"

namespace {

// Makes a clip that plays to its full length without touching the disk, so the file need not
// exist.
SoundClip Clip(const wchar_t* file, double seconds) {
    SoundClip clip;
    clip.file = file;
    clip.duration = clip.outPoint = seconds;
    return clip;
}

// A mono 16-bit WAV of the given number of samples at 8 kHz.
QByteArray Wave(int samples) {
    QByteArray bytes;
    // Both helpers append the value in the machine's own byte order, which gives the little-endian
    // fields WAV requires on a little-endian machine.
    const auto u32 = [&bytes](quint32 v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&bytes](quint16 v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    bytes.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, and each sample adds 2. For 8000 samples that is 16036.
    u32(36 + samples * 2);
    bytes.append("WAVEfmt ");
    u32(16);
    // In order: PCM, one channel, 8000 samples a second, 8000 * 2 = 16000 bytes a second, 2 bytes
    // per sample frame and 16 bits per sample. These have to agree with each other and with the
    // data size below.
    u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    bytes.append("data");
    u32(samples * 2);
    bytes.append(QByteArray(samples * 2, '\0'));
    return bytes;
}

// The page is not initialised here, so that a test can fill the record first and have the page
// load it; each test that uses this page calls EnsureInitialized itself. The handler captures this
// and is therefore taken out again in the destructor.
class SoundPage : public ::testing::Test {
  protected:
    SoundPage() : page(&show.soundTrack) {
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
    }
    ~SoundPage() override { SetMessageBoxHandler(previous); }
    bool Enabled(int id) { return GetDlgItem(&page, id)->isEnabled(); }
    void Click(int id) { static_cast<QAbstractButton*>(GetDlgItem(&page, id))->click(); }
    // The file controls are children of the sub-dialog, so their ids are looked up there and not
    // on the page.
    void ClickFiles(int id) { static_cast<QAbstractButton*>(GetDlgItem(&page.SoundFiles(), id))->click(); }
    QListWidget* List() {
        return static_cast<QListWidget*>(GetDlgItem(&page.SoundFiles(), CSubDlgSoundFiles::kListId));
    }
    QString Text(int id) { return static_cast<QLabel*>(GetDlgItem(&page.SoundFiles(), id))->text(); }

    ShowProperties show;
    CPageSoundProperties page;
    MessageBoxHandler previous;
    std::vector<std::wstring> messages;
};

TEST_F(SoundPage, LoopAndFadeOutAreNeverEnabledTogether) {
    struct Case {
        bool include, synchronize;
        bool files, sync, loop, fade;
    };
    // The files and the synchronise box follow include. Beyond that, synchronising decides between
    // the two: with it the track can fade out, without it the track can loop.
    const Case cases[] = {
        {false, true, false, false, false, false},
        {false, false, false, false, false, false},
        {true, true, true, true, false, true},
        {true, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        show.soundTrack.include = c.include;
        show.soundTrack.synchronizeWithVideo = c.synchronize;
        // Built for each case after the record is set, since the page takes its first enabled
        // states from the record when it initialises.
        CPageSoundProperties fresh(&show.soundTrack);
        fresh.EnsureInitialized();
        const auto on = [&fresh](int id) { return GetDlgItem(&fresh, id)->isEnabled(); };
        EXPECT_EQ(fresh.SoundFiles().isEnabled(), c.files);
        EXPECT_EQ(on(CPageSoundProperties::kSynchronizeId), c.sync);
        EXPECT_EQ(on(CPageSoundProperties::kLoopId), c.loop);
        for (int id : {CPageSoundProperties::kFadeSpinId, CPageSoundProperties::kFadeTextId,
                       CPageSoundProperties::kSecondsId, CPageSoundProperties::kFadeLabelId})
            EXPECT_EQ(on(id), c.fade) << id;
        EXPECT_TRUE(on(CPageSoundProperties::kIncludeId));
        EXPECT_TRUE(fresh.Mp3().isEnabled());
    }
}

TEST_F(SoundPage, IncludeAndSynchronizeClicksSwitchTheControls) {
    page.EnsureInitialized();
    // A new track is synchronised from the start, so including it is enough to enable the fade.
    // The next click turns synchronising off and swaps the fade for the loop.
    Click(CPageSoundProperties::kIncludeId);
    EXPECT_TRUE(show.soundTrack.include);
    EXPECT_TRUE(Enabled(CPageSoundProperties::kFadeSpinId));
    Click(CPageSoundProperties::kSynchronizeId);
    EXPECT_FALSE(show.soundTrack.synchronizeWithVideo);
    EXPECT_TRUE(Enabled(CPageSoundProperties::kLoopId));
    EXPECT_FALSE(Enabled(CPageSoundProperties::kFadeSpinId));
}

TEST_F(SoundPage, FadeOutStepsInTenthsWithinFourSeconds) {
    page.EnsureInitialized();
    // A delta counts in tenths of a second and upwards: 3 takes the initial 0.5 to 0.8. The two
    // large deltas below run past the ends and stop at 4.0 and 0.0.
    emit static_cast<CSpinButton*>(GetDlgItem(&page, CPageSoundProperties::kFadeSpinId))->deltaPos(3);
    EXPECT_DOUBLE_EQ(show.soundTrack.fadeOut, 0.8);
    EXPECT_EQ(static_cast<QLabel*>(GetDlgItem(&page, CPageSoundProperties::kFadeTextId))->text(),
              QString("0.8"));
    emit static_cast<CSpinButton*>(GetDlgItem(&page, CPageSoundProperties::kFadeSpinId))->deltaPos(100);
    EXPECT_DOUBLE_EQ(show.soundTrack.fadeOut, 4.0);
    emit static_cast<CSpinButton*>(GetDlgItem(&page, CPageSoundProperties::kFadeSpinId))->deltaPos(-100);
    EXPECT_DOUBLE_EQ(show.soundTrack.fadeOut, 0.0);
}

// As the slide bar's up-downs, the fade's is a spin box holding its value for a screen
// reader, which sets it as steps would.
TEST_F(SoundPage, AScreenReaderReadsAndSetsTheFadeOut) {
    // Set before the page initialises, so that the spin button starts from it.
    show.soundTrack.fadeOut = 1.2;
    page.EnsureInitialized();
    Click(CPageSoundProperties::kIncludeId);
    ASSERT_TRUE(Enabled(CPageSoundProperties::kFadeSpinId));
    QAccessibleInterface* node =
        QAccessible::queryAccessibleInterface(GetDlgItem(&page, CPageSoundProperties::kFadeSpinId));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::SpinBox);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Fade out:"));
    QAccessibleValueInterface* value = node->valueInterface();
    ASSERT_NE(value, nullptr);
    // The accessible value is the number of tenths, 12 for 1.2 seconds, while the text read out
    // gives seconds with their unit.
    EXPECT_EQ(value->currentValue().toInt(), 12);
    EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("1.2 seconds"));
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), CPageSoundProperties::kMaxFadeTenths);
    value->setCurrentValue(25);
    EXPECT_DOUBLE_EQ(show.soundTrack.fadeOut, 2.5);
    EXPECT_EQ(static_cast<QLabel*>(GetDlgItem(&page, CPageSoundProperties::kFadeTextId))->text(),
              QString("2.5"));
    // 99 tenths lie beyond the maximum and are cut to 40, the same limit that stepping has.
    value->setCurrentValue(99);
    EXPECT_DOUBLE_EQ(show.soundTrack.fadeOut, 4.0);
}

TEST_F(SoundPage, FilesReachTheRecordOnlyOnOk) {
    QTemporaryDir folder;
    const QString good = folder.filePath("voice.wav"), bad = folder.filePath("broken.wav");
    {
        // The braces close both files before the page reads them; until then written data may
        // still sit in the buffer.
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Wave(16000));  // two seconds
        QFile broken(bad);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a sound");
    }
    show.soundTrack.include = true;
    show.soundTrack.clips.clips = {Clip(L"C:\\music\\a.mp3", 61.9)};
    page.EnsureInitialized();
    // The seconds are cut off, not rounded: 61.9 shows as 1:01.
    EXPECT_EQ(Text(CSubDlgSoundFiles::kTotalTimeId), QString("1:01"));
    // No row is selected yet, so there is no track time to show.
    EXPECT_EQ(Text(CSubDlgSoundFiles::kTrackTimeId), QString());
    EXPECT_EQ(List()->item(0)->text(), QString("a.mp3"));

    std::vector<std::wstring> choices{FromNativePath(bad.toStdString()), FromNativePath(good.toStdString())};
    // Stands in for the file dialog and hands out one prepared path per call, the broken file
    // first. choices is captured by reference and must hold a path for each click on Add, as
    // front() on an empty vector is undefined.
    page.SoundFiles().chooseFile = [&choices] {
        std::wstring next = choices.front();
        choices.erase(choices.begin());
        return next;
    };
    ClickFiles(CSubDlgSoundFiles::kAddId);  // broken: named, and left out
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"broken.wav"), std::wstring::npos);
    EXPECT_EQ(List()->count(), 1);
    ClickFiles(CSubDlgSoundFiles::kAddId);
    ASSERT_EQ(List()->count(), 2) << (messages.size() > 1 ? QString::fromStdWString(messages[1]).toStdString()
                                                          : "");
    // 61.9 + 2.0 = 63.9 seconds, cut to 1:03.
    EXPECT_EQ(Text(CSubDlgSoundFiles::kTotalTimeId), QString("1:03"));
    // A clip starts where those before it end. Moving the new file to the top below therefore puts
    // the other clip's start at 2.0, the length of the new one.
    EXPECT_DOUBLE_EQ(page.SoundFiles().GetClips().clips[1].start, 61.9);

    List()->setCurrentRow(1);
    EXPECT_EQ(Text(CSubDlgSoundFiles::kTrackTimeId), QString("0:02"));
    // The last row cannot move down. Once the row has been moved to the top, Up is disabled in the
    // same way.
    EXPECT_FALSE(GetDlgItem(&page.SoundFiles(), CSubDlgSoundFiles::kDownId)->isEnabled());
    ClickFiles(CSubDlgSoundFiles::kUpId);
    // The selection goes along with the moved file, so further clicks would act on the same one.
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(List()->item(0)->text(), QString("voice.wav"));
    EXPECT_EQ(page.SoundFiles().GetClips().clips[0].file, FromNativePath(good.toStdString()));  // as chosen
    EXPECT_DOUBLE_EQ(page.SoundFiles().GetClips().clips[1].start, 2.0);
    EXPECT_FALSE(GetDlgItem(&page.SoundFiles(), CSubDlgSoundFiles::kUpId)->isEnabled());

    // Leaving succeeds without writing the list: the record still has its one clip until OnOK
    // copies the edited list with its new order.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(show.soundTrack.clips.clips.size(), 1u);  // leaving the page keeps the record's list
    page.OnOK();
    ASSERT_EQ(show.soundTrack.clips.clips.size(), 2u);
    EXPECT_EQ(show.soundTrack.clips.clips[1].file, L"C:\\music\\a.mp3");

    ClickFiles(CSubDlgSoundFiles::kRemoveId);
    // Removing a file selects no neighbour, which is why Remove is disabled afterwards although a
    // file is left.
    EXPECT_EQ(List()->currentRow(), -1);
    EXPECT_FALSE(GetDlgItem(&page.SoundFiles(), CSubDlgSoundFiles::kRemoveId)->isEnabled());
}

TEST_F(SoundPage, CompressionIsTakenOnOk) {
    page.EnsureInitialized();
    auto* presets = static_cast<QComboBox*>(GetDlgItem(&page.Mp3(), CSubDlgMp3Comp::kPresetId));
    presets->setCurrentIndex(5);
    emit presets->activated(5);
    // The choice is still only in the sub-dialog, so the record holds the default settings until
    // OnOK.
    EXPECT_EQ(show.soundTrack.compression, Mp3CompressionSettings{});
    page.OnOK();
    EXPECT_EQ(show.soundTrack.compression, (Mp3CompressionSettings{0, 0, true}));
}

TEST_F(SoundPage, EveryTabStopHasAName) {
    // Set before the page initialises, so that the file controls are enabled when the walk looks
    // for tab stops.
    show.soundTrack.include = true;
    page.EnsureInitialized();
    EXPECT_EQ(UnnamedTabStops(&page), std::vector<std::string>{});
}

}  // namespace

namespace {

// Takes whatever is played, as fast as it comes.
class RecordedOutput : public swfplayer::SoundOutput {
  public:
    // Samples and state live outside the object, because the page takes ownership of the output
    // and the test has to read both from its own variables.
    explicit RecordedOutput(std::vector<std::int16_t>& samples, bool& open)
        : samples_(samples), open_(open) {}
    bool Open() override { return open_ = true; }
    bool IsOpen() const override { return open_; }
    // Reports the same 65536 however much was written, so the player never finds it full. Closed,
    // it has room for nothing.
    std::int64_t Room() const override { return open_ ? 1 << 16 : 0; }
    void Write(std::span<const std::int16_t> samples) override {
        samples_.insert(samples_.end(), samples.begin(), samples.end());
    }
    void Close() override { open_ = false; }

  private:
    std::vector<std::int16_t>& samples_;
    bool& open_;
};

TEST(SoundPagePlay, ChosenFilePlaysOnRequestAndStopsWhenThePageCloses) {
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Wave(8000));  // one second at 8 kHz
    }
    std::vector<std::int16_t> played;
    bool open = false;
    ShowProperties show;
    show.soundTrack.include = true;
    SoundClip clip;
    clip.SetFile(path.toStdWString(), 0);
    show.soundTrack.clips.clips = {clip};
    // The page owns the output from here on. played and open are declared before the page, so they
    // are still there when it is destroyed.
    CPageSoundProperties page(&show.soundTrack, std::make_unique<RecordedOutput>(played, open));
    page.EnsureInitialized();
    // The page has to be visible for the hide() further down to be a real change that it can react
    // to.
    page.show();
    auto* play = static_cast<QAbstractButton*>(GetDlgItem(&page, CPageSoundProperties::kPlayId));
    play->click();
    EXPECT_TRUE(page.Player().IsPlaying());
    EXPECT_EQ(play->text(), QString("Stop pla&ying"));
    // Fed as the output takes it, to the end: the button then offers Play again.
    QDeadlineTimer deadline(20000);
    // Playing goes on only while events are handled, so the test runs them itself. The button's
    // text going back to Play marks the end, and the 20 second limit keeps a player that never
    // finishes from hanging the test.
    while (play->text() != QString("Pla&y") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Reaching the end closes the output without a click. The count below is of single values: one
    // second at 44100 with two channels is 88200, with 400 allowed either way.
    EXPECT_FALSE(open);
    // A second of stereo at the output's rate, give or take the converter's edges.
    EXPECT_NEAR(double(played.size()), 2 * 44100.0, 2 * 200.0);

    // Plays again so that hiding meets a running player: it must stop it, close the output and
    // give the button its first text back.
    play->click();
    EXPECT_TRUE(open);
    page.hide();
    EXPECT_FALSE(page.Player().IsPlaying());
    EXPECT_FALSE(open);
    EXPECT_EQ(play->text(), QString("Pla&y"));
}

TEST(SoundPagePlay, AnOutputThatCannotBeOpenedIsSaidWithItsReason) {
    // No sound server to reach: the system lists no output device.
    qputenv("PULSE_SERVER", "unix:/nonexistent/trevolt-test/native");
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 800 samples are a tenth of a second; the length does not matter here.
        file.write(Wave(800));
    }
    std::vector<std::wstring> messages;
    const MessageBoxHandler previous = SetMessageBoxHandler([&messages](const std::wstring& text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    ShowProperties show;
    show.soundTrack.include = true;
    SoundClip clip;
    clip.SetFile(path.toStdWString(), 0);
    show.soundTrack.clips.clips = {clip};
    CPageSoundProperties page(&show.soundTrack);  // the programs' own output
    page.EnsureInitialized();
    auto* play = static_cast<QAbstractButton*>(GetDlgItem(&page, CPageSoundProperties::kPlayId));
    play->click();
    // Put back before the checks, since a skip or a failed assertion returns at once and would
    // leave a handler that refers to the local messages.
    SetMessageBoxHandler(previous);
    if (page.Player().IsPlaying()) GTEST_SKIP() << "this machine's sound output opens without its server";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"No sound output could be opened: no sound output device was found.");
    EXPECT_EQ(play->text(), QString("Pla&y"));
}

TEST(SoundPagePlay, FileThatVanishedIsNamedAndNothingPlays) {
    std::vector<std::wstring> messages;
    const MessageBoxHandler previous = SetMessageBoxHandler([&messages](const std::wstring& text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    std::vector<std::int16_t> played;
    bool open = false;
    ShowProperties show;
    show.soundTrack.include = true;
    // The clip has a length as if its file had been read, so the record looks complete and the
    // missing file comes to light only when playing is asked for.
    show.soundTrack.clips.clips = {Clip(L"/nowhere/gone.wav", 3)};
    CPageSoundProperties page(&show.soundTrack, std::make_unique<RecordedOutput>(played, open));
    page.EnsureInitialized();
    static_cast<QAbstractButton*>(GetDlgItem(&page, CPageSoundProperties::kPlayId))->click();
    // The handler refers to the local messages, so it goes before an assertion can end the test.
    SetMessageBoxHandler(previous);
    EXPECT_FALSE(page.Player().IsPlaying());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"gone.wav"), std::wstring::npos);
    // The recording output accepts whatever it is given, so an empty list means that nothing was
    // sent to it.
    EXPECT_TRUE(played.empty());
}

}  // namespace
