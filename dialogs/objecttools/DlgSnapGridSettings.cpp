/*
 * Lets the user edit the snap grid's two spacings, colour and transparency, and hands the values
 * back once they have been accepted. The constructor only builds the controls and keeps the
 * starting values in the members. The data exchange later copies those members to the controls,
 * and on saving reads the controls into locals first and the members last. The spin buttons change
 * the text of their edit, not the members, so a step counts only when the dialog saves.
 */
#include "dialogs/objecttools/DlgSnapGridSettings.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/widgets/TransparencySlider.h"
#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/OfficeColorCustom.h"

// Expects 0 to 255. The opacity percentage is what gets truncated, so the transparency leans
// upwards: 254 gives 100 - 99 = 1, and 1 gives 100 - 0 = 100.
int TransparencyFromOpacity(int opacity) {
    return 100 - opacity * 100 / 255;
}

// Not an exact inverse: opacity 128 shows as 50 %, and 50 * 255 / 100 gives 127 on the way back.
// The ends 0 and 255 survive the round trip.
int OpacityFromTransparency(int transparency) {
    return (100 - transparency) * 255 / 100;
}

CDlgSnapGridSettings::CDlgSnapGridSettings(int horizontalSpacing, int verticalSpacing, std::uint32_t argb,
                                           QWidget* parent)
    : CTipDialog(kTemplateId, parent, false),
      horizontal_(horizontalSpacing),
      vertical_(verticalSpacing),
      colour_(argb) {
    setWindowTitle(QStringLiteral("Snap Grid Settings"));
    auto* grid = new QGridLayout;
    auto spacingRow = [&](int row, int editId, int spinId, const wchar_t* text) {
        QLineEdit* edit = AddEdit(this, editId);
        auto* spin = new CSpinButton(this);
        SetControlId(spin, spinId);
        spin->SetBuddy(edit);
        // The edit's id is captured by value because this handler outlives the constructor, whose
        // locals the outer lambda holds by reference.
        connect(spin, &CSpinButton::deltaPos, this, [this, editId](int delta) { Step(editId, delta); });
        grid->addWidget(AddLabel(this, -1, text, edit), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
    };
    spacingRow(0, kHorizontalId, kHorizontalSpinId, L"&Horizontal Spacing:");
    spacingRow(1, kVerticalId, kVerticalSpinId, L"&Vertical Spacing:");

    auto* picker = new COfficeColorCustom(this);
    SetControlId(picker, kColourId);
    grid->addWidget(AddLabel(this, -1, L"&Color:", picker), 2, 0);
    grid->addWidget(picker, 2, 1, 1, 2);

    auto* slider = new TransparencySlider(this);
    SetControlId(slider, kTransparencyId);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    auto* value = AddLabel(this, kTransparencyValueId, L"0%");
    // Room for the widest text is reserved now, so the column keeps its width while the percentage
    // changes.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    slider->SetBuddy(value);
    grid->addWidget(AddLabel(this, -1, L"&Transparency:", slider), 3, 0);
    grid->addWidget(slider, 3, 1);
    grid->addWidget(value, 3, 2);

    Body()->addLayout(grid);
    AddOkCancelButtons();
}

void CDlgSnapGridSettings::Step(int editId, int delta) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(this, editId));
    std::int64_t value = 0;
    // Text where a number belongs is left as it is.
    if (!edit || !ParseInteger(edit->text().toStdWString(), value)) return;
    // The clamp applies to the sum, so a number typed outside the range is pulled in by one step:
    // 5 stepped by 1 becomes 10.
    edit->setText(QString::number(std::clamp<std::int64_t>(value + delta, kMinSpacing, kMaxSpacing)));
}

void CDlgSnapGridSettings::DoDataExchange(DataExchange& dx) {
    // A refused value ends the pass: nothing of it is kept, so Cancel afterwards leaves the
    // caller's values as they were.
    int horizontal = horizontal_;
    DDX_Text(dx, kHorizontalId, horizontal);
    DDV_MinMaxInt(dx, horizontal, kMinSpacing, kMaxSpacing);
    int vertical = vertical_;
    DDX_Text(dx, kVerticalId, vertical);
    DDV_MinMaxInt(dx, vertical, kMinSpacing, kMaxSpacing);

    // A COLORREF keeps red in its lowest byte while the member has red in bits 16 to 23, so the
    // channels are moved one by one.
    COLORREF rgb = RGB(BYTE(colour_ >> 16), BYTE(colour_ >> 8), BYTE(colour_));
    DDX_OfficeColor(dx, kColourId, rgb);
    int transparency = TransparencyFromOpacity(int(colour_ >> 24));
    DDX_Slider(dx, kTransparencyId, transparency);
    if (dx.Saving()) {
        horizontal_ = horizontal;
        vertical_ = vertical;
        // The slider's 0 to 100 gives at most 255, which fits the top byte after the shift by 24.
        const auto opacity = std::uint32_t(OpacityFromTransparency(transparency));
        colour_ = (opacity << 24) | (std::uint32_t(GetRValue(rgb)) << 16) |
                  (std::uint32_t(GetGValue(rgb)) << 8) | GetBValue(rgb);
    }
}
