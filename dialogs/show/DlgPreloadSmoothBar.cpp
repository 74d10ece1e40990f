#include "dialogs/show/DlgPreloadSmoothBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/OfficeColorCustom.h"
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
    auto* textStyle = AddCombo(this, kTextStyleId);
    for (const char* text : {"No text", "Text above bar", "Text in bar", "Text below bar"})
        textStyle->addItem(QString::fromLatin1(text));
    auto* colour = new COfficeColorCustom(this);
    SetControlId(colour, kBarColourId);
    auto* position = AddCombo(this, kPositionId);
    preload_detail::FillPositionCombo(position);
    auto* size = AddCombo(this, kSizeId);
    for (const char* text : {"Small", "Medium", "Large"}) size->addItem(QString::fromLatin1(text));

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [text, control] : {std::pair{L"Text Style", static_cast<QWidget*>(textStyle)},
                                 std::pair{L"Bar Color", static_cast<QWidget*>(colour)},
                                 std::pair{L"Position", static_cast<QWidget*>(position)},
                                 std::pair{L"Size", static_cast<QWidget*>(size)}}) {
        grid->addWidget(AddLabel(this, -1, text, control), row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto* group = AddGroup(this, -1, L"Font");
    (new QVBoxLayout(group))->addWidget(AddPlaceholder(group, kFontPlaceholderId));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addWidget(group);
    layout->addStretch();

    connect(textStyle, qOverload<int>(&QComboBox::activated), this, &CDlgPreloadSmoothBar::OnTextStyleChanged);
}

void CDlgPreloadSmoothBar::OnInitDialog() {
    font_->CreateIn(this);
    CDlgPreloadStyle::OnInitDialog();
    UpdateEnabling();
}

void CDlgPreloadSmoothBar::DoDataExchange(DataExchange& dx) {
    DDX_OfficeColor(dx, kBarColourId, style_.barColour);
    DDX_Font(dx, style_.font, *font_);
    preload_detail::ExchangeIndex(dx, kTextStyleId, style_.textStyle);
    preload_detail::ExchangeIndex(dx, kPositionId, style_.position);
    preload_detail::ExchangeIndex(dx, kSizeId, style_.size);
}

void CDlgPreloadSmoothBar::Exchange(DataExchange& dx, PreloadStyle& style) {
    preload_detail::ExchangeStyle(dx, style, style_, *this);
    if (!dx.Saving() && IsInitialized()) UpdateEnabling();
}

void CDlgPreloadSmoothBar::OnTextStyleChanged() {
    if (!UpdateData(true)) return;
    UpdateEnabling();
}

void CDlgPreloadSmoothBar::UpdateEnabling() { font_->setEnabled(style_.HasText()); }
