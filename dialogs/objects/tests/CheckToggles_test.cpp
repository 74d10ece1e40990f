// The object panels' check boxes and the effect options' radio buttons changed by a screen
// reader's toggle or the program's setChecked: the page hears of the change, and the
// dependents follow, as after a click.
#include <gtest/gtest.h>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "controls/ControlId.h"
#include "controls/tests/CheckToggles.h"
#include "dialogs/objects/EffectStyleDialogs.h"
#include "dialogs/objects/SubDlgTAGBackground.h"
#include "dialogs/objects/SubDlgTAGGroupProps.h"
#include "dialogs/objects/SubDlgTAGMovieProps.h"
#include "dialogs/objects/SubDlgTAGPictureProps.h"
#include "dialogs/objects/SubDlgTAGShapeProps.h"
#include "dialogs/objects/SubDlgTAGSlideNavProps.h"
#include "dialogs/objects/tests/PanelHost.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"

namespace {

// The panel of a new object of kind T (made ready by `prepare`), in its host; the control is
// found in the background panel when `inBackground`; what is observed is what the page is
// told.
template <class T>
std::function<ToggleWindow()> OpenPanel(bool inBackground = false, std::function<void(T&)> prepare = {}) {
    // Each call of the returned function builds a new object and panel, so nothing a toggle
    // changed carries over to the next window. The arguments are captured by value because the
    // function outlives this call.
    return [inBackground, prepare] {
        // The object is declared before the host and so destroyed after it; the panel holds a
        // plain pointer to the object.
        struct Rig {
            T object;
            std::unique_ptr<PanelHost> host;
        };
        auto rig = std::make_shared<Rig>();
        // Must run before the host exists, so that the panel's first load sees the prepared
        // object.
        if (prepare) prepare(rig->object);
        rig->host = std::make_unique<PanelHost>(&rig->object);
        PanelHost* host = rig->host.get();
        QWidget* root = host->panel;
        if (inBackground) root = host->panel->findChild<CSubDlgTAGBackground*>();
        // The window shares ownership of the rig, which keeps alive the host that the lambda
        // reaches through a plain pointer.
        return ToggleWindow{rig, root, [host] {
                                std::string sent;
                                // The shadow box's notification reads "0/13 ". Order and repeats
                                // stay visible in the string, so a toggle that reported twice
                                // would differ from a click that reported once.
                                for (const auto& [code, value] : host->sent)
                                    sent += std::to_string(code) + "/" + std::to_string(value) + " ";
                                return sent;
                            }};
    };
}

TEST(ObjectPanelChecks, ThePageHearsOfAToggleAsOfAClick) {
    ExpectTogglesActAsAClick("Shape: Lock shape", CSubDlgTAGShapeProps::kLockId, OpenPanel<TAGShape>());
    ExpectTogglesActAsAClick("Background: Shadow", CSubDlgTAGBackground::kShadowId,
                             OpenPanel<TAGShape>(true));
    ExpectTogglesActAsAClick("Picture: Keep shape", CSubDlgTAGPictureProps::kKeepShapeId,
                             OpenPanel<TAGPicture>());
    ExpectTogglesActAsAClick("Picture: Drop shadow", CSubDlgTAGPictureProps::kDropShadowId,
                             OpenPanel<TAGPicture>());
    ExpectTogglesActAsAClick("Movie: Keep shape", CSubDlgTAGMovieProps::kKeepShapeId,
                             OpenPanel<TAGSwfMovie>());
    ExpectTogglesActAsAClick("Group: Constrain", CSubDlgTAGGroupProps::kConstrainId, OpenPanel<TAGGroup>());
    // Unlike the other objects here, the group gets a member first, a slide button.
    ExpectTogglesActAsAClick("Group: Link", CSubDlgTAGGroupProps::kLinkId,
                             OpenPanel<TAGGroup>(false, [](TAGGroup& group) {
                                 group.AddMember(std::make_unique<TAGSlideNav>());
                             }));
    ExpectTogglesActAsAClick("Slide button: Constrain", CSubDlgTAGSlideNavProps::kConstrainId,
                             OpenPanel<TAGSlideNav>());
    ExpectTogglesActAsAClick("Slide button: Crop", CSubDlgTAGSlideNavProps::kCropId,
                             OpenPanel<TAGSlideNav>());
}

TEST(ObjectPanelChecks, SpeedOrTimeFollowsAToggleAsAClick) {
    for (const int mode : {EffectStyleDlgOptions::kTimeModeId, EffectStyleDlgOptions::kSpeedModeId})
        ExpectTogglesActAsAClick("Slide effect: mode " + std::to_string(mode), mode, [mode] {
            auto style = std::make_shared<TTAGGraphicEffect<EffectStyleSlide>>();
            // Starts in the opposite mode, so the button under test is off and a toggle changes
            // something: for kSpeedModeId, useTime begins true.
            style->Settings().useTime = mode == EffectStyleDlgOptions::kSpeedModeId;
            std::shared_ptr<EffectStyleDlgOptions> panel = CreateEffectOptionsDialog(*style);
            panel->EnsureInitialized();
            EffectStyleDlgOptions* root = panel.get();
            // The pair keeps style and panel alive together. Its second member goes first, so the
            // panel is destroyed before the style it was made from.
            return ToggleWindow{
                std::make_shared<std::pair<decltype(style), decltype(panel)>>(style, panel), root, [root] {
                    // No page listens here; what is compared is which of the two fields is
                    // enabled.
                    return EnabledStates(
                        root, {EffectStyleSlideRollDlg::kSpeedId, CSubDlgComboExactly::kPlaceholderId});
                }};
        });
}

}  // namespace
