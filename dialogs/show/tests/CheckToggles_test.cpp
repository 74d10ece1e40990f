// The show sheet's check boxes and radio buttons changed by a screen reader's toggle or the
// program's setChecked: their dependents follow as after a click.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "controls/ControlId.h"
#include "controls/fields/UnitsEdit.h"
#include "controls/tests/CheckToggles.h"
#include "dialogs/show/DlgChangeMovieSize.h"
#include "dialogs/show/PageControlProperties.h"
#include "dialogs/show/PageFrameAndMatteProperties.h"
#include "dialogs/show/PageIndexProperties.h"
#include "dialogs/show/PagePreloadProperties.h"
#include "dialogs/show/PageShowProperties.h"
#include "dialogs/show/PageSoundProperties.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "document/ShowProperties.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// A page over its own show, shown; its dependents are the controls `ids`, and for pages with
// lengths the unit their first length edit (`unitsEdit`) shows.
template <class Page>
struct PageOver {
    // The order of the members matters: the page is declared last and so destroyed first, while
    // the show and the renderer it was given pointers to still exist.
    ShowProperties show;
    ShowPreviewRenderer renderer{&show};
    std::unique_ptr<Page> page;
};

// Returns a recipe for a window, not a window, so each call of the result builds a new page over a
// new show. The lambda copies `make`, `ids` and `start`, since it runs after this function has
// returned.
template <class Page, class Make>
std::function<ToggleWindow()> OpenPage(Make make, std::vector<int> ids, int unitsEdit = 0,
                                       std::function<void(ShowProperties&)> start = {}) {
    return [=] {
        // The memory outlives a single page, so a unit chosen in one window would otherwise be the
        // starting unit of the next one.
        showsheet::SheetMemory() = {};
        auto rig = std::make_shared<PageOver<Page>>();
        // The starting state goes in before the page is made and initialized, so that the page
        // loads it like any stored show.
        if (start) start(rig->show);
        rig->page = make(rig->show, rig->renderer);
        rig->page->show();
        rig->page->EnsureInitialized();
        Page* page = rig->page.get();
        // The rig is handed over with the raw page pointer because it owns the page; the lambda
        // holds just the pointer and may run only while the rig lives.
        return ToggleWindow{rig, page, [page, ids, unitsEdit] {
                                std::string seen;
                                // The state is one string, the enabled states in the order of
                                // `ids` and then the unit number, so two windows can be compared
                                // as plain text.
                                for (int id : ids) seen += EnabledStates(page, {id});
                                // Zero means that the page has no length edit to read.
                                if (unitsEdit)
                                    seen += std::to_string(
                                        qobject_cast<CUnitsEdit*>(GetDlgItem(page, unitsEdit))->GetUnits());
                                return seen;
                            }};
    };
}

