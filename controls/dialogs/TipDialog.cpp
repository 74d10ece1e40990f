/*
 * Runs a dialog whose setup waits until it is first needed: DoModal and showEvent both go through
 * EnsureInitialized, which loads the controls, shows the default tip and registers the stored
 * tips. Tips must be set before that, as a later SetTips registers nothing. OK and Cancel both end
 * in done, OK after the controls have been read successfully.
 */
#include "controls/dialogs/TipDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "controls/dialogs/DialogButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/TipBox.h"
#include "platform/msgbox/MessageBoxHook.h"

CTipDialog::CTipDialog(int templateId, QWidget* parent, bool showPanel)
    : QDialog(parent), templateId_(templateId), body_(new QVBoxLayout), toolTips_(this) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_, 1);
    if (showPanel) {
        panel_ = new CTipBox(this);
        layout->addWidget(panel_);
        connect(panel_, &CTipBox::moreClicked, this, [this] { RequestDialogHelp(templateId_); });
    }
}

CTipDialog::~CTipDialog() = default;

void CTipDialog::SetTips(const TipEntry* table, int count, int defaultTipId) {
    tips_.assign(table, table + count);
    defaultTip_ = defaultTipId;
}

int CTipDialog::DoModal() {
    EnsureInitialized();
    return exec();
}

void CTipDialog::EnsureInitialized() {
    if (initialized_) return;
    // Set before the call, so that a nested EnsureInitialized during OnInitDialog returns at once.
    initialized_ = true;
    OnInitDialog();
}

void CTipDialog::OnInitDialog() {
    UpdateData(false);
    if (panel_ && defaultTip_ != 0) panel_->SetTip(defaultTip_);
    for (const TipEntry& entry : tips_) toolTips_.AddTip(this, entry);
}

void CTipDialog::ShowTip(int stringId) {
    if (panel_) panel_->SetTip(stringId);
}

void CTipDialog::OnOK() {
    // A failed exchange leaves the dialog open.
    if (UpdateData(true)) done(IDOK);
}

void CTipDialog::OnCancel() {
    done(IDCANCEL);
}

void CTipDialog::showEvent(QShowEvent* e) {
    EnsureInitialized();
    QDialog::showEvent(e);
}

void CTipDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        RequestContextHelp(this);
        return;
    }
    QDialog::keyPressEvent(e);
}

// The leading :: picks the free function; without it the name would mean this member.
void CTipDialog::AddOkCancelButtons() { body_->addWidget(::AddOkCancelButtons(this, true)); }
