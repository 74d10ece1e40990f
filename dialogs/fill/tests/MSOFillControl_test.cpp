#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/widgets/PictureFilter.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/filedialog/FileFilters.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "dialogs/fill/MSOFillControl.h"
#include "controls/tests/ModalAction.h"
#include "support/PathName.h"

namespace {

constexpr int kControlId = 1045;

struct FillWindow {
    QWidget window;
    // The window is the parent and deletes the control, so the struct needs no destructor.
    CMSOFillControl* control = new CMSOFillControl(true, &window);

    FillWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        SetControlId(control, kControlId);
        control->setFixedSize(120, 24);
        control->SetShowName(false);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QImage Grab() const { return control->grab().toImage(); }

    // The inside of the swatch: where a solid green fill paints.
    QRect SwatchInside() {
        // This replaces the control's fill, so a test calls it before setting the fill it is
        // about.
        control->SetFill(FillProps(0x00FF00));
        const QImage image = Grab();
        // Starts empty and grows to the smallest rectangle around all pure green pixels; it stays
        // empty if there are none.
        QRect inside;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(0, 255, 0)) inside |= QRect(x, y, 1, 1);
        return inside;
    }

    // Picks a menu item in the palette with the keyboard.
    void ChooseMenuItem(const QString& text) {
        control->click();
        ColourPalettePopup* palette = control->Palette();
        // The palette is a window of its own, so the keys go there and not to the button's window.
        QWindow* popup = palette->windowHandle();
        // Left is pressed until the current cell bears the wanted name. The limit of 50 ends the
        // walk if no cell does, and the checks in the test then fail instead of hanging.
        for (int i = 0; i < 50 && palette->CellName(palette->CurrentCell()) != text; ++i)
            QTest::keyClick(popup, Qt::Key_Left);
        QTest::keyClick(popup, Qt::Key_Return);
    }
};

bool IsCheckerGrey(QRgb pixel) {
    return pixel == qRgb(227, 227, 227);
}

}  // namespace

TEST(MSOFillControl, MenuHoldsItsItemsInOrder) {
    CMSOFillControl withPicture(true), without(false);
    ASSERT_EQ(withPicture.MenuItems().size(), 3u);
    EXPECT_EQ(withPicture.MenuItems()[0].text, L"More Colors...");
    EXPECT_EQ(withPicture.MenuItems()[1].text, L"Fill Effects...");
    EXPECT_EQ(withPicture.MenuItems()[1].commandId, 32888);
    EXPECT_EQ(withPicture.MenuItems()[2].text, L"Picture...");
    EXPECT_EQ(withPicture.MenuItems()[2].commandId, 32946);
    // Without the picture item only "More Colors..." and "Fill Effects..." remain, so position 2
    // does not exist.
    EXPECT_EQ(without.MenuItems().size(), 2u);
}

TEST(MSOFillControl, DrawsOtherFillsOverTheCheckerboardInARoundedSwatch) {
    FillWindow window;
    const QRect inside = window.SwatchInside();
    ASSERT_GT(inside.width(), 20);
    // The solid colour is painted one pixel inside the swatch on every side, while other fills
    // cover the whole swatch.
    const QRect swatch = inside.adjusted(-1, -1, 1, 1);

    // Clear on the left, opaque red on the right.
    FillProps gradient;
    gradient.type = FillProps::kGradient;
    gradient.gradient.kind = FillGradient::kVertical;
    // Both ends are the same red and differ only in alpha, 0 against 255, so whatever is not red
    // comes from the checkerboard.
    gradient.gradient.colour1 = 0x000000FF;
    gradient.gradient.colour2 = 0xFF0000FF;
    window.control->SetFill(gradient);
    const QImage image = window.Grab();
    // Where it is clear the checkerboard shows, its squares starting at the swatch's corner.
    EXPECT_TRUE(IsCheckerGrey(image.pixel(swatch.left(), swatch.top() + 1)));
    // The squares are four pixels high: rows 0 to 3 are grey, 4 to 7 white, and row 8 is grey
    // again. Row 0 itself is left out, as its first pixel is the cut corner.
    EXPECT_TRUE(IsCheckerGrey(image.pixel(swatch.left(), swatch.top() + 3)));
    EXPECT_EQ(image.pixel(swatch.left(), swatch.top() + 4), qRgb(255, 255, 255));
    EXPECT_TRUE(IsCheckerGrey(image.pixel(swatch.left(), swatch.top() + 8)));
    const QColor right = image.pixelColor(swatch.right(), swatch.top() + 2);
    // Bounds instead of an exact colour, because the edge may still hold a trace of the
    // checkerboard.
    EXPECT_GT(right.red(), 240);
    EXPECT_LT(right.green(), 15);
    // The corners are cut.
    EXPECT_FALSE(IsCheckerGrey(image.pixel(swatch.topLeft())));
    // Below 200 rules out both colours of the checkerboard, whose green is 227 or 255.
    EXPECT_LT(image.pixelColor(swatch.bottomRight()).green(), 200);
    EXPECT_NE(image.pixelColor(swatch.topRight()), right);

    // A solid fill again is the picker's own swatch.
    window.control->SetFill(FillProps(0xFF0000));
    // The lowest byte of a fill's colour is red, so 0xFF0000 is blue.
    EXPECT_EQ(window.Grab().pixel(inside.center()), qRgb(0, 0, 255));
}