TEST(ShowSheetChecks, DependentsFollowAToggleAsAClick) {
    // Answers a message box with OK at once, so that no page can stop the test waiting for a user.
    const MessageBoxHandler previous = SetMessageBoxHandler([](const std::wstring&, UINT) { return IDOK; });

    using Preload = CPagePreloadProperties;
    // The recipe is a value here; the calls further down build theirs in place.
    auto preload = OpenPage<Preload>(
        [](ShowProperties& show, ShowPreviewRenderer&) { return std::make_unique<Preload>(&show.preload); },
        {Preload::kShowFirstSlideId, Preload::kFixedId, Preload::kPercentageId, Preload::kStyleId,
         Preload::kOptionsId});
    ExpectTogglesActAsAClick("Preload the slide show", Preload::kPreloadId, preload);
    // The Adaptive radio is tried on a show that already preloads, a state the default show is not
    // relied on to have.
    auto preloading = [](ShowProperties& show) { show.preload.preload = true; };
    ExpectTogglesActAsAClick(
        "Preload: Adaptive", Preload::kAdaptiveId,
        OpenPage<Preload>([](ShowProperties& show,
                             ShowPreviewRenderer&) { return std::make_unique<Preload>(&show.preload); },
                          {Preload::kPercentageId}, 0, preloading));

    using Sound = CPageSoundProperties;
    // Shared by both sound cases, which differ in the control toggled and in the starting state.
    auto makeSound = [](ShowProperties& show, ShowPreviewRenderer&) {
        return std::make_unique<Sound>(&show.soundTrack);
    };
    const std::vector<int> soundIds = {Sound::kPlayId, Sound::kSynchronizeId, Sound::kLoopId,
                                       Sound::kFadeSpinId};
    ExpectTogglesActAsAClick("Sound: Include", Sound::kIncludeId, OpenPage<Sound>(makeSound, soundIds));
    // Starts with the sound track included, so the toggle of Synchronize is the one change under
    // test.
    ExpectTogglesActAsAClick("Sound: Synchronize", Sound::kSynchronizeId,
                             OpenPage<Sound>(makeSound, soundIds, 0,
                                             [](ShowProperties& show) { show.soundTrack.include = true; }));

    using ShowPage = CPageShowProperties;
    auto makeShowPage = [](ShowProperties& show, ShowPreviewRenderer& renderer) {
        return std::make_unique<ShowPage>(&show.movie, &renderer);
    };
    ExpectTogglesActAsAClick("Show: Loop", ShowPage::kLoopId,
                             OpenPage<ShowPage>(makeShowPage, {ShowPage::kLoopToId}));
    // With no ids, the compared string is the unit number of the width edit alone: "1" once inches
    // are chosen.
    ExpectTogglesActAsAClick("Show: Inches", ShowPage::kInchesId,
                             OpenPage<ShowPage>(makeShowPage, {}, ShowPage::kWidthId));

    using Frame = CPageFrameAndMatteProperties;
    // Same as for inches on the Show page, read from the frame width edit: "2" stands for
    // centimeters.
    ExpectTogglesActAsAClick("Frame and Matte: Centimeters", Frame::kCentimetresId,
                             OpenPage<Frame>(
                                 [](ShowProperties& show, ShowPreviewRenderer& renderer) {
                                     return std::make_unique<Frame>(&show, &renderer);
                                 },
                                 {}, Frame::kFrameWidthId));

    using Controls = CPageControlProperties;
    ExpectTogglesActAsAClick(
        "Controls: Show", Controls::kShownId,
        OpenPage<Controls>(
            [](ShowProperties& show, ShowPreviewRenderer& renderer) {
                return std::make_unique<Controls>(&show.controlBar, &renderer);
            },
            {Controls::kPositionId, Controls::kStyleId, Controls::kMuteId, Controls::kSizeId}));

    using Index = CPageIndexProperties;
    ExpectTogglesActAsAClick("Index: Include", Index::kIncludeId,
                             OpenPage<Index>(
                                 [](ShowProperties& show, ShowPreviewRenderer& renderer) {
                                     // The index page edits a record nested in the frame and matte
                                     // settings, not one directly under the show.
                                     return std::make_unique<Index>(&show.frameAndMatte.indexSettings,
                                                                    &renderer);
                                 },
                                 {Index::kPositionId, Index::kRowsId, Index::kTrackId, Index::kShowModeId}));

    using Size = CDlgChangeMovieSize;
    // The dialog needs no show or renderer, so it does without OpenPage: the shared pointer to the
    // dialog is itself the owner, and the memory must be cleared here by hand.
    ExpectTogglesActAsAClick("Change Movie Size: Inches", Size::kInchesId, [] {
        showsheet::SheetMemory() = {};
        auto dialog = std::make_shared<Size>();
        dialog->EnsureInitialized();
        return ToggleWindow{
            dialog, dialog.get(), [d = dialog.get()] {
                return std::to_string(qobject_cast<CUnitsEdit*>(GetDlgItem(d, Size::kWidthId))->GetUnits());
            }};
    });

    // The toggles above leave their unit in the shared memory; clearing it lets later tests start
    // from the defaults.
    showsheet::SheetMemory() = {};
    SetMessageBoxHandler(previous);
}

}  // namespace
