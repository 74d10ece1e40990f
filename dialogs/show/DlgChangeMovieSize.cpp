/*
 * Lets the user pick a movie size from a list or type one, together with flags for what is scaled
 * along. The controls exchange their values with `change`, `preset_` and the length unit in the
 * shared sheet memory through DoDataExchange. Each handler first saves the controls into those
 * fields, then acts on them and, where needed, loads them back. Going from Custom to a preset
 * locks the two edits, and going back to Custom unlocks them.
 */
#include "dialogs/show/DlgChangeMovieSize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/UnitsEdit.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "dialogs/show/UnitRadios.h"

// The square and portrait sizes are inches at 72 pixels per inch.
const std::array<MovieSizePreset, 13> kMovieSizePresets{{
    {L"Large Square (10 x 10)", 720, 720},
    {L"Medium Square (5 x 5)", 360, 360},
    {L"Small Square (3 x 3)", 216, 216},
    {L"Large Portrait (8 x 10)", 576, 720},
    {L"Medium Portrait (3 x 5)", 216, 360},
    {L"Small Portrait (2 x 3)", 144, 216},
    {L"UXGA (1600 x 1200)", 1600, 1200},
    {L"SXGA (1280 x 1024)", 1280, 1024},
    {L"XGA (1024 x 768)", 1024, 768},
    {L"SVGA (800 x 600)", 800, 600},
    {L"VGA (640 x 480)", 640, 480},
    {L"Small VGA (320 x 240)", 320, 240},
    {L"High Definition (1280 x 720)", 1280, 720},
}};

// Both sides must match exactly and in this order: 576 x 720 gives 4, while 720 x 576 gives 0. The
// result is one higher than the array index because the combo box begins with "Custom".
int MovieSizePresetIndex(int width, int height) {
    for (std::size_t i = 0; i < kMovieSizePresets.size(); ++i)
        if (kMovieSizePresets[i].width == width && kMovieSizePresets[i].height == height) return int(i) + 1;
    return 0;
}

CDlgChangeMovieSize::CDlgChangeMovieSize(QWidget* parent)
    : CTipDialog(kTemplateId, parent, true),
      presets_(AddCombo(this, kPresetId)),
      width_(new CUnitsEdit(this)),
      height_(new CUnitsEdit(this)) {
    setWindowTitle(QStringLiteral("Change Movie Size"));
    SetControlId(width_, kWidthId);
    SetControlId(height_, kHeightId);
    // Must stay the first item: index 0 means Custom throughout, and preset n is entry n - 1 of
    // the table.
    presets_->addItem(QStringLiteral("Custom"));
    for (const MovieSizePreset& preset : kMovieSizePresets)
        presets_->addItem(QString::fromWCharArray(preset.name));

    auto* size = new QGridLayout;
    size->addWidget(AddLabel(this, -1, L"&Size:", presets_), 0, 0);
    size->addWidget(presets_, 0, 1);
    size->addWidget(AddLabel(this, -1, L"&Width:", width_), 1, 0);
    size->addWidget(width_, 1, 1);
    size->addWidget(AddLabel(this, -1, L"&Height:", height_), 2, 0);
    size->addWidget(height_, 2, 1);
    Body()->addLayout(size);
    Body()->addWidget(
        MakeUnitRadios(this, kPixelsId, kInchesId, kCentimetersId, [this] { OnUnitClicked(); }));

    QGroupBox* scale = AddGroup(this, -1, L"Scaling");
    auto* checks = new QVBoxLayout(scale);
    for (auto [id, text] : {std::pair{kScaleFrameId, L"Scale &Frame"},
                            {kScaleMarginsId, L"Scale &Margins"},
                            {kScalePositionId, L"Scale P&osition"},
                            {kScaleSizeId, L"Scale Si&ze"},
                            {kScaleFontsId, L"Scale Fo&nts"}})
        checks->addWidget(AddCheck(scale, id, text));
    Body()->addWidget(scale);
    AddOkCancelButtons();

    // The lambda passes `preset_` by value before the handler's save overwrites it, so the handler
    // receives the earlier choice. `activated` fires only on a user's choice, so loading the combo
    // box from code does not come back here.
    connect(presets_, qOverload<int>(&QComboBox::activated), this, [this] { OnPresetChosen(preset_); });
}

void CDlgChangeMovieSize::OnInitDialog() {
    // Worked out before the base class initialises the dialog, so that the combo box can start on
    // the entry matching the caller's size.
    preset_ = MovieSizePresetIndex(change.width, change.height);
    CTipDialog::OnInitDialog();
    // The limits are in pixels; at 72 pixels per inch, 2016 is 28 inches.
    width_->SetRange(0, kMaxPixels);
    height_->SetRange(0, kMaxPixels);
    ApplyUnit();
    // As if a preset had been chosen before, so that the edits end in the right mode.
    OnPresetChosen(1);
}

void CDlgChangeMovieSize::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, kPresetId, preset_);
    DDX_UnitsEdit(dx, kWidthId, change.width);
    DDX_UnitsEdit(dx, kHeightId, change.height);
    // The unit lives in the shared sheet memory, not in `change`, so each save stores it there at
    // once, whether or not the dialog ends with OK.
    DDX_Radio(dx, kPixelsId, showsheet::SheetMemory().lengthUnit);
    DDX_Check(dx, kScaleFrameId, change.scaleFrame);
    DDX_Check(dx, kScaleMarginsId, change.scaleMargins);
    DDX_Check(dx, kScalePositionId, change.scalePositions);
    DDX_Check(dx, kScaleSizeId, change.scaleSizes);
    DDX_Check(dx, kScaleFontsId, change.scaleFonts);
}

void CDlgChangeMovieSize::OnPresetChosen(int previous) {
    // Brings the new combo index into `preset_`; if the save fails, the size and the edits' mode
    // are left as they are.
    if (!UpdateData(true)) return;
    if (preset_ > 0 && preset_ <= int(kMovieSizePresets.size())) {
        if (previous == 0) {
            width_->SetReadOnly(true);
            height_->SetReadOnly(true);
        }
        // The table has no entry for Custom, hence the - 1: choice 4 reads entry 3, which is 576 x
        // 720. The load that follows shows the new size in the edits.
        change.width = kMovieSizePresets[std::size_t(preset_ - 1)].width;
        change.height = kMovieSizePresets[std::size_t(preset_ - 1)].height;
        UpdateData(false);
    } else if (preset_ == 0 && previous != 0) {
        width_->SetReadOnly(false);
        height_->SetReadOnly(false);
    }
}

void CDlgChangeMovieSize::OnUnitClicked() {
    // The save has to come first: it reads the edits while they still show the old unit and stores
    // the newly clicked one, which ApplyUnit then reads.
    if (!UpdateData(true)) return;
    ApplyUnit();
}

void CDlgChangeMovieSize::ApplyUnit() {
    width_->SetUnits(showsheet::SheetMemory().lengthUnit);
    height_->SetUnits(showsheet::SheetMemory().lengthUnit);
}
