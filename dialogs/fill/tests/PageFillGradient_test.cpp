/*
 * Checks the gradient fill page by driving its controls by id and reading back the FillProps it
 * edits in place. The tests also look at the four variant samples, which redraw when a change is
 * reported, and count the fillChanged signals. The exchange between a transparency slider and the
 * top byte of a colour is tested apart from the page, on a small host with a single slider. Pages
 * are built afresh for each use, so no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSlider>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/fields/BuddySlider.h"
#include "controls/pickers/OfficeColorPicker.h"
#include "controls/tests/CheckToggles.h"
#include "dialogs/fill/FillSampleWnd.h"
#include "dialogs/fill/PageFillGradient.h"

namespace {

using Page = CPageFillGradient;

// A host exchanging one colour's transparency with a slider.
struct SliderHost : QWidget, DataExchangeHost {
    DWORD colour = 0;
    QSlider* slider = new QSlider(this);
    SliderHost() {
        slider->setRange(0, 100);
        SetControlId(slider, 1068);
    }
    void DoDataExchange(DataExchange& dx) override { DDX_Transparency(dx, 1068, colour); }
    QWidget* ExchangeWidget() override { return this; }
};

// Owns the fill and the page that edits it. The page is given the fill's address, so fill must
// stay declared before page: it is then built first and destroyed last.
struct GradientPage {
    FillProps fill{0x00FFFF};
    Page page{&fill};
    explicit GradientPage(const FillProps& start = FillProps(0x00FFFF)) : fill(start) {
        page.EnsureInitialized();
    }
    // Gives null when the control is not a T, and the tests use the result unchecked, so the type
    // asked for must match the control.
    template <class T = QWidget>
    T* Item(int id) const {
        return qobject_cast<T*>(GetDlgItem(&page, id));
    }
};

}  // namespace

TEST(PageFillGradient, TransparencyPercentOverTheAlphaByte) {
    // The stored alpha is (100 - position) * 255 / 100, rounded to the nearest whole number:
    // position 1 gives 252.45 and stores 252, position 99 gives 2.55 and stores 3. The low 24 bits
    // must come through untouched.
    const struct {
        int position;
        DWORD alpha;
    } saves[] = {{0, 255}, {100, 0}, {50, 128}, {1, 252}, {99, 3}};
    SliderHost host;
    for (const auto& c : saves) {
        host.colour = 0x123456;
        host.slider->setValue(c.position);
        ASSERT_TRUE(host.UpdateData(true));
        EXPECT_EQ(host.colour, (c.alpha << 24) | 0x123456) << c.position;
    }
    // Loading rounds too: alpha 128 is 49.8 percent transparent and shows as 50, while 254 and 1
    // round to the ends, 0 and 100.
    const struct {
        DWORD alpha;
        int position;
    } loads[] = {{255, 0}, {128, 50}, {0, 100}, {254, 0}, {1, 100}};
    for (const auto& c : loads) {
        host.colour = c.alpha << 24;
        host.UpdateData(false);
        EXPECT_EQ(host.slider->value(), c.position) << c.alpha;
    }
    // What a save stores loads back to the same position: opening and pressing OK keeps it.
    for (int position = 0; position <= 100; ++position) {
        // One percent spans 2.55 alpha steps and rounding moves alpha by at most half a step,
        // about 0.2 percent, so the load can round back to where it started.
        host.slider->setValue(position);
        host.UpdateData(true);
        // The slider clamps -1 to 0, which moves it off the saved position, so that a load that
        // did nothing would be noticed at every position but 0.
        host.slider->setValue(-1);
        host.UpdateData(false);
        EXPECT_EQ(host.slider->value(), position);
    }
}

TEST(PageFillGradient, OnlyTwoColourGradientsOfFourStylesAreOffered) {
    GradientPage p;
    // The choice of two colours is fixed: its button is checked yet disabled, so it cannot be
    // changed.
    for (int id : {Page::kOneColourId, Page::kTwoColoursId, Page::kFirstStyleId + 4, Page::kFirstStyleId + 5})
        EXPECT_FALSE(p.Item(id)->isEnabled()) << id;
    EXPECT_TRUE(p.Item<QAbstractButton>(Page::kTwoColoursId)->isChecked());
    for (int id = Page::kFirstStyleId; id < Page::kFirstStyleId + 4; ++id)
        EXPECT_TRUE(p.Item(id)->isEnabled());
    EXPECT_EQ(p.Item(Page::kFromValueId)->property("text").toString(), QStringLiteral("0%"));
}

TEST(PageFillGradient, ChangesMakeAGradientAndRedrawTheVariants) {
    GradientPage p;
    int reports = 0;
    QObject::connect(&p.page, &Page::fillChanged, [&] { ++reports; });
    p.Item<QAbstractButton>(Page::kFirstStyleId + FillGradient::kDiagonalDown)->click();
    EXPECT_EQ(p.fill.type, FillProps::kGradient);
    EXPECT_EQ(p.fill.gradient.kind, FillGradient::kDiagonalDown);
    // Each sample takes the new style but keeps its own variant number, 0 to 3.
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(p.page.VariantSample(v)->ShownFill().gradient.kind, FillGradient::kDiagonalDown);
        EXPECT_EQ(p.page.VariantSample(v)->ShownFill().gradient.variant, DWORD(v));
    }

    // A colour keeps its transparency; a slider keeps the colour.
    p.Item<QSlider>(Page::kToTransparencyId)->setValue(100);
    EXPECT_EQ(p.fill.gradient.colour2, 0x00FFFFFFu);
    // SetColor alone sends no report, so the fill gets the colour only through the explicit save,
    // and the samples keep the old one.
    p.Item<COfficeColorPicker>(Page::kToColourId)->SetColor(0x0000FF);
    ASSERT_TRUE(p.page.UpdateData(true));
    EXPECT_EQ(p.fill.gradient.colour2, 0x000000FFu);
    EXPECT_EQ(p.page.VariantSample(0)->ShownFill().gradient.colour2, 0x00FFFFFFu);  // until reported

    p.Item<QAbstractButton>(Page::kFirstVariantId + 2)->click();
    EXPECT_EQ(p.fill.gradient.variant, FillGradient::kOneTwoOne);
    // The style click, the slider move and the variant click make three; the picker's SetColor and
    // the save add none.
    EXPECT_EQ(reports, 3);
}

// A screen reader's toggle and setChecked choose a style as a click does.
TEST(PageFillGradient, AStyleChosenWithoutAClickIsReportedAsAClick) {
    // The counter is shared because the lambdas outlive this factory call. The state lambda holds
    // only a raw page pointer, valid while the ToggleWindow's first member owns the page.
    ExpectTogglesActAsAClick("diagonal down", Page::kFirstStyleId + FillGradient::kDiagonalDown, [] {
        auto p = std::make_shared<GradientPage>();
        auto reports = std::make_shared<int>(0);
        QObject::connect(&p->page, &Page::fillChanged, [reports] { ++*reports; });
        return ToggleWindow{p, &p->page, [p = p.get(), reports] {
                                return std::to_string(*reports) + " " + std::to_string(int(p->fill.type)) +
                                       " " +
                                       std::to_string(p->page.VariantSample(0)->ShownFill().gradient.kind);
                            }};
    });
}

TEST(PageFillGradient, LoadingTheControlsChangesNothing) {
    FillProps texture;
    texture.type = FillProps::kTexture;
    GradientPage p(texture);
    EXPECT_EQ(p.fill.type, FillProps::kTexture);
    // Filling the controls from code must not come back as an edit, which would turn the texture
    // into a gradient.
    p.page.UpdateData(false);
    EXPECT_EQ(p.fill.type, FillProps::kTexture);
}
