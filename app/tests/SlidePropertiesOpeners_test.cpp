// The slide properties sheet as the slide list's properties command and "Master Slide..."
// open it through the program's dialogs: on which slide, on which page, and the views
// refreshed afterwards.

#include <gtest/gtest.h>

#include <QAction>

#include "app/ApplicationDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/SlideBar.h"
#include "app/TrevoltApp.h"
#include "app/view/TrevoltView.h"
#include "controls/Profile.h"
#include "document/TrevoltDoc.h"

namespace {

// Stands in for the sheet: records where it was opened, changes the slide's time as the
// user might, and closes on another page.
class RecordingSheet : public DefaultApplicationDialogs {
  public:
    void RunSlideProperties(QWidget*, CTrevoltDoc& document, int slideIndex, DWORD& page, bool) override {
        opened.push_back(slideIndex);
        openedOnPage = page;
        if (slideIndex >= 0) document.GetSlide(slideIndex).SetDuration(4200);
        page = 4;
    }
    std::vector<int> opened;
    DWORD openedOnPage = 99;
};

TEST(SlidePropertiesOpeners, TheFocusedSlideOrTheMasterSlideOpensOnTheRememberedPage) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    CTrevoltApp app;
    auto dialogs = std::make_unique<RecordingSheet>();
    RecordingSheet& sheet = *dialogs;
    app.SetApplicationDialogs(std::move(dialogs));
    CMainFrame& frame = app.CreateMainFrame(true);
    CTrevoltDoc& doc = *app.GetDocument();
    doc.OnNewDocument();
    for (int i = 0; i < 3; ++i) doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, i);
    doc.UpdateAllViews();
    frame.GetSlideView()->SetFocusedItem(1);
    frame.UpdateCommandUi();
    app.slideSheetPage = 3;

    frame.MenuAction(cmd::kSlideProperties)->trigger();
    EXPECT_EQ(sheet.opened, std::vector<int>{1});
    EXPECT_EQ(sheet.openedOnPage, 3u);
    EXPECT_EQ(app.slideSheetPage, 4u);
    // The slide bar shows the focused slide's new time (10 ms steps).
    EXPECT_EQ(frame.GetSlideBar()->Position(CSlideBar::kSlideSpin), 420);

    frame.MenuAction(cmd::kMasterSlide)->trigger();
    EXPECT_EQ(sheet.opened, (std::vector<int>{1, -1}));
    EXPECT_EQ(sheet.openedOnPage, 4u);
}

}  // namespace
