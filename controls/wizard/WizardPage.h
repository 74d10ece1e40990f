#pragma once
// The pages of a wizard (CWizard). A page is built by its class (controls with their ids
// in its own layout) and initialised when first shown: OnInitDialog loads its controls.
// Every activation pushes the page on the wizard's history and sets the buttons (Next
// alone on the first page, Back with Finish on a completion page, Back with Next on the
// others).
//
// The hooks a page overrides, all on the user-interface thread:
// - OnWizardNext: 0 for the next page in order, a page's template id to go there, -1 to
//   stay; then OnKillActive (save with validation) must succeed before the page changes.
// - OnWizardBack: by default the page visited before this one (the wizard's history).
// - OnWizardFinish: true ends the wizard with ID_WIZFINISH; by default a save with
//   validation.

#include <string>

#include <QWidget>

#include "controls/dialogs/ContextHelp.h"
#include "controls/dialogs/DataExchange.h"

class CWizard;

class CWizardPage : public QWidget, public DataExchangeHost, public HelpIdentity {
    Q_OBJECT
  public:
    explicit CWizardPage(int templateId);
    ~CWizardPage() override;

    int TemplateId() const { return templateId_; }
    CWizard* Wizard() const { return wizard_; }
    bool IsCompletion() const { return isCompletion_; }
    // Welcome and completion pages stand beside the side picture, without the header.
    bool HidesHeader() const { return hidesHeader_; }
    // The control that shows the page's large title (0: none).
    int TitleControlId() const { return titleControlId_; }

    bool IsInitialized() const { return initialized_; }
    void EnsureInitialized();

    virtual void OnInitDialog();
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual int OnWizardNext();
    virtual int OnWizardBack();
    virtual bool OnWizardFinish();
    virtual void OnCancel() {}

    int HelpTemplateId() const override { return templateId_; }
    bool IsHelpContext() const override { return true; }

    using DataExchangeHost::UpdateData;

  protected:
    CWizardPage(int templateId, int titleControlId, bool isCompletion);

    void DoDataExchange(DataExchange&) override {}
    QWidget* ExchangeWidget() override { return this; }
    void keyPressEvent(QKeyEvent* e) override;

  private:
    friend class CWizard;

    int templateId_;
    int titleControlId_ = 0;
    bool isCompletion_ = false;
    bool hidesHeader_ = false;
    bool initialized_ = false;
    CWizard* wizard_ = nullptr;
};

// A page under the wizard's header: a title and a subtitle, each optional (null: none).
class CWizardPageInterior : public CWizardPage {
    Q_OBJECT
  public:
    CWizardPageInterior(int templateId, const wchar_t* headerTitle = nullptr,
                        const wchar_t* headerSubtitle = nullptr);

    bool HasHeaderTitle() const { return hasTitle_; }
    bool HasHeaderSubtitle() const { return hasSubtitle_; }
    const std::wstring& HeaderTitle() const { return title_; }
    const std::wstring& HeaderSubtitle() const { return subtitle_; }

  private:
    std::wstring title_;
    std::wstring subtitle_;
    bool hasTitle_;
    bool hasSubtitle_;
};

// The first page: the side picture, and the control titleControlId in the wizard's title font.
class CWizardPageWelcome : public CWizardPage {
    Q_OBJECT
  public:
    CWizardPageWelcome(int templateId, int titleControlId);
};

// The last page: as the welcome page, with Back and Finish.
class CWizardPageComplete : public CWizardPage {
    Q_OBJECT
  public:
    CWizardPageComplete(int templateId, int titleControlId);
};
