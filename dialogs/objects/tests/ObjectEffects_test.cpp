/*
 * Tests the dialog that sets an object's "In" and "Out" effects, from its style lists to the
 * write-back into the object. Tests that need given effects fill dialog.in and dialog.out first
 * and then call EnsureInitialized, which loads the controls and makes the options panels. Start
 * times typed later reach the effects on UpdateData or accept, while picking a style changes them
 * at once.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/DanceEffectExchange.h"
#include "dialogs/objects/DlgObjectEffects.h"
#include "dialogs/objects/EffectStyleDialogs.h"
#include "dialogs/objects/ObjectEffectsDialog.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

void Choose(CDlgObjectEffects& dialog, CDlgObjectEffects::Which which, const QString& name) {
    QComboBox* list = dialog.StyleList(which);
    const int index = list->findText(name);
    // A fatal failure leaves only this helper, not the test that called it.
    ASSERT_GE(index, 0) << name.toStdString();
    list->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, so setCurrentIndex alone would not count as
    // one.
    emit list->activated(index);
}

}  // namespace

TEST(ObjectEffects, StyleListsOfTheTwoKinds) {
    DlgOverlayEffects overlay;
    DlgTextEffects text;
    overlay.EnsureInitialized();
    text.EnsureInitialized();
    EXPECT_EQ(Items(overlay.StyleList(CDlgObjectEffects::kIn)),
              (QStringList{"None", "Fade", "Slide", "Roll", "Zoom"}));
    EXPECT_EQ(Items(text.StyleList(CDlgObjectEffects::kOut)), (QStringList{"None", "Fade", "Slide", "Zoom"}));
    EXPECT_EQ(text.TemplateId(), 415);
}

TEST(ObjectEffects, OpensOnTheEffectsStylesWithTheirOptions) {
    DlgOverlayEffects dialog;
    dialog.in = TAGGraphic::Effect(1);  // Fade
    // Kept in milliseconds: the 2000 set here is read back below as 2.0 seconds.
    StyleSettings<EffectStyleFade>(dialog.in.Style())->duration = 2000;
    dialog.out = TAGGraphic::Effect(3);  // Roll
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.StyleList(CDlgObjectEffects::kIn)->currentText(), QStringLiteral("Fade"));
    EXPECT_EQ(dialog.StyleList(CDlgObjectEffects::kOut)->currentText(), QStringLiteral("Roll"));
    EXPECT_NE(qobject_cast<EffectStyleFadeDlg*>(dialog.OptionsPanel(CDlgObjectEffects::kIn)), nullptr);
    EXPECT_NE(qobject_cast<EffectStyleRollDlg*>(dialog.OptionsPanel(CDlgObjectEffects::kOut)), nullptr);
    // The panel is found under the id of its place, here the "In" side's.
    EXPECT_EQ(GetControlId(dialog.OptionsPanel(CDlgObjectEffects::kIn)), CDlgObjectEffects::kInOptionsId);
    auto* duration = qobject_cast<CSubDlgComboExactly*>(
        GetDlgItem(dialog.OptionsPanel(CDlgObjectEffects::kIn), CSubDlgComboExactly::kPlaceholderId));
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(duration->Value(), 2.0);
}

TEST(ObjectEffects, AStyleChosenAgainComesBackWithItsDefaults) {
    DlgOverlayEffects dialog;
    dialog.in = TAGGraphic::Effect(1);
    StyleSettings<EffectStyleFade>(dialog.in.Style())->duration = 2500;
    dialog.EnsureInitialized();
    Choose(dialog, CDlgObjectEffects::kIn, "Slide");
    // The choice has already replaced the style in dialog.in, with no UpdateData in between.
    EXPECT_EQ(dialog.in.GetName(), L"Slide");
    EXPECT_NE(qobject_cast<EffectStyleSlideDlg*>(dialog.OptionsPanel(CDlgObjectEffects::kIn)), nullptr);
    Choose(dialog, CDlgObjectEffects::kIn, "Fade");
    ASSERT_NE(qobject_cast<EffectStyleFadeDlg*>(dialog.OptionsPanel(CDlgObjectEffects::kIn)), nullptr);
    auto* duration = qobject_cast<CSubDlgComboExactly*>(
        GetDlgItem(dialog.OptionsPanel(CDlgObjectEffects::kIn), CSubDlgComboExactly::kPlaceholderId));
    // The 2500 set at the start is gone: the new Fade begins at 1000 ms, shown as 1.0.
    EXPECT_EQ(duration->Value(), 1.0);
    EXPECT_EQ(StyleSettings<EffectStyleFade>(dialog.in.Style())->duration, 1000u);
    // Only one panel sits in the "In" box.
    EXPECT_EQ(dialog.findChildren<EffectStyleDlgOptions*>().size(), 2);
}

TEST(ObjectEffects, StartTimesAreTypedInSecondsAndKeptInMilliseconds) {
    DlgTextEffects dialog;
    dialog.in.startTime = 500;
    dialog.out.startMode = 2;
    dialog.EnsureInitialized();
    auto* inStart = qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CDlgObjectEffects::kInStartId));
    EXPECT_EQ(inStart->text(), QStringLiteral("0.5"));
    EXPECT_EQ(qobject_cast<QComboBox*>(GetDlgItem(&dialog, CDlgObjectEffects::kOutModeId))->currentIndex(),
              2);
    inStart->setText(QStringLiteral("1.25"));
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.in.startTime, 1250u);
    EXPECT_EQ(dialog.out.startMode, 2u);

    // A time outside what the file holds, or no number, keeps the old value.
    const MessageBoxHandler previous = SetMessageBoxHandler([](const std::wstring&, UINT) { return IDOK; });
    // 5,000,000 seconds would be 5,000,000,000 ms, more than the 4,294,967,295 that 32 unsigned
    // bits hold.
    for (const char* typed : {"-1", "5000000", "soon"}) {
        inStart->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(dialog.UpdateData(true)) << typed;
        EXPECT_EQ(dialog.in.startTime, 1250u) << typed;
    }
    SetMessageBoxHandler(previous);
}

TEST(ObjectEffects, SlideOptionsEnableSpeedOrTimeAndSaveIntoTheStyle) {
    TTAGGraphicEffect<EffectStyleSlide> style;
    std::unique_ptr<EffectStyleDlgOptions> panel = CreateEffectOptionsDialog(style);
    panel->EnsureInitialized();
    QWidget* speed = GetDlgItem(panel.get(), EffectStyleSlideRollDlg::kSpeedId);
    QWidget* duration = GetDlgItem(panel.get(), CSubDlgComboExactly::kPlaceholderId);
    EXPECT_TRUE(speed->isEnabled());
    EXPECT_FALSE(duration->isEnabled());
    // kLeftId + 3 is the button that stores kDown, checked below.
    qobject_cast<QAbstractButton*>(GetDlgItem(panel.get(), EffectStyleSlideRollDlg::kLeftId + 3))->click();
    qobject_cast<QAbstractButton*>(GetDlgItem(panel.get(), EffectStyleDlgOptions::kTimeModeId))->click();
    // No UpdateData is called: the click itself saved into the style.
    EXPECT_TRUE(style.Settings().useTime);
    EXPECT_EQ(style.Settings().direction, DWORD(EffectStyleSlideRoll::kDown));
    EXPECT_FALSE(speed->isEnabled());
    EXPECT_TRUE(duration->isEnabled());
}

TEST(ObjectEffects, EachStyleGetsItsOptionsPanel) {
    const EffectStyleList& styles = GraphicEffectRegistry();
    // Indexed by position in the registry, so a style added there needs its template added here in
    // the same place.
    const int templates[] = {416, 439, 418, 419, 440};
    for (std::size_t i = 0; i < styles.Size(); ++i) {
        std::unique_ptr<PMDanceEffect> style = styles.CloneAt(i);
        EXPECT_EQ(CreateEffectOptionsDialog(*style)->TemplateId(), templates[i]) << i;
    }
    TTextEffect<EffectStyleZoom> zoom;
    // Set before the panel loads, to show that saving a changed fade box leaves the amount as it
    // was.
    zoom.Settings().amount = 40;
    std::unique_ptr<EffectStyleDlgOptions> panel = CreateEffectOptionsDialog(zoom);
    EXPECT_EQ(panel->TemplateId(), 440);
    panel->EnsureInitialized();
    qobject_cast<QAbstractButton*>(GetDlgItem(panel.get(), EffectStyleZoomDlg::kFadeId))->click();
    ASSERT_TRUE(panel->UpdateData(true));
    EXPECT_TRUE(zoom.Settings().fade);
    EXPECT_EQ(zoom.Settings().amount, 40u);
}

TEST(ObjectEffects, RunningOnAnObjectWritesBackOnlyAfterOk) {
    TAGShape shape;
    shape.entry = TAGGraphic::Effect(2);
    shape.entry.startTime = 3000;
    // Cancel runs first, so the shape still has no exit effect when the OK run begins.
    for (const bool ok : {false, true}) {
        // Queued before the call below, which blocks until the dialog closes; the timer fires
        // inside the dialog's own event loop and finds it among the top-level windows.
        QTimer::singleShot(0, [ok] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<DlgOverlayEffects*>(w)) {
                    // Only the effect is replaced here; its start time comes from the field, where
                    // accept reads "2" as 2000 ms.
                    dialog->out = TAGGraphic::Effect(4);  // as if Zoom had been chosen
                    qobject_cast<QLineEdit*>(GetDlgItem(dialog, CDlgObjectEffects::kOutStartId))
                        ->setText(QStringLiteral("2"));
                    ok ? dialog->accept() : dialog->reject();
                }
        });
        EXPECT_EQ(RunObjectEffectsDialog(shape, nullptr), ok);
        EXPECT_EQ(shape.entry.GetName(), L"Slide");
        // On OK the start time passes through its field as 3 seconds and must come back as 3000
        // ms.
        EXPECT_EQ(shape.entry.startTime, 3000u);
        EXPECT_EQ(shape.exit.GetName(), ok ? L"Zoom" : L"None");
        EXPECT_EQ(shape.exit.startTime, ok ? 2000u : 0u);
    }
}

TEST(ObjectEffects, EveryTabStopHasAName) {
    DlgOverlayEffects dialog;
    dialog.in = TAGGraphic::Effect(2);   // Slide
    dialog.out = TAGGraphic::Effect(4);  // Zoom
    dialog.EnsureInitialized();
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // The dialog is never shown, so isVisible would be false throughout; isVisibleTo asks
        // whether a control would show once the dialog does.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&dialog)) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // No accessible interface gives an empty name, which fails the check below.
        const QString name = face ? face->text(QAccessible::Name) : QString();
        EXPECT_FALSE(StripMnemonic(name).trimmed().isEmpty())
            << w->metaObject()->className() << " " << GetControlId(w);
    }
}
