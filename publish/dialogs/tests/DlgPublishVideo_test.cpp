// The publish video dialog over its stored options, and the Video command writing a file
// that ffprobe reads back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QCheckBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "audio/tests/PeerTools.h"
#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "controls/filedialog/FileDialog.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgInstallWM.h"
#include "publish/dialogs/DlgPublishVideo.h"
#include "publish/dialogs/PublishVideoCommand.h"

namespace fs = std::filesystem;
using VideoDlg = CDlgPublishVideo;

namespace {

// Reports a wrong id by number; the caller still receives the null pointer.
template <class T>
T* VideoItem(QWidget& dialog, int id) {
    T* item = qobject_cast<T*>(GetDlgItem(&dialog, id));
    EXPECT_NE(item, nullptr) << id;
    return item;
}

// Setting the index from code does not emit activated, which Qt keeps for a user's choice, so it
// is emitted by hand to make the dialog react as it does to a user.
void Choose(QWidget& dialog, int id, int index) {
    QComboBox* combo = VideoItem<QComboBox>(dialog, id);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Each test keeps its settings in a folder of its own.
class PublishVideoDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("publish-video-" + std::to_string(std::random_device()()));
        fs::create_directories(home_);
        // Moves the settings into the test's own folder, so neither the user's settings nor
        // another test's can affect the result.
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(home_);
    }
    const std::wstring key_ = L"Software\\Quorvane\\Trevolt Video Dialog Test";
    fs::path home_;
    WMProfile profile_;
    // Handed to the dialog, which writes the chosen AVI settings back here on OK.
    AviSettings avi_;
};

}  // namespace

// Opens the dialog with nothing stored, checks what it proposes, makes a full set of AVI choices
// and accepts them. A second dialog must then show the same choices.
TEST_F(PublishVideoDialog, FirstUseThenAviChoicesComeBackOnReopening) {
    const std::vector<AviCodecInfo>& list = VideoCompressors();
    {
        VideoDlg dialog(profile_, avi_, key_, L"");
        dialog.EnsureInitialized();
        // Whether Windows Media can be used depends on the machine, so its defaults are checked
        // only where it is available.
        if (IsWindowsMediaAvailable()) {
            EXPECT_TRUE(VideoItem<QRadioButton>(dialog, VideoDlg::kWindowsMediaId)->isChecked());
            ASSERT_FALSE(dialog.Profiles().empty());
            EXPECT_EQ(VideoItem<QComboBox>(dialog, VideoDlg::kProfileId)->currentIndex(), 0);
            EXPECT_EQ(VideoItem<QLabel>(dialog, VideoDlg::kVideoTextId)->text().toStdWString(),
                      dialog.Profiles()[0].video);
            EXPECT_EQ(VideoItem<QLabel>(dialog, VideoDlg::kAudioTextId)->text().toStdWString(),
                      dialog.Profiles()[0].audio);
        }
        EXPECT_EQ(VideoItem<QComboBox>(dialog, VideoDlg::kCompressorId)->currentText(),
                  QStringLiteral("Uncompressed"));
        EXPECT_EQ(VideoItem<QComboBox>(dialog, VideoDlg::kFrameSizeId)->currentText(), QStringLiteral("160 x 120"));
        EXPECT_EQ(VideoItem<QComboBox>(dialog, VideoDlg::kFrameRateId)->currentText(), QStringLiteral("30"));

        VideoItem<QRadioButton>(dialog, VideoDlg::kAviId)->click();
        VideoItem<QCheckBox>(dialog, VideoDlg::kTvSafeId)->setChecked(true);
        // The compressor is chosen before the frame size, because each compressor has its own list
        // of sizes and the index below refers to that list.
        Choose(dialog, VideoDlg::kCompressorId, int(list.size()) - 1);
        Choose(dialog, VideoDlg::kFrameSizeId, 1);
        VideoItem<QComboBox>(dialog, VideoDlg::kFrameRateId)->setEditText(QStringLiteral("24"));
        dialog.accept();
        ASSERT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.format, 1);
        EXPECT_TRUE(dialog.titleSafe);
        EXPECT_EQ(avi_.codec.handler, list.back().handler);
        EXPECT_EQ(avi_.frameRate, 24);
        // Using at() makes a compressor with fewer than two sizes fail with an exception instead
        // of reading past the end.
        EXPECT_EQ(FrameSize({avi_.width, avi_.height}), list.back().sizes.at(1));
    }
    // The first dialog is gone by now, so what this one shows can come only from the stored
    // settings and the objects passed in.
    VideoDlg again(profile_, avi_, key_, L"");
    again.EnsureInitialized();
    EXPECT_TRUE(VideoItem<QRadioButton>(again, VideoDlg::kAviId)->isChecked());
    EXPECT_TRUE(VideoItem<QCheckBox>(again, VideoDlg::kTvSafeId)->isChecked());
    EXPECT_EQ(VideoItem<QComboBox>(again, VideoDlg::kCompressorId)->currentIndex(), int(list.size()) - 1);
    EXPECT_EQ(VideoItem<QComboBox>(again, VideoDlg::kFrameSizeId)->currentIndex(), 1);
    EXPECT_EQ(VideoItem<QComboBox>(again, VideoDlg::kFrameRateId)->currentText(), QStringLiteral("24"));
}

