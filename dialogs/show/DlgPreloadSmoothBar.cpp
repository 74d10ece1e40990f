/*
 * Edits a private copy of a smooth bar style, made when the panel is constructed. The panel's own
 * controls and the nested font panel exchange values with that copy in DoDataExchange, and
 * Exchange moves the copy to or from the record. Whenever the text style may have changed,
 * UpdateEnabling must run afterwards, because it decides from the copy and not from the combo box.
 */
#include "dialogs/show/DlgPreloadSmoothBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "dialogs/show/PageRows.h"
#include "dialogs/subdialogs/FontSubDialog.h"

namespace {
constexpr int kFontTemplateId = 355;
constexpr TipEntry kTips[] = {{CDlgPreloadSmoothBar::kTextStyleId, 261},
                              {CDlgPreloadSmoothBar::kBarColourId, 406},
                              {CDlgPreloadSmoothBar::kPositionId, 407},
                              {CDlgPreloadSmoothBar::kSizeId, 408}};
}  // namespace

CDlgPreloadSmoothBar::CDlgPreloadSmoothBar(const PreloadSmoothBar& style)
    : CDlgPreloadStyle(kTemplateId), style_(style), font_(new CSubDlgFont(kFontTemplateId, false)) {
    font_->setParent(this);  // owned until it takes its placeholder
    SetTips(kTips, int(std::size(kTips)), 0);
    auto* textStyle =
        AddChoiceList(this, kTextStyleId, {"No text", "Text above bar", "Text in bar", "Text below bar"});
    auto* colour = new COfficeColorCustom(this);
    SetControlId(colour, kBarColourId);
    auto* position = AddPreloadPositionList(this, kPositionId);
    auto* size = AddChoiceList(this, kSizeId, {"Small", "Medium", "Large"});

    auto* grid = new QGridLayout;
    AddLabelledRows(
        this, grid,
        {{L"Text Style", textStyle}, {L"Bar Color", colour}, {L"Position", position}, {L"Size", size}});
    auto* group = AddGroup(this, -1, L"Font");
    (new QVBoxLayout(group))->addWidget(AddPlaceholder(group, kFontPlaceholderId));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addWidget(group);
    layout->addStretch();

    connect(textStyle, qOverload<int>(&QComboBox::activated), this,
            &CDlgPreloadSmoothBar::OnTextStyleChanged);
}

void CDlgPreloadSmoothBar::OnInitDialog() {
    // The font panel is put in its placeholder before the base class initialises this panel, so
    // that it is in place when the font is exchanged. The enabling comes last.
    font_->CreateIn(this);
    CDlgPreloadStyle::OnInitDialog();
    UpdateEnabling();
}

void CDlgPreloadSmoothBar::DoDataExchange(DataExchange& dx) {
    DDX_OfficeColor(dx, kBarColourId, style_.barColour);
    DDX_Font(dx, style_.font, *font_);
    DDX_CBIndexAs(dx, kTextStyleId, style_.textStyle);
    DDX_CBIndexAs(dx, kPositionId, style_.position);
    DDX_CBIndexAs(dx, kSizeId, style_.size);
}

void CDlgPreloadSmoothBar::Exchange(DataExchange& dx, PreloadStyle& style) {
    preload_detail::ExchangeStyle(dx, style, style_, *this);
    // Loading may bring in a style with another text setting, so the font panel is updated to
    // match. Saving leaves the controls as they are, and before initialisation OnInitDialog does
    // this step itself.
    if (!dx.Saving() && IsInitialized()) UpdateEnabling();
}

void CDlgPreloadSmoothBar::OnTextStyleChanged() {
    // Stores the new choice in `style_`, which UpdateEnabling reads; without it the font panel
    // would follow the previous choice.
    if (!UpdateData(true)) return;
    UpdateEnabling();
}

void CDlgPreloadSmoothBar::UpdateEnabling() {
    font_->setEnabled(style_.HasText());
}
