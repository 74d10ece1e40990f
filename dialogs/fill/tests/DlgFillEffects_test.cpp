/*
 * Tests the "Fill Effects" sheet as a whole: which page it opens on, which kind of fill OK gives,
 * how its sample is placed and follows the sliders, and whether its tab stops have names. Most
 * tests build the sheet directly and read its fill or widgets; one goes through the fill button,
 * with the sheet installed as the runner and a ModalAction answering it while it is open.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "controls/tests/ModalAction.h"
#include "dialogs/fill/DlgFillEffects.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/fill/FillSampleWnd.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/fill/PageFillGradient.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

FillProps Texture(BYTE index) {
    FillProps fill;
    fill.type = FillProps::kTexture;
    fill.texture.index = index;
    fill.texture.name = L"Marble";
    return fill;
}

FillProps Gradient() {
    FillProps fill;
    fill.type = FillProps::kGradient;
    // The top byte is alpha and the lowest byte is red: opaque red to half transparent blue.
    fill.gradient.colour1 = 0xFF0000FF;
    fill.gradient.colour2 = 0x80FF0000;
    return fill;
}

}  // namespace

TEST(DlgFillEffects, OpensOnThePageOfTheFillsKind) {
    FillProps picture;
    picture.type = FillProps::kPicture;
    const struct {
        FillProps fill;
        // Only a texture opens the second page; solid and picture fills, which have no page of
        // their own, open the first.
        int page;
    } cases[] = {{FillProps(0x00FF00), 0}, {Gradient(), 0}, {Texture(3), 1}, {picture, 0}};
    for (const auto& c : cases) {
        CDlgFillEffects sheet(c.fill, nullptr);
        sheet.EnsureInitialized();
        EXPECT_EQ(sheet.GetActiveIndex(), c.page) << c.fill.type;
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Fill Effects"));
    }
}

TEST(DlgFillEffects, ThePageActiveAtOkDecidesTheKind) {
    const struct {
        FillProps fill;
        int page;
        DWORD type;
    } cases[] = {{FillProps(0x00FF00), 0, FillProps::kGradient},
                 {FillProps(0x00FF00), 1, FillProps::kTexture},
                 {Texture(7), 0, FillProps::kGradient}};
    for (const auto& c : cases) {
        CDlgFillEffects sheet(c.fill, nullptr);
        sheet.EnsureInitialized();
        // The page is changed by the program and no control is touched, so only the page active at
        // OK can account for the new type.
        ASSERT_TRUE(sheet.SetActivePage(c.page));
        sheet.accept();
        EXPECT_EQ(sheet.result(), IDOK);
        FillProps expected = c.fill;
        expected.type = c.type;
        // Nothing clicked: the stored colours, texture index and group stay.
        EXPECT_EQ(sheet.Fill(), expected);
    }
}

TEST(DlgFillEffects, TheFillButtonOpensItAndTakesTheResultOnlyOnOk) {
    SetFillEffectsRunner(RunFillEffectsSheet);
    CMSOFillControl button(false);
    button.SetFill(FillProps(0x0000FF));
    // Cancel goes first, while the button still holds its solid fill; after an OK the fill would
    // already be a gradient and a cancel could not be told from it.
    for (bool ok : {false, true}) {
        // Set up before OnMenuItem, which does not return until the sheet is closed.
        ModalAction answer([ok](QWidget* modal) {
            auto* sheet = qobject_cast<CDlgFillEffects*>(modal);
            ASSERT_NE(sheet, nullptr);
            qobject_cast<QAbstractButton*>(
                GetDlgItem(sheet->GradientPage(), CPageFillGradient::kFirstStyleId + 1))
                ->click();
            QTest::keyClick(sheet, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        button.OnMenuItem(1);
        EXPECT_EQ(answer.Count(), 1);
        EXPECT_EQ(button.GetFill().type, ok ? FillProps::kGradient : FillProps::kSolid);
    }
    // The clicked radio, kFirstStyleId + 1, stands for the second style.
    EXPECT_EQ(button.GetFill().gradient.kind, FillGradient::kVertical);
    SetFillEffectsRunner({});
}

TEST(DlgFillEffects, TheSampleSitsUnderTheButtonsAndShowsTheFill) {
    FillProps opaqueRed = Gradient();
    // With the same opaque red at both ends the centre is pure red whatever the style or variant.
    opaqueRed.gradient.colour2 = 0xFF0000FF;  // red to red
    CDlgFillEffects sheet(opaqueRed, nullptr);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_FALSE(sheet.ApplyButton()->isVisible());
    const QRect ok = sheet.OkButton()->geometry();
    const QRect cancel = GetDlgItem(&sheet, IDCANCEL)->geometry();
    const QRect pages = sheet.TabControl()->geometry();
    const QRect sample = sheet.Sample()->geometry();
    EXPECT_GT(ok.left(), pages.right());
    EXPECT_EQ(ok.top(), pages.top());
    EXPECT_GT(cancel.top(), ok.bottom());
    EXPECT_EQ(sample.width(), ok.width());
    EXPECT_EQ(sample.height(), sample.width());
    EXPECT_EQ(sample.bottom(), pages.bottom());

    const QImage shown = sheet.Sample()->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.rect().center()), qRgb(255, 0, 0));
    // Position 100 saves an alpha of (25550 - 25500) / 100 = 0. Both ends must be cleared, or the
    // centre would still hold some red.
    qobject_cast<QSlider*>(GetDlgItem(sheet.GradientPage(), CPageFillGradient::kFromTransparencyId))
        ->setValue(100);
    qobject_cast<QSlider*>(GetDlgItem(sheet.GradientPage(), CPageFillGradient::kToTransparencyId))
        ->setValue(100);
    const QImage clear = sheet.Sample()->grab().toImage();
    EXPECT_NE(clear.pixel(clear.rect().center()), qRgb(255, 0, 0));  // the checkerboard
}

TEST(DlgFillEffects, EveryTabStopOfBothPagesHasAName) {
    for (int page : {0, 1}) {
        CDlgFillEffects sheet(FillProps(0x00FF00), nullptr);
        sheet.EnsureInitialized();
        ASSERT_TRUE(sheet.SetActivePage(page));
        // A walk that found no tab stops would also find none unnamed, so a minimum is asked for
        // first.
        EXPECT_GE(TabStops(&sheet).size(), 4u);
        EXPECT_EQ(UnnamedTabStops(&sheet), std::vector<std::string>{}) << page;
    }
}
