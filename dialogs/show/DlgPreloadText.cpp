/*
 * Edits a private copy of a text-only style: its font, through a nested font panel, and its
 * position. DoDataExchange links the controls with the copy, and Exchange links the copy with the
 * record's style.
 */
#include "dialogs/show/DlgPreloadText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"
#include "dialogs/show/PageRows.h"
#include "dialogs/subdialogs/FontSubDialog.h"

namespace {
constexpr int kFontTemplateId = 355;
constexpr TipEntry kTips[] = {{CDlgPreloadText::kPositionId, 407}};
}  // namespace

CDlgPreloadText::CDlgPreloadText(const PreloadText& style)
    : CDlgPreloadStyle(kTemplateId), style_(style), font_(new CSubDlgFont(kFontTemplateId, false)) {
    font_->setParent(this);  // owned until it takes its placeholder
    SetTips(kTips, int(std::size(kTips)), 0);
    auto* group = AddGroup(this, -1, L"Font");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(AddPlaceholder(group, kFontPlaceholderId));
    auto* position = AddPreloadPositionList(this, kPositionId);
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(this, -1, L"Position", position));
    row->addWidget(position, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addLayout(row);
    layout->addStretch();
}

void CDlgPreloadText::OnInitDialog() {
    // The font panel takes its placeholder before the base class initialises this panel, so that
    // it is in place when DDX_Font uses it.
    font_->CreateIn(this);
    CDlgPreloadStyle::OnInitDialog();
}

void CDlgPreloadText::DoDataExchange(DataExchange& dx) {
    DDX_Font(dx, style_.font, *font_);
    DDX_CBIndexAs(dx, kPositionId, style_.position);
}

void CDlgPreloadText::Exchange(DataExchange& dx, PreloadStyle& style) {
    // No enabling step follows, since no control here depends on another's value. A failed save
    // leaves by exception, before the record's style is overwritten.
    preload_detail::ExchangeStyle(dx, style, style_, *this);
}
