/*
 * Declares the wizard's pages in three groups: a welcome page, interior pages built on
 * CDlgWebsiteWiz, and a completion page. Each page works on its wizard through a reference, so the
 * wizard must outlive its pages. Interior pages reach the shared definition through Definition(),
 * exchange their fields with it in DoDataExchange and decide in OnWizardNext where to go. The
 * control ids in each enum hold only within that page's template: 1016 is a skip control on one
 * page and a test or browse control on others.
 */
#pragma once
// The pages of the web-site wizard (CWebsiteWizard), each named after its template. They
// read and write the wizard's working definition; "Next" picks the following page by the
// choices made (a folder goes from the location to the folder page, a web site through its
// addresses, credentials, name and test).

#include "controls/wizard/WizardPage.h"

// Forward declarations are enough here, since the pages hold the wizard by reference and the
// output edit by pointer.
class CWebsiteWizard;
class QPlainTextEdit;
struct WebsiteDefinition;

class CDlgWebsiteWiz0 : public CWizardPageWelcome {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 479, kTitleId = 1238, kTextId = 1241, kSkipId = 1016, kDontShowId = 1041 };
    explicit CDlgWebsiteWiz0(CWebsiteWizard& wizard);
    void OnInitDialog() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    CWebsiteWizard& wizard_;
};

// The interior pages: the working definition shown anew each time the page comes up.
class CDlgWebsiteWiz : public CWizardPageInterior {
    Q_OBJECT
  public:
    CDlgWebsiteWiz(CWebsiteWizard& wizard, int templateId, const wchar_t* title, const wchar_t* subtitle);
    bool OnSetActive() override;

  protected:
    // Returns a reference, so what a page writes through it is there for the pages that follow.
    WebsiteDefinition& Definition();
    CWebsiteWizard& wizard_;
};

class CDlgWebsiteWiz1 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 471, kFolderId = 1009, kInternetId = 1010 };
    explicit CDlgWebsiteWiz1(CWebsiteWizard& wizard);
    int OnWizardNext() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};

class CDlgWebsiteWiz2 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 472, kWebHostId = 1003 };
    explicit CDlgWebsiteWiz2(CWebsiteWizard& wizard);
    int OnWizardNext() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};

class CDlgWebsiteWiz3 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 474, kSameId = 1009, kOtherId = 1010 };
    explicit CDlgWebsiteWiz3(CWebsiteWizard& wizard);
    int OnWizardNext() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    // Kept in the page, not in the definition, and starts at the first choice.
    int choice_ = 0;  // 0 the WWW address serves FTP too, 1 another address
};

class CDlgWebsiteWiz4 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 475, kFtpHostId = 1006 };
    explicit CDlgWebsiteWiz4(CWebsiteWizard& wizard);
    int OnWizardNext() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};

class CDlgWebsiteWiz5 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 476, kUserId = 1004, kPasswordId = 1005, kTestId = 1016 };
    // Declares no OnWizardNext, so Next follows the base class's rule here.
    explicit CDlgWebsiteWiz5(CWebsiteWizard& wizard);

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnTest();
};

class CDlgWebsiteWiz6 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 477, kNameId = 1001 };
    explicit CDlgWebsiteWiz6(CWebsiteWizard& wizard);
    int OnWizardNext() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};

class CDlgWebsiteWiz7 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 481, kTestId = 1016, kOutputId = 1001, kResultId = 1240 };
    explicit CDlgWebsiteWiz7(CWebsiteWizard& wizard);
    // The page declares no DoDataExchange; its work is the test and the text that this produces.
    int OnWizardNext() override;

  private:
    void OnTest();
    // Has no initialiser here, so the constructor must set it before OnTest can use it.
    QPlainTextEdit* output_;
};

class CDlgWebsiteWiz10 : public CDlgWebsiteWiz {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 478, kFolderId = 1001, kBrowseId = 1016 };
    explicit CDlgWebsiteWiz10(CWebsiteWizard& wizard);
    int OnWizardNext() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnBrowse();
};

class CDlgWebsiteWizComplete : public CWizardPageComplete {
    Q_OBJECT
  public:
    enum : int { kTemplateId = 480, kTitleId = 1238, kSummaryId = 1239 };
    explicit CDlgWebsiteWizComplete(CWebsiteWizard& wizard);
    bool OnSetActive() override;
    bool OnWizardFinish() override;

  private:
    CWebsiteWizard& wizard_;
    // Starts false for each new page object and lasts as long as the page, across repeated
    // OnSetActive calls.
    bool summarised_ = false;
};