// A rate outside the range is replaced, not moved to the nearest limit: 4 becomes 30, not 5. Both
// limits are themselves accepted, "12 fps" counts as its leading number 12, and text without a
// number gives 30.
TEST_F(PublishVideoDialog, FrameRateOutsideFiveToThirtyBecomesThirty) {
    const struct {
        const char* text;
        int rate;
    } cases[] = {{"4", 30}, {"45", 30}, {"2", 30}, {"5", 5}, {"24", 24}, {"30", 30}, {"12 fps", 12}, {"fast", 30}};
    for (const auto& c : cases) {
        // The settings object is shared by the rows, so each dialog starts from the rate that the
        // row before it left.
        VideoDlg dialog(profile_, avi_, key_, L"");
        dialog.EnsureInitialized();
        VideoItem<QRadioButton>(dialog, VideoDlg::kAviId)->click();
        VideoItem<QComboBox>(dialog, VideoDlg::kFrameRateId)->setEditText(QString::fromLatin1(c.text));
        dialog.accept();
        ASSERT_EQ(dialog.result(), IDOK) << c.text;
        EXPECT_EQ(avi_.frameRate, c.rate) << c.text;
    }
}

// Goes to AVI and then to Windows Media within one dialog, so the controls must be both enabled
// and disabled again, once by clicks and once by setChecked.
TEST_F(PublishVideoDialog, OnlyTheChosenFormatsControlsAreEnabled) {
    // Chosen by a click, or checked without one as a screen reader's toggle action does.
    for (const bool byClick : {true, false}) {
        VideoDlg dialog(profile_, avi_, key_, L"");
        dialog.EnsureInitialized();
        for (const bool avi : {true, false}) {
            QRadioButton* radio = VideoItem<QRadioButton>(dialog, avi ? VideoDlg::kAviId : VideoDlg::kWindowsMediaId);
            // click() does nothing on a disabled button, but setChecked would still check it, so
            // the second branch asks first.
            if (byClick)
                radio->click();
            else if (radio->isEnabled())
                radio->setChecked(true);
            // Where Windows Media is not available its controls must stay disabled whichever
            // button was tried.
            const bool wm = !avi && IsWindowsMediaAvailable();
            for (int id : {VideoDlg::kProfileId, VideoDlg::kLoadId, VideoDlg::kDescriptionId, VideoDlg::kVideoTextId, VideoDlg::kAudioTextId})
                EXPECT_EQ(GetDlgItem(&dialog, id)->isEnabled(), wm)
                    << id << " avi " << avi << " click " << byClick;
            for (int id : {VideoDlg::kCompressorId, VideoDlg::kFrameSizeId, VideoDlg::kFrameRateId})
                EXPECT_EQ(GetDlgItem(&dialog, id)->isEnabled(), avi) << id << " click " << byClick;
            // System profiles cannot be removed; there is no profile editor; "Uncompressed"
            // has nothing to configure.
            EXPECT_FALSE(GetDlgItem(&dialog, VideoDlg::kRemoveId)->isEnabled());
            EXPECT_FALSE(GetDlgItem(&dialog, VideoDlg::kEditorId)->isEnabled());
            EXPECT_FALSE(GetDlgItem(&dialog, VideoDlg::kConfigureId)->isEnabled());
        }
    }
}

