/*
 * Checks how an installed player version becomes a plan (pass, warn or ask to install), first as a
 * table of plans, then through the real check and its dialog. A version packs the major number
 * into the high word and the revision into the low one, so plain integer comparison orders
 * versions. The dialog takes its version from a lambda, so the last test can install a player
 * between two polls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "controls/playpanel/FlashPlayerCheck.h"

namespace {

TEST(FlashPlayerCheckTest, PlanForEachVersion) {
    struct Case {
        unsigned version, minimum;
        bool noShow;
        FlashCheckPlan::Action action;
        const wchar_t* bodyStart;
    };
    // 0x6002E reads as 6.0 r46 (0x2E is 46), one revision short of the passing 0x6002F. The noShow
    // flag silences the upgrade warning but not the install request for version 0.
    const Case cases[] = {
        {0x6002F, kHalvexMinimumFlashVersion, false, FlashCheckPlan::Pass, L""},
        {0x6002E, kHalvexMinimumFlashVersion, false, FlashCheckPlan::WarnUpgrade,
         L"The installed version: 6.0 r46 has"},
        {0x6002E, kHalvexMinimumFlashVersion, true, FlashCheckPlan::Pass, L""},
        {0x70013, kTrevoltMinimumFlashVersion, false, FlashCheckPlan::WarnUpgrade,
         L"The installed version: 7.0 r19 has"},
        {0x70013, kTrevoltMinimumFlashVersion, true, FlashCheckPlan::Pass, L""},
        {0x80016, kTrevoltMinimumFlashVersion, false, FlashCheckPlan::Pass, L""},
        {0, kTrevoltMinimumFlashVersion, true, FlashCheckPlan::AskInstall, L"You must install"},
    };
    for (const auto& c : cases) {
        const FlashCheckPlan plan = PlanFlashPlayerCheck(c.version, c.minimum, c.noShow);
        EXPECT_EQ(plan.action, c.action) << std::hex << c.version;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(plan.body.rfind(c.bodyStart, 0), 0u) << std::hex << c.version;
    }
    EXPECT_EQ(PlanFlashPlayerCheck(0, kHalvexMinimumFlashVersion, false).headline,
              L"The Macromedia Flash Player is not installed!");
    EXPECT_EQ(PlanFlashPlayerCheck(0x50000, kHalvexMinimumFlashVersion, false).headline,
              L"You need to upgrade the Macromedia Flash Player!");
}

TEST(FlashPlayerCheckTest, OurPlayerPassesBothPrograms) {
    EXPECT_GE(GetFlashPlayerVersion(), kTrevoltMinimumFlashVersion);
    EXPECT_GE(GetFlashPlayerVersion(), kHalvexMinimumFlashVersion);
    EXPECT_TRUE(CheckFlashPlayer(kTrevoltMinimumFlashVersion));  // no dialog
    EXPECT_TRUE(CheckFlashPlayer(kHalvexMinimumFlashVersion));
}

TEST(FlashPlayerCheckTest, DialogClosesOnceThePlayerIsInstalled) {
    unsigned installed = 0;
    // Capturing by reference lets the next Poll see the new value of installed.
    CDlgCheckFlash dialog(kTrevoltMinimumFlashVersion, [&] { return installed; });
    dialog.Poll();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    installed = 0x80000;
    dialog.Poll();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
