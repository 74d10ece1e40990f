/*
 * Drives the colour picker as a user would, by keys, mouse and accessibility actions, and checks
 * its two colours: the committed one from GetColor and the one on show from GetShownColor. Most
 * tests set a colour, open the palette with a click, move between its cells, then pick or press
 * Escape, while signal spies count what was reported. Others check the dialog data exchange, where
 * the palette opens, and pixels of the drawn button and cells. Cells are addressed by their
 * position in the palette's layout, so an automatic cell at the front shifts every colour by one.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/VisualStyles.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/pickers/ColourPalettePopup.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "controls/pickers/PickerColours.h"
#include "controls/tests/ModalAction.h"

namespace {

// A COLORREF holds red in its lowest byte: 0x0000FF is pure red, and 0x663300 is red 0, green
// 0x33, blue 0x66.
constexpr COLORREF kRed = 0x0000FF, kLightOrange = 0x0099FF, kDarkTeal = 0x663300;

// A window holding one picker, shown, as a dialog holds it.
template <class Picker = COfficeColorPicker>
struct PickerWindow {
    QWidget window;
    // The window owns the picker and deletes it as its child. It is declared first because the
    // picker's constructor needs it already built.
    Picker* picker = new Picker(&window);

    explicit PickerWindow(const QPoint& at = QPoint(50, 50)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        SetControlId(picker, 1016);
        picker->setFixedSize(120, 24);
        window.move(at);
        window.show();
        // The tests map positions to the screen and send events to window handles, so the window
        // must really be up before they go on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        picker->setFocus();
    }

    ColourPalettePopup* Palette() const { return picker->Palette(); }

    // A key as the desktop delivers it: to the palette while it is open, else the picker.
    void Press(Qt::Key key) const {
        // Sent to the popup's window rather than to a widget, so that Qt passes the key on to
        // whichever cell has the focus.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup->windowHandle(), key);
        else
            QTest::keyClick(picker, key);
    }
};

}  // namespace

TEST(OfficeColorPicker, SetColorCommitsAndShows) {
    COfficeColorPicker picker;
    EXPECT_EQ(picker.GetColor(), kAutomaticColour);
    // The result tells whether the colour changed: true for the first red, false for the same red
    // again.
    EXPECT_TRUE(picker.SetColor(kRed));
    EXPECT_FALSE(picker.SetColor(kRed));
    EXPECT_EQ(picker.GetShownColor(), kRed);
    EXPECT_EQ(picker.accessibleDescription(), QStringLiteral("Red"));
    picker.SetColor(0x123456);
    EXPECT_EQ(picker.accessibleDescription(), QStringLiteral("Custom"));
}

// Loading gives the picker the low three bytes; saving puts the picker's colour under the high
// byte the variable already had. In the first case 0x80663300 loads as 0x663300, the picker is set
// to 0x0000FF, and 0x800000FF comes back.
TEST(OfficeColorPicker, ExchangeKeepsTheHighByteOnSave) {
    QWidget dialog;
    auto* picker = new COfficeColorPicker(&dialog);
    SetControlId(picker, 1016);
    struct Case {
        COLORREF value, pickerShows, loaded, saved;
    };
    const Case cases[] = {
        {0x80663300, kRed, 0x663300, 0x800000FF},
        {0xFF000000, kDarkTeal, 0x000000, 0xFF663300},  // no colour loads as black
        {0x00C0C0C0, 0x123456, 0xC0C0C0, 0x00123456},
    };
    for (const Case& c : cases) {
        // One variable goes through both exchanges, since the save takes the high byte from what
        // the load left in it.
        COLORREF value = c.value;
        DataExchange load(&dialog, false);
        DDX_OfficeColor(load, 1016, value);
        EXPECT_EQ(picker->GetColor(), c.loaded);
        picker->SetColor(c.pickerShows);
        DataExchange save(&dialog, true);
        DDX_OfficeColor(save, 1016, value);
        EXPECT_EQ(value, c.saved);
    }
}

TEST(OfficeColorPicker, KeyboardChoosesAColourAndReportsIt) {
    PickerWindow window;
    window.picker->SetColor(kRed);
    QSignalSpy changed(window.picker, &COfficeColorPicker::colorChanged);
    window.Press(Qt::Key_Up);  // swallowed
    EXPECT_FALSE(window.picker->IsPaletteOpen());
    // Down opens the palette, where Up did nothing, and the keyboard starts on the committed
    // colour.
    window.Press(Qt::Key_Down);
    ASSERT_TRUE(window.picker->IsPaletteOpen());
    ColourPalettePopup* palette = window.Palette();
    EXPECT_EQ(palette->CellName(palette->CurrentCell()), QStringLiteral("Red"));
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Red"));
    window.Press(Qt::Key_Up);  // row 3 to row 2: Dark Red
    // Red is at index 16, the start of its row; Up takes 8 off and Right adds one, which ends at
    // index 9, Orange.
    window.Press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Orange"));
    window.Press(Qt::Key_Return);
    EXPECT_FALSE(window.picker->IsPaletteOpen());
    EXPECT_EQ(window.picker->GetColor(), COLORREF(0x0066FF));
    // One report for the whole visit: moving over Dark Red on the way sent none.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<COLORREF>(), COLORREF(0x0066FF));
}

TEST(OfficeColorPicker, EscapeRestoresTheCommittedColourAfterPreview) {
    // The same keys with and without live preview: the colour on show may differ while the palette
    // is open, but the committed one must not.
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview);
        PickerWindow window;
        window.picker->SetLivePreview(preview);
        window.picker->SetColor(kRed);
        QSignalSpy changed(window.picker, &COfficeColorPicker::colorChanged);
        window.picker->click();
        ASSERT_TRUE(window.picker->IsPaletteOpen());
        // From index 16 to 17, Light Orange.
        window.Press(Qt::Key_Right);
        EXPECT_EQ(window.picker->GetShownColor(), preview ? kLightOrange : kRed);
        EXPECT_EQ(window.picker->GetColor(), kRed);
        window.Press(Qt::Key_Escape);
        EXPECT_FALSE(window.picker->IsPaletteOpen());
        EXPECT_EQ(window.picker->GetShownColor(), kRed);
        EXPECT_EQ(window.picker->GetColor(), kRed);
        // A preview that is taken back is not reported as a change.
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST(OfficeColorPicker, MouseHoverPreviewsAndReleaseChooses) {
    PickerWindow window;
    window.picker->SetLivePreview(true);
    // The caption is what gives the palette its automatic cell, under the same name.
    window.picker->setText(QStringLiteral("Automatic"));
    window.picker->SetAutomaticColor(kDarkTeal);
    window.picker->SetColor(kRed);
    QSignalSpy changed(window.picker, &COfficeColorPicker::colorChanged);
    window.picker->click();
    ColourPalettePopup* palette = window.Palette();
    QWindow* popup = palette->windowHandle();
    const QRect automatic = palette->Layout().cells.front().rect;
    ASSERT_EQ(palette->CellName(0), QStringLiteral("Automatic"));
    // White is colour 39; the automatic cell in front moves it to position 40.
    QTest::mouseMove(popup, palette->Layout().cells[1 + 39].rect.center());
    EXPECT_EQ(window.picker->GetShownColor(), COLORREF(0xFFFFFF));
    QTest::mouseMove(popup, automatic.center());
    EXPECT_EQ(window.picker->GetShownColor(), kAutomaticColour);  // the automatic cell previews no colour
    // A press and a release on the same cell; the palette closes and the choice is committed.
    QTest::mouseClick(popup, Qt::LeftButton, {}, automatic.center());
    EXPECT_FALSE(window.picker->IsPaletteOpen());
    EXPECT_EQ(window.picker->GetColor(), kDarkTeal);  // but commits the automatic colour
    // The two hovers before the click sent no report, so only the choice is counted.
    EXPECT_EQ(changed.count(), 1);
}

TEST(OfficeColorPicker, MenuItemKeepsTheColourAndSendsItsCommand) {
    PickerWindow window;
    window.picker->SetLivePreview(true);
    window.picker->AppendMenuItem(L"Fill Effects...", 32888);
    window.picker->SetColor(kRed);
    QSignalSpy changed(window.picker, &COfficeColorPicker::colorChanged);
    QSignalSpy command(window.picker, &COfficeColorPicker::menuCommand);
    window.picker->click();
    // There is no automatic cell here, so Red is at position 16 and 24 steps lead to 40, one past
    // White at 39.
    for (int i = 0; i < 24; ++i) window.Press(Qt::Key_Right);  // past White to the menu item
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Fill Effects..."));
    // The colours passed on the way were previewed; a menu item has none of its own, so the
    // committed red is on show again.
    EXPECT_EQ(window.picker->GetShownColor(), kRed);
    // Space picks the current cell as Return does.
    window.Press(Qt::Key_Space);
    EXPECT_EQ(window.picker->GetColor(), kRed);
    EXPECT_EQ(window.picker->GetShownColor(), kRed);
    EXPECT_EQ(changed.count(), 0);
    // The command carries the id given to AppendMenuItem, and no colour change goes with it.
    ASSERT_EQ(command.count(), 1);
    EXPECT_EQ(command[0][0].toInt(), 32888);
}

TEST(OfficeColorPicker, ClickingTheButtonWhileOpenOpensNoSecondPalette) {
    PickerWindow window;
    window.picker->click();
    ColourPalettePopup* palette = window.Palette();
    ASSERT_NE(palette, nullptr);
    window.picker->click();  // e.g. pressed through the accessibility bus
    // The same pointer and a single palette among the picker's children: the second click neither
    // replaced the palette nor added another.
    EXPECT_EQ(window.Palette(), palette);
    EXPECT_EQ(window.picker->findChildren<ColourPalettePopup*>().size(), 1);

    // A mouse click on the button closes the palette and does not open it again.
    // The press reaches the palette, which has the mouse; the release the button's window.
    const QPoint centre = window.picker->mapToGlobal(window.picker->rect().center());
    // The button's centre is converted to the palette's coordinates, because the event goes to the
    // palette's window although the point belongs to the button.
    QTest::mousePress(palette->windowHandle(), Qt::LeftButton, {}, palette->mapFromGlobal(centre));
    QTest::mouseRelease(window.window.windowHandle(), Qt::LeftButton, {},
                        window.window.mapFromGlobal(centre));
    // Lets events still in the queue run first, so that a palette opened again by one of them
    // would be noticed.
    QApplication::processEvents();
    EXPECT_FALSE(window.picker->IsPaletteOpen());
}

TEST(OfficeColorPicker, PaletteStaysOnTheScreenAndOpensAboveNearTheBottom) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The window starts 60 pixels above the end of the work area, while the grid alone is 5 x 18 =
    // 90 pixels high, so the palette cannot fit under the button.
    PickerWindow window(QPoint(work.left() + 10, work.bottom() - 60));
    window.picker->click();
    const QRect palette = window.Palette()->geometry();
    const QRect button(window.picker->mapToGlobal(QPoint(0, 0)), window.picker->size());
    // QRect's bottom is the last row inside the rectangle, so this means the palette touches the
    // button with neither gap nor overlap.
    EXPECT_EQ(palette.bottom(), button.top() - 1);
    EXPECT_EQ(palette.left(), button.left());
    EXPECT_TRUE(work.contains(palette));
}

TEST(OfficeColorPicker, PaletteCellsAreNamedAndPressableForScreenReaders) {
    PickerWindow<COfficeColorCustom> window;
    window.picker->SetColor(kDarkTeal);
    QSignalSpy changed(window.picker, &COfficeColorPicker::colorChanged);
    window.picker->click();
    QAccessibleInterface* palette = QAccessible::queryAccessibleInterface(window.Palette());
    ASSERT_NE(palette, nullptr);
    // The 40 colours and the More Colors item. Without a caption there is no automatic cell, so a
    // child's number is also its colour's index.
    ASSERT_EQ(palette->childCount(), 41);
    QAccessibleInterface* teal = palette->child(4);
    EXPECT_EQ(teal->text(QAccessible::Name), QStringLiteral("Dark Teal"));
    EXPECT_TRUE(teal->state().checked);  // the colour the button has
    EXPECT_TRUE(teal->state().focused);
    EXPECT_EQ(palette->child(40)->text(QAccessible::Name), QStringLiteral("More Colors..."));
    // The mouse's tool tip says the same.
    const QPoint overTeal = window.Palette()->Layout().cells[4].rect.center();
    // Sent straight to the palette, so the test needn't wait for the mouse to rest. The event
    // needs the point both in the palette and on the screen.
    QHelpEvent help(QEvent::ToolTip, overTeal, window.Palette()->mapToGlobal(overTeal));
    QApplication::sendEvent(window.Palette(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Dark Teal"));
    QAccessibleInterface* white = palette->child(39);
    EXPECT_EQ(white->text(QAccessible::Name), QStringLiteral("White"));
    EXPECT_FALSE(white->state().checked);
    white->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits for the palette to close, up to five seconds, instead of expecting it as soon as
    // doAction returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.picker->IsPaletteOpen(); }, 5000));
    EXPECT_EQ(window.picker->GetColor(), COLORREF(0xFFFFFF));
    EXPECT_EQ(changed.count(), 1);

    // The palette is a window named after its picker; a colour cell is a radio button whose
    // first action, toggle, picks it as a press does.
    window.picker->setAccessibleName(QStringLiteral("Bar Color"));
    window.picker->click();
    // The earlier interface was obtained before the palette closed, so it is asked for again from
    // the one now open.
    palette = QAccessible::queryAccessibleInterface(window.Palette());
    EXPECT_EQ(palette->role(), QAccessible::Window);
    EXPECT_EQ(palette->text(QAccessible::Name), QStringLiteral("Bar Color"));
    QAccessibleInterface* red = nullptr;
    // Red is found by its name, as a screen reader's user would find it, not by its position.
    for (int i = 0; i < palette->childCount(); ++i)
        if (palette->child(i)->text(QAccessible::Name) == QStringLiteral("Red")) red = palette->child(i);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->role(), QAccessible::RadioButton);
    EXPECT_EQ(palette->child(40)->role(), QAccessible::Button);
    // value(0) gives an empty string for an empty list, so a cell without actions fails the check
    // instead of reading past the end.
    ASSERT_EQ(red->actionInterface()->actionNames().value(0), QAccessibleActionInterface::toggleAction());
    red->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.picker->IsPaletteOpen(); }, 5000));
    EXPECT_EQ(window.picker->GetColor(), kRed);
    // The spy has run since the start: one report for White, one for Red.
    EXPECT_EQ(changed.count(), 2);
}

// The palette opens with the keyboard on a cell, the shown colour's when the palette has it
// (checked and selected for a screen reader, drawn as the selected cell), else the first
// colour, with nothing marked and nothing previewed.
TEST(OfficeColorPicker, ThePaletteOpensFocusedOnTheShownColour) {
    struct Case {
        COLORREF colour;
        const char* focused;
        const char* marked;  // "" for none
    };
    const Case cases[] = {
        {kDarkTeal, "Dark Teal", "Dark Teal"},
        {kAutomaticColour, "Automatic", "Automatic"},
        {0xA0F0A0, "Black", ""},  // not one of the 40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        PickerWindow window;
        window.picker->setText(QStringLiteral("Automatic"));
        // With live preview on, a palette that previewed its starting cell would show up in
        // GetShownColor; for the unlisted colour that would be Black.
        window.picker->SetLivePreview(true);
        window.picker->SetColor(c.colour);
        window.picker->click();
        ColourPalettePopup* palette = window.Palette();
        ASSERT_NE(palette, nullptr);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QString::fromLatin1(c.focused));
        EXPECT_EQ(palette->CellName(palette->CurrentCell()), QString::fromLatin1(c.focused));
        EXPECT_EQ(palette->CellName(palette->SelectedCell()), QString::fromLatin1(c.marked));
        EXPECT_EQ(window.picker->GetShownColor(), c.colour);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(palette);
        // The names of all the marked cells are gathered and joined, so a second marked cell would
        // spoil the comparison as surely as a wrong one.
        QStringList marked;
        for (int i = 0; i < node->childCount(); ++i) {
            const QAccessible::State state = node->child(i)->state();
            EXPECT_EQ(bool(state.checked), bool(state.selected)) << i;
            if (state.selected) marked << node->child(i)->text(QAccessible::Name);
            if (state.focused) {
                EXPECT_EQ(node->child(i)->text(QAccessible::Name), QString::fromLatin1(c.focused));
            }
        }
        EXPECT_EQ(marked.join(QString()), QString::fromLatin1(c.marked));
        // Drawn: the marked cell filled with the highlight, the focused one framed in it.
        const QImage shot = palette->grab().toImage();
        // Taken from the picker's palette at run time, so the check holds under any desktop
        // colours.
        const QColor highlight = SystemPickerColours(window.picker).highlight;
        const QRect cell = palette->Layout().cells[std::size_t(palette->CurrentCell())].rect;
        // One pixel in from the corner lies inside the frame but short of the swatch, which starts
        // 3 pixels in, so it shows the cell's background: the full highlight when marked, the
        // hover tint when only focused.
        EXPECT_EQ(QColor(shot.pixel(cell.topLeft() + QPoint(1, 1))),
                  *c.marked ? highlight : HoverTint(SystemPickerColours(window.picker).menu, highlight));
        EXPECT_EQ(QColor(shot.pixel(cell.topLeft())), highlight);
        window.Press(Qt::Key_Escape);
        // Escape leaves even a colour outside the palette as it was.
        EXPECT_EQ(window.picker->GetColor(), c.colour);
    }
}

TEST(OfficeColorPicker, MoreColorsCancelRestoresAndOkCommits) {
    PickerWindow<COfficeColorCustom> window;
    window.picker->SetLivePreview(true);
    window.picker->SetColor(kRed);
    QSignalSpy changed(window.picker, &COfficeColorPicker::colorChanged);
    ASSERT_EQ(window.picker->MenuItems().front().text, L"More Colors...");
    struct Case {
        bool accept;
        COLORREF expected;
        int reports;
    };
    // Cancel comes first so that the second round still starts from red. The spy is outside the
    // loop and its counts add up: 0 after Cancel, 1 after OK.
    for (const Case& c : {Case{false, kRed, 0}, Case{true, RGB(1, 2, 3), 1}}) {
        SCOPED_TRACE(c.accept);
        COLORREF dialogStartedWith = 0;
        // Has to be in place before Return opens the dialog, since the checks after that key
        // expect the dialog to have been answered.
        ModalAction answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
            ASSERT_NE(dialog, nullptr);
            dialogStartedWith = FromQColor(dialog->currentColor());
            dialog->setCurrentColor(QColor(1, 2, 3));
            // A custom colour is set in both rounds, and the picker must have it afterwards even
            // when the dialog was cancelled.
            QColorDialog::setCustomColor(0, QColor(9, 8, 7));
            c.accept ? dialog->accept() : dialog->reject();
        });
        window.picker->click();
        window.Press(Qt::Key_Right);  // previews Light Orange on the way
        ColourPalettePopup* palette = window.Palette();
        // Left from position 17 reaches Black after 17 steps and wraps to the item at 40 with the
        // next, 18 in all; the limit of 50 ends the loop if the item is never found.
        for (int i = 0;
             i < 50 && palette->CellName(palette->CurrentCell()) != QStringLiteral("More Colors..."); ++i)
            window.Press(Qt::Key_Left);
        window.Press(Qt::Key_Return);
        // The dialog starts with the committed red, not with the Light Orange previewed on the
        // way.
        EXPECT_EQ(dialogStartedWith, kRed);
        EXPECT_EQ(window.picker->GetColor(), c.expected);
        EXPECT_EQ(window.picker->GetShownColor(), c.expected);
        EXPECT_EQ(changed.count(), c.reports);
        EXPECT_EQ(window.picker->CustomColours()[0], RGB(9, 8, 7));
    }
}

TEST(OfficeColorPicker, ButtonShowsItsSwatchInEveryLook) {
    struct Case {
        bool themed, dropDown, showName;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, true}, Case{false, true, false},
                          Case{true, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.themed << c.dropDown << c.showName);
        // The theme table is shared by the whole program: loading it turns the themed look on, and
        // a fresh one turns it off.
        if (c.themed)
            theUxTheme.Load();
        else
            theUxTheme = UxThemeApi();
        ASSERT_EQ(IsThemed(), c.themed);
        COfficeColorPicker picker;
        picker.resize(120, 24);
        picker.SetDropDownLook(c.dropDown);
        picker.SetShowName(c.showName);
        picker.SetColor(kDarkTeal);
        // grab() draws the picker into an image without the widget being shown.
        const QImage image = picker.grab().toImage();
        // Inside the swatch, near the left; with the name beside it, not at the right.
        EXPECT_EQ(image.pixelColor(12, 12), ToQColor(kDarkTeal));
        // With the name on show the swatch ends before x = 80; without it the swatch reaches that
        // far, so the pixel has the colour exactly when the name is hidden.
        EXPECT_EQ(image.pixelColor(80, 12) == ToQColor(kDarkTeal), !c.showName);
        // No colour: no swatch, the caption instead.
        picker.setText(QStringLiteral("Automatic"));
        picker.SetColor(kAutomaticColour);
        EXPECT_NE(picker.grab().toImage().pixelColor(12, 12), ToQColor(kDarkTeal));
    }
    // Leaves the themes unloaded for the tests that run after this one.
    theUxTheme = UxThemeApi();
}

TEST(OfficeColorPicker, PaletteHighlightsTheCurrentAndSelectedCells) {
    PickerWindow window;
    window.picker->SetColor(kRed);
    window.picker->click();
    ColourPalettePopup* palette = window.Palette();
    const PickerColours colours = SystemPickerColours(window.picker);
    const auto& cells = palette->Layout().cells;
    // Grabs anew at each call, so the checks after a key see the palette as it is then.
    auto image = [&] { return palette->grab().toImage(); };
    // Positions equal colour indices here, as no caption means no automatic cell.
    const QRect red = cells[16].rect, orange = cells[17].rect, black = cells[0].rect;
    // Swatches inside their cells; the selected colour's cell on the highlight.
    EXPECT_EQ(image().pixelColor(black.center()), QColor(0, 0, 0));
    EXPECT_EQ(image().pixelColor(red.center()), QColor(255, 0, 0));
    // Red is both the current and the selected cell at first, and the selected look wins over the
    // tint.
    EXPECT_EQ(image().pixelColor(red.topLeft() + QPoint(1, 1)), colours.highlight);
    EXPECT_EQ(image().pixelColor(black.topLeft() + QPoint(1, 1)), colours.menu);
    // Moving on: the current cell is outlined and tinted, the selected one stays highlighted.
    window.Press(Qt::Key_Right);
    EXPECT_EQ(image().pixelColor(orange.topLeft()), colours.highlight);
    EXPECT_EQ(image().pixelColor(orange.topLeft() + QPoint(1, 1)),
              HoverTint(colours.menu, colours.highlight));
    EXPECT_EQ(image().pixelColor(red.topLeft() + QPoint(1, 1)), colours.highlight);
    window.Press(Qt::Key_Escape);
}
