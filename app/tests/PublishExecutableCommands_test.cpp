// File > Publish > Self Playing Show, Screen Saver and Auto-Playing CD in the main window:
// their enabling and the dialogs they hand the show to.

#include <gtest/gtest.h>

#include "app/ApplicationDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "controls/Profile.h"
#include "document/TrevoltDoc.h"

namespace {

// Takes the place of the three publishing dialogs and notes the command and the document each was
// given, without building anything. Other dialogs keep the behaviour of the base class.
class RecordingDialogs : public DefaultApplicationDialogs {
  public:
    void PublishSelfPlayingShow(QWidget*, CTrevoltDoc& document, std::wstring& folder, BuildObserver&) override {
        runs.push_back(cmd::kPublishSelfPlaying);
        shown = &document;
        // The folder is a reference, so this writes into the caller's own variable; the test later
        // looks for the value in the program's publishFolder.
        folder = L"chosen";
    }
    void PublishScreenSaver(QWidget*, CTrevoltDoc& document, BuildObserver&) override {
        runs.push_back(cmd::kPublishScreenSaver);
        shown = &document;
    }
    void PublishAutoPlayCd(QWidget*, CTrevoltDoc& document, BuildObserver&) override {
        runs.push_back(cmd::kPublishAutoPlayCd);
        shown = &document;
    }
    std::vector<int> runs;
    CTrevoltDoc* shown = nullptr;
};

}  // namespace

TEST(PublishExecutableCommands, RunOnlyWhileTheShowHoldsASlide) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    CTrevoltApp app;
    auto owned = std::make_unique<RecordingDialogs>();
    // Taken before the move, which leaves the pointer empty. The object itself stays where it is,
    // so the reference holds for as long as the program keeps the dialogs.
    RecordingDialogs& dialogs = *owned;
    app.SetApplicationDialogs(std::move(owned));
    CMainFrame& frame = app.CreateMainFrame(true);
    CTrevoltDoc& doc = *app.GetDocument();
    doc.OnNewDocument();
    const int ids[] = {cmd::kPublishSelfPlaying, cmd::kPublishScreenSaver, cmd::kPublishAutoPlayCd};
    for (int id : ids) {
        EXPECT_FALSE(frame.Commands().State(id).enabled) << id;
        // Executing is tried as well as asking for the state, because a disabled command must also
        // refuse to run.
        EXPECT_FALSE(frame.Commands().Execute(id)) << id;
    }
    EXPECT_TRUE(dialogs.runs.empty());

    doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, 0);
    for (int id : ids) {
        EXPECT_TRUE(frame.Commands().State(id).enabled) << id;
        EXPECT_TRUE(frame.Commands().Execute(id)) << id;
    }
    // Compares order as well as content: each command reached its own dialog exactly once.
    EXPECT_EQ(dialogs.runs, std::vector<int>(std::begin(ids), std::end(ids)));
    EXPECT_EQ(dialogs.shown, &doc);
    EXPECT_EQ(app.publishFolder, L"chosen") << "the remembered publish folder is the one the dialog updates";
}
