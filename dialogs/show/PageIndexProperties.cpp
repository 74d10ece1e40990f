/*
 * Edits the settings of a show's thumbnail index and previews them. DoDataExchange moves values
 * between the controls and the IndexSettings given to the constructor, except for the row count
 * and thumbnail size, which pass through two list indexes held by the page. OnInitDialog derives
 * those indexes from the settings, and OnChanged turns them back into values after a successful
 * save. Enabling follows the save, since it reads the settings. Choosing another example picture
 * saves too, but leaves the row count and size alone.
 */
#include "dialogs/show/PageIndexProperties.h"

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
#include "controls/pickers/OfficeColorCustom.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/show/PageControlProperties.h"
#include "dialogs/show/PageRows.h"
#include "dialogs/show/ShowPreviewPane.h"
#include "document/preview/ShowPreviewRenderer.h"

namespace {

using Page = CPageIndexProperties;

// The size list runs 48, 64, 80, 96, 112. OnChanged turns an index back into a size with (index +
// 3) * 16, where 3 is 48 / 16, so a change to either constant means revisiting that 3.
constexpr int kSmallestThumbnail = 48;  // pixels
constexpr int kThumbnailStep = 16;

// "No colour" shows as the picker's automatic cell; a colour chosen over it is opaque.
void DDX_IndicatorColour(DataExchange& dx, int id, COLORREF& value) {
    auto* picker = dx.ControlAs<COfficeColorPicker>(id);
    // Without such a picker the value is left untouched in both directions.
    if (!picker) return;
    if (dx.Saving()) {
        // The mask clears the top byte, so 0x02FF8000 is stored as 0x00FF8000 and the three color
        // channels remain.
        value = picker->GetColor() == kAutomaticColour ? kNoColour : (picker->GetColor() & 0x00FFFFFFu);
    } else if (value == kNoColour) {
        picker->SetColor(kAutomaticColour);
    } else {
        DDX_OfficeColor(dx, id, value);
    }
}

}  // namespace

CPageIndexProperties::CPageIndexProperties(IndexSettings* settings, ShowPreviewRenderer* renderer)
    : CTipPage(kTemplateId, 0, L"Index"),
      settings_(settings),
      renderer_(renderer),
      fill_(new CMSOFillControl(false, this)),
      indicator_(new COfficeColorCustom(this)),
      arrow_(new COfficeColorCustom(this)),
      preview_(AddShowPreview(this)) {
    // The string table has no texts of the index's own: the page shows the Controls page's.
    int tipCount = 0;
    // The table is static, so no Controls page has to exist for this call.
    const TipEntry* tips = CPageControlProperties::TipTable(tipCount);
    SetTips(tips, tipCount, CPageControlProperties::kDefaultTipId);

    auto* include = AddCheck(this, kIncludeId, L"Include  Index");
    auto* hotTrack = AddCheck(this, kHotTrackId, L"Hot Track");
    auto* position = AddChoiceList(this, kPositionId, {"Left", "Right", "Top", "Bottom"});
    auto* thumbnails =
        AddChoiceList(this, kThumbnailSizeId, {"Very Small", "Small", "Medium", "Large", "Extra Large"});
    // OnChanged stores the index plus one, so "1" gives 1 lane and "Full", at index 5, gives 6.
    auto* rows = AddChoiceList(this, kRowsId, {"1", "2", "3", "4", "5", "Full"});
    SetControlId(fill_, kBackgroundId);
    SetControlId(indicator_, kIndicatorId);
    indicator_->setText(QStringLiteral("No Indicator"));
    SetControlId(arrow_, kArrowId);
    auto* track =
        AddChoiceList(this, kTrackId, {"Don't track", "Scroll to keep visible", "Scroll to keep centered"});
    auto* action = AddChoiceList(this, kActionId, {"Continue", "Play", "Pause"});

    auto* grid = new QGridLayout;
    AddLabelledRows(this, grid,
                    {{L"Position", position},
                     {L"Thumbnail Size", thumbnails},
                     {L"Size", rows},
                     {L"Background", fill_},
                     {L"Slide Indicator", indicator_},
                     {L"Arrow Color", arrow_},
                     {L"Track", track},
                     {L"Action", action}});

    auto* show = AddGroup(this, -1, L"Show");
    auto* showMode =
        AddChoiceList(show, kShowModeId,
                      {"Always", "When the mouse is in the index",
                       "When the mouse is near the edge of the show", "When a button is pressed"});
    SetAccessibleText(showMode, QStringLiteral("Show"));
    auto* effect = AddChoiceList(show, kEffectId, {"Pop", "Fade", "Slide", "Zoom"});
    auto* effectRow = new QHBoxLayout;
    effectRow->addWidget(AddLabel(show, kEffectLabelId, L"Effect", effect));
    effectRow->addWidget(effect, 1);
    auto* showLayout = new QVBoxLayout(show);
    showLayout->addWidget(showMode);
    showLayout->addLayout(effectRow);
    showLayout->addWidget(AddCheck(show, kHideWhenSelectedId, L"Hide when slide is selected."));
    showLayout->addWidget(AddCheck(show, kHideWhenOutsideId, L"Hide when mouse is outside the index."));

    auto* example = AddExamplePictureList(this);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(preview_, 1);
    previewColumn->addWidget(example);
    auto* settingsColumn = new QVBoxLayout;
    settingsColumn->addWidget(include);
    settingsColumn->addLayout(grid);
    settingsColumn->addWidget(hotTrack);
    settingsColumn->addWidget(show);
    settingsColumn->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(settingsColumn);
    layout->addLayout(previewColumn, 1);

    // Effect, track, action, indicator color and "Hide when slide is selected." are not connected
    // here or below; their values are picked up by the next save, whatever starts it.
    for (int id : {kIncludeId, kHotTrackId, kHideWhenOutsideId})
        OnCheckChanged(qobject_cast<QAbstractButton*>(GetDlgItem(this, id)), this, [this] { OnChanged(); });
    connect(fill_, &CMSOFillControl::fillChanged, this, &Page::OnChanged);
    connect(arrow_, &COfficeColorPicker::colorChanged, this, &Page::OnChanged);
    for (QComboBox* combo : {position, rows, thumbnails, showMode})
        connect(combo, qOverload<int>(&QComboBox::activated), this, &Page::OnChanged);
    connect(example, qOverload<int>(&QComboBox::activated), this, &Page::OnExampleChanged);
}