TEST(MSOFillControl, ExchangeKeepsTheTargetsScale) {
    FillWindow window;
    QWidget* dialog = &window.window;
    FillProps texture;
    texture.type = FillProps::kTexture;
    texture.texture.name = L"No Such Group";
    texture.scale = 2.0;
    DataExchange load(dialog, false);
    DDX_FillControl(load, kControlId, texture);
    // Grabbing paints the button, and DrawSwatch then writes its half scale into the control's own
    // fill.
    window.Grab();  // drawn at half size
    EXPECT_EQ(window.control->GetFill().scale, 0.5);

    FillProps saved(0x123456);
    saved.scale = 3.0;
    DataExchange save(dialog, true);
    DDX_FillControl(save, kControlId, saved);
    // The scales differ here, 3.0 against 2.0, and the fills still have to compare equal: the
    // comparison leaves the scale out, which is why the next line checks it separately.
    EXPECT_EQ(saved, texture);
    EXPECT_EQ(saved.scale, 3.0);

    // A solid fill sets the picker's colour; another fill leaves it.
    FillProps solid(0x663300);
    DataExchange loadSolid(dialog, false);
    DDX_FillControl(loadSolid, kControlId, solid);
    EXPECT_EQ(window.control->GetColor(), COLORREF(0x663300));
    DataExchange loadTexture(dialog, false);
    DDX_FillControl(loadTexture, kControlId, texture);
    // SetFill passes a colour to the picker only for a solid fill; for the texture it just
    // repaints, so the earlier colour remains.
    EXPECT_EQ(window.control->GetColor(), COLORREF(0x663300));
}

TEST(MSOFillControl, ColourChosenInThePaletteMakesASolidFill) {
    FillWindow window;
    FillProps gradient;
    gradient.type = FillProps::kGradient;
    window.control->SetFill(gradient);
    QSignalSpy changed(window.control, &CMSOFillControl::fillChanged);
    window.control->click();
    // With no solid colour the palette opens on its first cell, black.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Right);  // Brown
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Return);
    // Brown has red 0x99, green 0x33 and no blue, which reads 0x003399 with red in the lowest
    // byte.
    EXPECT_EQ(window.control->GetFill(), FillProps(0x003399));
    EXPECT_EQ(changed.count(), 1);
}

