/*
 * Gives pages their default behaviour: load the controls once, record the visit on becoming
 * active, and save with validation on being left. The wizard calls these hooks, and they call back
 * into it for the title font and the history. An override of OnSetActive that skips the base
 * version leaves the page out of the history and the buttons as they were.
 */
#include "controls/wizard/WizardPage.h"

#include <QKeyEvent>

#include "controls/ControlId.h"
#include "controls/wizard/Wizard.h"

CWizardPage::CWizardPage(int templateId) : templateId_(templateId) {
    MarkControlScope(this);
}

CWizardPage::CWizardPage(int templateId, int titleControlId, bool isCompletion)
    : templateId_(templateId),
      titleControlId_(titleControlId),
      isCompletion_(isCompletion),
      hidesHeader_(true) {
    MarkControlScope(this);
}

CWizardPage::~CWizardPage() = default;

void CWizardPage::EnsureInitialized() {
    if (initialized_) return;
    // Set first, so that a nested call does not run OnInitDialog again.
    initialized_ = true;
    OnInitDialog();
}

void CWizardPage::OnInitDialog() {
    UpdateData(false);
    if (titleControlId_ != 0 && wizard_)
        if (QWidget* title = GetDlgItem(this, titleControlId_)) title->setFont(wizard_->TitleFont());
}

bool CWizardPage::OnSetActive() {
    if (wizard_) wizard_->PushPage(templateId_, isCompletion_);
    return true;
}

bool CWizardPage::OnKillActive() {
    return UpdateData(true);
}

int CWizardPage::OnWizardNext() {
    return 0;
}

int CWizardPage::OnWizardBack() {
    return wizard_ ? wizard_->PopPage() : -1;
}

bool CWizardPage::OnWizardFinish() {
    return OnKillActive();
}

void CWizardPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        RequestContextHelp(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

// Null and empty texts stay distinct: both are stored as empty, but only null clears the flag that
// shows the label.
CWizardPageInterior::CWizardPageInterior(int templateId, const wchar_t* headerTitle,
                                         const wchar_t* headerSubtitle)
    : CWizardPage(templateId),
      title_(headerTitle ? headerTitle : L""),
      subtitle_(headerSubtitle ? headerSubtitle : L""),
      hasTitle_(headerTitle != nullptr),
      hasSubtitle_(headerSubtitle != nullptr) {}

CWizardPageWelcome::CWizardPageWelcome(int templateId, int titleControlId)
    : CWizardPage(templateId, titleControlId, false) {}

CWizardPageComplete::CWizardPageComplete(int templateId, int titleControlId)
    : CWizardPage(templateId, titleControlId, true) {}