void CPageIndexProperties::OnInitDialog() {
    // Both indexes are set before the base call, so an exchange started there finds them ready.
    // Three lanes give index 2.
    rowsIndex_ = int(settings_->lanes) - 1;
    // Integer division takes a size between two steps to the lower entry: 70 gives 22 / 16 = 1,
    // "Small", which stands for 64.
    thumbnailIndex_ = (int(settings_->thumbnailSize) - kSmallestThumbnail) / kThumbnailStep;
    CTipPage::OnInitDialog();
    UpdateShowPreview(*renderer_, *preview_, PreviewUpdate::kRender, true);
    UpdateEnabling();
}

void CPageIndexProperties::DoDataExchange(DataExchange& dx) {
    DDX_IndicatorColour(dx, kIndicatorId, settings_->indicatorColour);
    DDX_OfficeColor(dx, kArrowId, settings_->arrowColour);
    DDX_Check(dx, kIncludeId, settings_->shown);
    DDX_Check(dx, kHotTrackId, settings_->hotTrack);
    DDX_Check(dx, kHideWhenSelectedId, settings_->hideWhenSelected);
    DDX_Check(dx, kHideWhenOutsideId, settings_->hideWhenOutside);
    DDX_CBIndexAs(dx, kPositionId, settings_->position);
    // The row and size lists exchange with the page's own indexes, so a save leaves lanes and
    // thumbnailSize as they were.
    DDX_CBIndexAs(dx, kRowsId, rowsIndex_);
    DDX_CBIndexAs(dx, kThumbnailSizeId, thumbnailIndex_);
    DDX_FillControl(dx, kBackgroundId, settings_->background);
    DDX_CBIndexAs(dx, kEffectId, settings_->effect);
    DDX_CBIndexAs(dx, kTrackId, settings_->track);
    DDX_CBIndexAs(dx, kShowModeId, settings_->showCondition);
    DDX_CBIndexAs(dx, kActionId, settings_->action);
    DDX_ExamplePicture(dx, kExamplePictureId, *renderer_);
}

void CPageIndexProperties::OnChanged() {
    // A refused save ends here, before lanes and size are computed from the indexes.
    if (!UpdateData(true)) return;
    // Only a change made here rewrites them: a size between the steps (from a file) stays
    // as it is when the page is merely saved.
    settings_->lanes = DWORD(rowsIndex_ + 1);
    // Index 2 gives (2 + 3) * 16 = 80, the reverse of the division in OnInitDialog.
    settings_->thumbnailSize = DWORD((thumbnailIndex_ + 3) * kThumbnailStep);
    UpdateEnabling();
    UpdateShowPreview(*renderer_, *preview_, PreviewUpdate::kDraw, true);
}

void CPageIndexProperties::OnExampleChanged() {
    // lanes and thumbnailSize need no update here, as the row and size lists report their own
    // changes to OnChanged.
    if (!UpdateData(true)) return;
    UpdateShowPreview(*renderer_, *preview_, PreviewUpdate::kNewExample, true);
}

void CPageIndexProperties::UpdateEnabling() {
    const bool shown = settings_->shown;
    // Include Index is not listed, so the index can be switched on again. Hot Track, Arrow Color
    // and Action are not listed either and stay enabled.
    for (int id :
         {kPositionId, kRowsId, kThumbnailSizeId, kBackgroundId, kTrackId, kShowModeId, kIndicatorId})
        GetDlgItem(this, id)->setEnabled(shown);
    // With "Always" the effect and the two hide options are greyed even though the index is shown.
    // The effect label has an id of its own so that it can be dimmed along with its list.
    const bool onDemand = shown && settings_->showCondition != IndexSettings::kAlways;
    for (int id : {kEffectId, kEffectLabelId, kHideWhenSelectedId, kHideWhenOutsideId})
        GetDlgItem(this, id)->setEnabled(onDemand);
}