TEST(MSOFillControl, FillEffectsTakesTheSheetsFillOnlyOnOk) {
    FillWindow window;
    window.control->SetFill(FillProps(0x0000FF));
    QSignalSpy changed(window.control, &CMSOFillControl::fillChanged);
    FillProps gradient;
    gradient.type = FillProps::kGradient;
    gradient.gradient.kind = FillGradient::kDiagonalUp;
    // The number of reports is a running total, because the spy is not cleared between cases.
    struct Case {
        bool installed, ok;
        DWORD expectedType;
        int reports;
    };
    // No runner at all, then a cancelled sheet, then an accepted one. The accepted case has to
    // come last, as the runner expects the solid red fill each time.
    for (const Case& c : {Case{false, false, FillProps::kSolid, 0}, Case{true, false, FillProps::kSolid, 0},
                          Case{true, true, FillProps::kGradient, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.installed << c.ok);
        int runs = 0;
        if (c.installed)
            SetFillEffectsRunner([&](FillProps& fill, QWidget* owner) {
                ++runs;
                EXPECT_EQ(owner, window.control);
                // The button has been painted by now, so this holds only because OnMenuItem sets
                // the scale back to 1.
                EXPECT_EQ(fill.scale, 1.0);
                EXPECT_EQ(fill, FillProps(0x0000FF));
                // Both branches write to the fill they are given. The cancelled edit must not
                // reach the control, which works only because the runner gets a copy.
                if (c.ok)
                    fill = gradient;
                else
                    fill.type = FillProps::kNone;  // a sheet's edits, cancelled
                return c.ok;
            });
        window.ChooseMenuItem(QStringLiteral("Fill Effects..."));
        EXPECT_EQ(runs, c.installed ? 1 : 0);
        EXPECT_EQ(window.control->GetFill().type, c.expectedType);
        EXPECT_EQ(changed.count(), c.reports);
        // The runner holds references to locals of this round, runs among them, so it is removed
        // before they go out of scope.
        SetFillEffectsRunner({});
    }
    EXPECT_EQ(window.control->GetFill(), gradient);
}

TEST(MSOFillControl, PictureChosenInTheOpenPictureDialogFillsTheSwatch) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("blue.png"));
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(file));

    FillWindow window;
    // Measured first, since SwatchInside puts a green fill into the control.
    const QRect inside = window.SwatchInside();
    FillProps gone(0x0000FF);  // a solid fill that remembers a picture in a folder since removed
    gone.picture.path = L"\\no-such-folder-here\\photo.png";
    // The fill is solid, but its picture path is still what OnMenuItem offers the dialog as a
    // starting point. The folder does not exist, so the dialog is expected to open in the home
    // folder.
    window.control->SetFill(gone);
    QSignalSpy changed(window.control, &CMSOFillControl::fillChanged);
    QString title, filter, startFolder;
    {
        // Lives in a block of its own, so that it is gone before the second ModalAction is made.
        ModalAction answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            filter = dialog->selectedNameFilter();
            startFolder = dialog->directory().absolutePath();
            dialog->selectFile(file);
            // QFileDialog makes accept protected. It is public in QDialog, and as a virtual
            // function it still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        });
        window.ChooseMenuItem(QStringLiteral("Picture..."));
    }
    EXPECT_EQ(title, QStringLiteral("Open Picture"));
    EXPECT_EQ(filter, QStringLiteral("All Picture Files"));
    EXPECT_TRUE(NameFiltersFromPairs(PictureFilterPairs().c_str())
                    .front()
                    .startsWith(QStringLiteral("All Picture Files (*.jpg *.jpeg *.bmp")));
    EXPECT_EQ(startFolder, QDir::homePath());
    EXPECT_EQ(window.control->GetFill().type, FillProps::kPicture);
    EXPECT_EQ(window.control->GetFill().picture.path, FromNativePath(file.toStdString()));
    // The report comes as soon as the path is set, without waiting for the worker to read the
    // file.
    EXPECT_EQ(changed.count(), 1);
    // Read on a worker thread, then shown.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.Grab().pixel(inside.center()) == qRgb(0, 0, 255); }, 10000));

    // The next choice starts at the picture; cancelling changes nothing.
    ModalAction cancel([&](QWidget* modal) {
        startFolder = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        // Closing the dialog without accepting counts as cancel, so OnMenuItem returns before it
        // touches the fill.
        modal->close();
    });
    window.ChooseMenuItem(QStringLiteral("Picture..."));
    // The path now leads to an existing folder, so this time the dialog starts there and not in
    // the home folder.
    EXPECT_EQ(startFolder, QDir(folder.path()).absolutePath());
    EXPECT_EQ(window.control->GetFill().picture.path, FromNativePath(file.toStdString()));
    // Still the one report from the first choice.
    EXPECT_EQ(changed.count(), 1);
}