TEST(InstallWindowsMedia, NamesWhatIsMissingAndTheDebianPackages) {
    // Two missing parts are passed so that the joining "and" in the text is tested as well.
    CDlgInstallWM dialog({L"the libx264 video encoder", L"the AVI muxer"}, nullptr);
    const std::wstring text = VideoItem<QLabel>(dialog, CDlgInstallWM::kStatusId)->text().toStdWString();
    EXPECT_EQ(text, dialog.Text());
    for (const wchar_t* part : {L"the libx264 video encoder and the AVI muxer", L"libavcodec", L"libavformat",
                                L"apt-get install"})
        EXPECT_NE(text.find(part), std::wstring::npos) << part;
    // With nothing missing there is nothing to install, so the text must not give the command.
    EXPECT_EQ(CDlgInstallWM({}, nullptr).Text().find(L"apt-get"), std::wstring::npos);
}

// Runs the whole command without a user. The file dialog is answered by a replacement runner and
// the options dialog by a queued call, then ffprobe reads the size and rate from the written file.
TEST_F(PublishVideoDialog, VideoCommandWritesTheChosenSizeAndRate) {
    if (!fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    buildtest::Scratch scratch;
    CTrevoltDoc document;
    buildtest::MakeShow(document,
                        {scratch.Picture("red.jpg", 320, 240, 0xC02020),
                         scratch.Picture("blue.jpg", 320, 240, 0x2040C0)},
                        320, 240, 12, 500, L"Fade", 250);
    // The same names as in the fixture's key_, so the command's settings are kept apart under the
    // test's own name.
    SetRegistryKey(L"Quorvane", L"Trevolt Video Dialog Test");
    const fs::path out = scratch.Path("show.avi");
    const FileDialog::Runner previous = FileDialog::SetRunner([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Video As..."));
        dialog.selectFile(QString::fromStdString(out.string()));
        // accept() is protected in QFileDialog but public in QDialog, so it is called through the
        // base; being virtual, it still runs the file dialog's version.
        static_cast<QDialog&>(dialog).accept();
        return int(QDialog::Accepted);
    });
    // Queued before the command starts, because the command blocks in the modal dialog. The call
    // runs once that dialog's event loop is going.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<VideoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        VideoItem<QRadioButton>(*dialog, VideoDlg::kAviId)->click();
        Choose(*dialog, VideoDlg::kCompressorId, 0);
        Choose(*dialog, VideoDlg::kFrameSizeId, 2);  // 320 x 240
        VideoItem<QComboBox>(*dialog, VideoDlg::kFrameRateId)->setEditText(QStringLiteral("15"));
        dialog->accept();
    });
    std::wstring videoFolder;
    // Keeps the last text sent to pane 0, where the command reports the written file.
    struct : BuildObserver {
        void SetStatusText(int pane, const std::wstring& text) override {
            if (pane == 0) status = text;
        }
        std::wstring status;
    } observer;
    const bool written = RunPublishVideoCommand(nullptr, document, videoFolder, L"", observer);
    // Restored before the assertion, which can leave the test early; the runner refers to local
    // variables that would then be gone.
    FileDialog::SetRunner(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(observer.status, L"Video written to " + out.wstring());
    // The options print bare values, one to a line: width, height and the frame rate as a
    // fraction, so 15 frames a second reads 15/1.
    EXPECT_EQ(peer::Run(peer::Tool("ffprobe") + " -v error -select_streams v:0 -show_entries "
                        "stream=width,height,r_frame_rate -of default=nw=1:nk=1 " + peer::Quote(out)),
              "320\n240\n15/1\n");
    // The command hands back the folder of the file that was picked.
    EXPECT_EQ(fs::path(NativePath(videoFolder)), out.parent_path());
}
