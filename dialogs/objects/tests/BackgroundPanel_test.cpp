/*
 * Drives the background panel inside a shape's panel, with PanelHost recording each notification
 * as a pair of code and category. The panel tests change a control, then check both the shape's
 * stored value and the pairs sent, in order. The later ones test the drawn pictures directly: the
 * glyph preview and the bevel strip.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "app/widgets/TransparencySlider.h"
#include "content/TAGShapes.h"
#include "controls/fields/IconComboBox.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/objects/BackgroundPictures.h"
#include "dialogs/objects/ShapeChoice.h"
#include "dialogs/objects/SubDlgTAGBackground.h"
#include "dialogs/objects/SubDlgTAGShapeProps.h"
#include "dialogs/objects/tests/PanelHost.h"
#include "resources/tests/SymbolFontSuite.h"

using Sent = std::vector<std::pair<int, int>>;

namespace {
// Opaque pixels of a picture.
int Inked(const QImage& image) {
    // A pixel counts from alpha 129 up, so the faint edge pixels of smoothed drawing are left out.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}
}  // namespace

TEST(BackgroundPanel, EachControlSendsItsCategoryThroughTheOwner) {
    TAGShape shape;
    shape.background.fill = FillProps(0x00FF00);
    shape.background.fill.transparency = 40;
    shape.background.bevel = 7;
    PanelHost host(&shape);
    CSubDlgTAGBackground* background = static_cast<CSubDlgTAGShapeProps*>(host.panel)->BackgroundPanel();
    EXPECT_EQ(background->Transparency()->value(), 40);
    EXPECT_EQ(background->BevelList()->currentText(), QStringLiteral("Indent 2 pt."));
    EXPECT_EQ(background->BevelList()->count(), 11);
    EXPECT_EQ(background->FillButton()->GetFill().colour, 0x00FF00u);
    EXPECT_TRUE(host.sent.empty());  // loading reports nothing

    background->Transparency()->setValue(75);
    EXPECT_EQ(shape.background.fill.transparency, 75u);
    EXPECT_EQ(background->FillButton()->GetFill().transparency, 75u);  // written back
    background->ShadowCheck()->click();
    EXPECT_EQ(shape.background.shadow, !TAGShape().background.shadow);
    // The bevel is stored as the list index, which is why 7 above loads as the eighth entry.
    background->BevelList()->setCurrentIndex(3);
    EXPECT_EQ(shape.background.bevel, 3);
    background->FillButton()->SetFill(FillProps(0x0000FF));
    // The signal is emitted by hand to stand for a fill the user picked.
    emit background->FillButton()->fillChanged();
    EXPECT_EQ(shape.background.fill.colour, 0x0000FFu);
    EXPECT_EQ(shape.background.fill.transparency, 75u);  // the slider's
    // Pairs come in the order of the steps: transparency 12, shadow 13, bevel 14, fill 11. Writing
    // the slider's value back to the fill button adds no pair.
    EXPECT_EQ(host.sent, (Sent{{0, 12}, {0, 13}, {0, 14}, {0, 11}}));
}

TEST(BackgroundPanel, AChosenShapeIsStoredAndPreviewed) {
    TAGShape shape;
    shape.background.glyph = '3';
    PanelHost host(&shape);
    CSubDlgTAGBackground* background = static_cast<CSubDlgTAGShapeProps*>(host.panel)->BackgroundPanel();
    std::wstring offeredFont;
    std::uint16_t offered = 0;
    bool answer = false;
    // The chooser captures this test's locals by reference, so the previous one must be put back
    // before they go out of scope.
    const ShapeChooser previous =
        SetShapeChooser([&](QWidget*, QPoint, std::wstring& font, std::uint16_t& c) {
            offeredFont = font;
            offered = c;
            if (answer) c = '7';
            return answer;
        });
    qobject_cast<QAbstractButton*>(GetDlgItem(background, CSubDlgTAGBackground::kShapeButtonId))->click();
    EXPECT_EQ(offeredFont, std::wstring(kSymbolFontName));
    EXPECT_EQ(offered, '3');
    EXPECT_TRUE(host.sent.empty());  // cancelled
    answer = true;
    emit background->Preview()->clicked();
    SetShapeChooser(previous);
    EXPECT_EQ(shape.background.glyph, '7');
    // One pair for two openings: the cancelled one sent nothing.
    EXPECT_EQ(host.sent, (Sent{{0, 10}}));
}

TEST(BackgroundPictures, ShapePreviewIsTheGlyphInBlackAt24Pixels) {
    const QImage preview = MakeShapePreview(L"DejaVu Sans", 'W');
    EXPECT_EQ(preview.size(), QSize(24, 24));
    EXPECT_GT(Inked(preview), 20);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Only fully opaque pixels must be black; smoothed edge pixels are skipped.
            if (qAlpha(preview.pixel(x, y)) == 255) {
                EXPECT_EQ(qRed(preview.pixel(x, y)), 0);
            }
        }
    // A space has no outline: the preview stays clear.
    EXPECT_EQ(Inked(MakeShapePreview(L"DejaVu Sans", ' ')), 0);

    const QImage strip = MakeBevelStrip();
    // Eleven pictures of 16 pixels make 176 x 16. The samples below lie at x = 50, inside picture
    // 3, and x = 130, inside picture 8.
    EXPECT_EQ(strip.size(), QSize(16 * 11, 16));
    // Raised pictures are light at the top-left edge, indented ones dark.
    EXPECT_GT(qGray(strip.pixel(16 * 3 + 2, 2)), qGray(strip.pixel(16 * 8 + 2, 2)));
}

class ShapePreviewWithSymbolFont : public SymbolFontSuite {};

TEST_F(ShapePreviewWithSymbolFont, TheProgramsShapesShow) {
    // The first shapes of the program's own font: each a figure of its own.
    const QImage first = MakeShapePreview(kSymbolFontName, '2');
    const QImage second = MakeShapePreview(kSymbolFontName, '6');
    // More than 72 of the 576 pixels must be inked.
    EXPECT_GT(Inked(first), 24 * 24 / 8);
    EXPECT_GT(Inked(second), 24 * 24 / 8);
    EXPECT_NE(first, second);
}
