/*
 * Builds the gradient page in code and keeps its controls and the sheet's working fill in step. A
 * moved slider, a new colour or another style runs OnChanged, which saves the controls into the
 * fill, redraws the four variants and emits fillChanged. A click on a variant writes straight to
 * the fill, since no exchange covers it. The fill belongs to the caller and has to outlive the
 * page.
 */
#include "dialogs/fill/PageFillGradient.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/BuddySlider.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "dialogs/fill/FillSampleWnd.h"

namespace {

using Page = CPageFillGradient;

constexpr const wchar_t* kStyles[] = {L"Horizontal",    L"Vertical",    L"Diagonal up",
                                      L"Diagonal down", L"From corner", L"From center"};
constexpr int kDrawnStyles = 4;   // the two last cannot be drawn: never offered
constexpr int kVariantSide = 48;  // pixels

CBuddySlider* TransparencySlider(QWidget* parent, int id, int valueId, QGridLayout* grid, int row,
                                 const wchar_t* label) {
    auto* slider = new CBuddySlider(parent);
    SetControlId(slider, id);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    auto* value = AddLabel(parent, valueId, L"0%");
    // Room for the widest text is reserved at once, so the slider does not change its width as the
    // value grows from 0% to 100%.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    slider->SetBuddy(value);
    grid->addWidget(AddLabel(parent, -1, label, slider), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
    return slider;
}

COfficeColorCustom* ColourPicker(QWidget* parent, int id, QGridLayout* grid, int row, const wchar_t* label) {
    auto* picker = new COfficeColorCustom(parent);
    SetControlId(picker, id);
    grid->addWidget(AddLabel(parent, -1, label, picker), row, 0);
    grid->addWidget(picker, row, 1);
    return picker;
}

}  // namespace

CPageFillGradient::CPageFillGradient(FillProps* fill) : CTipPage(kTemplateId, 0, L"Gradient"), fill_(fill) {
    auto* colours = AddGroup(this, -1, L"Colors");
    auto* count = new QButtonGroup(colours);
    auto* one = AddRadio(colours, kOneColourId, L"One color", count);
    auto* two = AddRadio(colours, kTwoColoursId, L"Two colors", count);
    auto* colourGrid = new QGridLayout;
    auto* from = ColourPicker(colours, kFromColourId, colourGrid, 0, L"From");
    auto* to = ColourPicker(colours, kToColourId, colourGrid, 1, L"To");
    auto* coloursLayout = new QVBoxLayout(colours);
    coloursLayout->addWidget(one);
    coloursLayout->addWidget(two);
    coloursLayout->addLayout(colourGrid);

    auto* transparency = AddGroup(this, -1, L"Transparency");
    auto* sliderGrid = new QGridLayout(transparency);
    auto* fromSlider =
        TransparencySlider(transparency, kFromTransparencyId, kFromValueId, sliderGrid, 0, L"From");
    auto* toSlider = TransparencySlider(transparency, kToTransparencyId, kToValueId, sliderGrid, 1, L"To");
    SetAccessibleText(fromSlider, QStringLiteral("From transparency"));
    SetAccessibleText(toSlider, QStringLiteral("To transparency"));

    auto* styles = AddGroup(this, -1, L"Shading styles");
    auto* styleGroup = new QButtonGroup(styles);
    auto* stylesLayout = new QVBoxLayout(styles);
    // The ids follow the order of kStyles, so the radio's place in the group can serve directly as
    // gradient.kind: the second one, kFirstStyleId + 1, is vertical.
    for (int i = 0; i < int(std::size(kStyles)); ++i) {
        auto* radio = AddRadio(styles, kFirstStyleId + i, kStyles[i], styleGroup);
        stylesLayout->addWidget(radio);
        OnCheckChanged(radio, this, [this] { OnChanged(); });
    }

    auto* variants = AddGroup(this, -1, L"Variants");
    auto* variantGrid = new QGridLayout(variants);
    for (int i = 0; i < 4; ++i) {
        variants_[i] = new FillSampleWnd(variants);
        SetControlId(variants_[i], kFirstVariantId + i);
        variants_[i]->setFixedSize(kVariantSide, kVariantSide);
        SetAccessibleText(variants_[i], QStringLiteral("Variant %1").arg(i + 1));
        variantGrid->addWidget(variants_[i], i / 2, i % 2);
        connect(variants_[i], &QAbstractButton::clicked, this, [this, i] { OnVariantClicked(i); });
    }

    auto* left = new QVBoxLayout;
    left->addWidget(colours);
    left->addWidget(transparency);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(styles);
    right->addWidget(variants);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    // These signals also fire when the program sets the controls; OnChanged sorts those cases out.
    for (COfficeColorCustom* picker : {from, to})
        connect(picker, &COfficeColorPicker::colorChanged, this, &Page::OnChanged);
    for (CBuddySlider* slider : {fromSlider, toSlider})
        connect(slider, &QSlider::valueChanged, this, &Page::OnChanged);
}

void CPageFillGradient::OnInitDialog() {
    CTipPage::OnInitDialog();
    // One gradient kind is made here: two colours, four shading styles.
    for (int id : {kOneColourId, kTwoColoursId, kFirstStyleId + 4, kFirstStyleId + 5})
        GetDlgItem(this, id)->setEnabled(false);
    qobject_cast<QAbstractButton*>(GetDlgItem(this, kTwoColoursId))->setChecked(true);
    ShowVariants();
    // Sent although the user changed nothing, so that a listener can show the fill the page starts
    // with.
    emit fillChanged();
}

void CPageFillGradient::DoDataExchange(DataExchange& dx) {
    // While loading, the first slider to move would otherwise make OnChanged save all the
    // controls, and those not yet loaded would overwrite the fill with their old values.
    loading_ = !dx.Saving();
    DDX_Transparency(dx, kFromTransparencyId, fill_->gradient.colour1);
    DDX_Transparency(dx, kToTransparencyId, fill_->gradient.colour2);
    DDX_OfficeColor(dx, kFromColourId, fill_->gradient.colour1);
    DDX_OfficeColor(dx, kToColourId, fill_->gradient.colour2);
    int style = int(fill_->gradient.kind);
    DDX_Radio(dx, kFirstStyleId, style);
    // Any value outside 0 to 3 keeps the stored kind. The test comes before the cast, as a
    // negative style would turn into a huge DWORD.
    if (dx.Saving() && style >= 0 && style < kDrawnStyles) fill_->gradient.kind = DWORD(style);
    loading_ = false;
}

void CPageFillGradient::OnChanged() {
    // Loading the controls moves the sliders: that is no change of the user's.
    if (!IsInitialized() || loading_) return;
    // When the exchange fails, the fill keeps its type and nothing is redrawn or reported.
    if (!UpdateData(true)) return;
    fill_->type = FillProps::kGradient;
    ShowVariants();
    emit fillChanged();
}

// The samples need no redraw here: each one shows its own variant number, whichever is chosen.
void CPageFillGradient::OnVariantClicked(int variant) {
    fill_->gradient.variant = DWORD(variant);
    fill_->type = FillProps::kGradient;
    emit fillChanged();
}

void CPageFillGradient::ShowVariants() {
    for (int i = 0; i < 4; ++i) {
        // Each sample gets a changed copy, so a solid or texture fill can preview its gradients
        // without becoming one. The type changes only in OnChanged and OnVariantClicked.
        FillProps sample = *fill_;
        sample.type = FillProps::kGradient;
        sample.gradient.variant = DWORD(i);
        variants_[i]->ShowFill(sample);
    }
}

void DDX_Transparency(DataExchange& dx, int id, DWORD& colour) {
    const DWORD alpha = colour >> 24;
    // Alpha 255 gives 128 / 255 = 0, alpha 128 gives 12828 / 255 = 50 and alpha 0 gives 25628 /
    // 255 = 100. The largest product, 25500, stays below 25628, so the unsigned subtraction cannot
    // wrap.
    int position = int((25628 - 100 * alpha) / 255);
    DDX_Slider(dx, id, position);
    // Position 50 gives 12800 / 100 = 128. Several alphas share a position, so 200 loads as 22 and
    // saves as 199. The slider's range of 0 to 100 keeps the result within a byte, and the mask
    // keeps the colour's other three bytes.
    if (dx.Saving()) colour = (colour & 0x00FFFFFFu) | (DWORD((25550 - 255 * position) / 100) << 24);
}
