/*
 * Edits the settings of a show's control bar and previews the result. DoDataExchange carries
 * values both ways between the controls and the ControlBarSettings given to the constructor. A
 * change event saves the controls, then settles which are enabled, then redraws the preview;
 * saving comes first because UpdateEnabling reads the settings and not the controls. One table of
 * flag bits drives both the making of the check boxes and their exchange. The example picture list
 * has a handler of its own, since it concerns the renderer and not the settings.
 */
#include "dialogs/show/PageControlProperties.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/show/PageRows.h"
#include "dialogs/show/ShowPreviewPane.h"
#include "document/preview/ShowPreviewRenderer.h"

namespace {

using Page = CPageControlProperties;

constexpr TipEntry kTips[] = {
    {Page::kShownId, 343},  {Page::kPositionId, 167}, {Page::kSizeId, 401},     {Page::kStyleId, 402},
    {Page::kColourId, 403}, {Page::kMuteId, 404},     {Page::kPreviousId, 404}, {Page::kNextId, 404},
    {Page::kRewindId, 404}, {Page::kEndId, 404},      {kExamplePictureId, 404},
};

// The check boxes and the flag bit each one owns.
const struct {
    int id;
    const wchar_t* text;
    // DoDataExchange sets or clears this bit alone, so a bit of the flags that has no row here
    // survives a save.
    DWORD bit;
} kFlagChecks[] = {
    {Page::kShownId, L"VCR Controls", ControlBarSettings::kShown},
    {Page::kPreviousId, L"Previous Slide", ControlBarSettings::kPrevious},
    {Page::kNextId, L"Next Slide", ControlBarSettings::kNext},
    {Page::kRewindId, L"Rewind", ControlBarSettings::kRewind},
    {Page::kEndId, L"End", ControlBarSettings::kEnd},
    {Page::kMuteId, L"Mute", ControlBarSettings::kMute},
    {Page::kAutoHideId, L"Auto Hide", ControlBarSettings::kAutoHide},
};

}  // namespace

CPageControlProperties::CPageControlProperties(ControlBarSettings* settings, ShowPreviewRenderer* renderer)
    : CTipPage(kTemplateId, 0, L"Controls"),
      settings_(settings),
      renderer_(renderer),
      fill_(new CMSOFillControl(false, this)),
      preview_(AddShowPreview(this)) {
    SetTips(kTips, int(std::size(kTips)), kDefaultTipId);

    auto* checks = new QVBoxLayout;
    QGroupBox* buttons = AddGroup(this, -1, L"Buttons");
    auto* buttonLayout = new QVBoxLayout(buttons);
    for (const auto& flag : kFlagChecks) {
        // The first and last rows concern the bar as a whole and sit on the page itself; the five
        // between go into the Buttons group.
        const bool button = flag.id != kShownId && flag.id != kAutoHideId;
        auto* check = AddCheck(button ? static_cast<QWidget*>(buttons) : this, flag.id, flag.text);
        // Auto Hide changes nothing the preview shows.
        if (flag.id != kAutoHideId) OnCheckChanged(check, this, [this] { OnChanged(); });
        (button ? buttonLayout : checks)->addWidget(check);
    }
    // At this point checks holds VCR Controls at 0 and Auto Hide at 1, so inserting at 1 puts the
    // group between them. This relies on the row order of kFlagChecks.
    checks->insertWidget(1, buttons);

    SetControlId(fill_, kColourId);
    fill_->setText(QStringLiteral("Transparent"));
    connect(fill_, &CMSOFillControl::fillChanged, this, &Page::OnChanged);
    auto* style = AddChoiceList(this, kStyleId, {"Bar", "Square", "Rectangle", "Round", "Oval", "In Frame"});
    auto* position = AddChoiceList(this, kPositionId, {"Top", "Bottom", "Left", "Right"});
    auto* size = AddChoiceList(this, kSizeId, {"Small", "Medium", "Large"});
    auto* grid = new QGridLayout;
    AddLabelledRows(this, grid,
                    {{L"Style", style}, {L"Position", position}, {L"Size", size}, {L"Color", fill_}});
    // activated fires when the user picks an entry and not when code sets the index, so loading
    // these lists does not come back through OnChanged.
    for (QComboBox* combo : {style, position, size})
        connect(combo, qOverload<int>(&QComboBox::activated), this, &Page::OnChanged);

    auto* example = AddExamplePictureList(this);
    connect(example, qOverload<int>(&QComboBox::activated), this, &Page::OnExampleChanged);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(preview_, 1);
    previewColumn->addWidget(example);

    auto* settingsColumn = new QVBoxLayout;
    settingsColumn->addLayout(checks);
    settingsColumn->addLayout(grid);
    settingsColumn->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(settingsColumn);
    layout->addLayout(previewColumn, 1);
}

// The array has static storage, so the pointer stays valid without a page object. The incoming
// value of count is not read.
const TipEntry* CPageControlProperties::TipTable(int& count) {
    count = int(std::size(kTips));
    return kTips;
}

void CPageControlProperties::OnInitDialog() {
    CTipPage::OnInitDialog();
    UpdateShowPreview(*renderer_, *preview_, PreviewUpdate::kRender, false);
    UpdateEnabling();
}

void CPageControlProperties::DoDataExchange(DataExchange& dx) {
    DDX_CBIndexAs(dx, kPositionId, settings_->position);
    DDX_CBIndexAs(dx, kSizeId, settings_->size);
    DDX_CBIndexAs(dx, kStyleId, settings_->style);
    DDX_FillControl(dx, kColourId, settings_->background);
    for (const auto& flag : kFlagChecks) {
        // On load the box shows this value; on save DDX_Check replaces it with the state of the
        // box. Clearing End then removes kEnd and leaves a set kRewind as it was.
        bool on = (settings_->flags & flag.bit) != 0;
        DDX_Check(dx, flag.id, on);
        if (dx.Saving())
            settings_->flags = on ? (settings_->flags | flag.bit) : (settings_->flags & ~flag.bit);
    }
    DDX_ExamplePicture(dx, kExamplePictureId, *renderer_);
}

void CPageControlProperties::OnChanged() {
    // A refused value ends the update here, with enabling and preview left as they were.
    if (!UpdateData(true)) return;
    UpdateEnabling();
    UpdateShowPreview(*renderer_, *preview_, PreviewUpdate::kDraw, false);
}

void CPageControlProperties::OnExampleChanged() {
    if (!UpdateData(true)) return;
    UpdateShowPreview(*renderer_, *preview_, PreviewUpdate::kNewExample, false);
}

void CPageControlProperties::UpdateEnabling() {
    const bool shown = (settings_->flags & ControlBarSettings::kShown) != 0;
    // VCR Controls is not listed, because a bar that is off could otherwise not be turned on
    // again. Auto Hide is not listed either and stays usable.
    for (int id : {kPositionId, kStyleId, kMuteId, kPreviousId, kNextId, kRewindId, kEndId})
        GetDlgItem(this, id)->setEnabled(shown);
    // Size and color need a visible bar whose style is not In Frame.
    const bool ownLook = shown && settings_->style != ControlBarSettings::kInFrame;
    GetDlgItem(this, kSizeId)->setEnabled(ownLook);
    fill_->setEnabled(ownLook);
}
