#pragma once
// "Define Web Site" as a wizard: leads the user through creating or editing one web-site
// definition (a folder, or a web site reached by FTP with its address, FTP server,
// credentials, name and a full test) and stores it in the program's list on Finish.
//
// The caller copies the definition to edit into Working() before DoModal. DoModal returns
// ID_WIZFINISH (the list then holds the result), IDCANCEL, or kSkipResult after "Skip".
// The program-wide "don't show this wizard" choice changes on Skip and Finish only.

#include <string>

#include "controls/wizard/Wizard.h"
#include "support/net/WebsiteDefinition.h"

class CWebsiteWizard : public CWizard {
    Q_OBJECT
  public:
    static constexpr int kSkipResult = 3;

    // dontShowWizard: the program-wide choice, read now and written on Skip and Finish.
    CWebsiteWizard(WebsiteList& list, bool& dontShowWizard, bool editing, QWidget* parent = nullptr);

    WebsiteDefinition& Working() { return working_; }
    const WebsiteList& List() const { return list_; }
    bool Editing() const { return editing_; }
    const std::wstring& OpeningName() const { return openingName_; }
    bool& DontShow() { return dontShow_; }

    // The welcome page records the name the definition had when the wizard opened, unless
    // the caller named it (a wizard that takes over a definition being edited elsewhere).
    void RecordOpeningName() {
        if (!openingNamed_) openingName_ = working_.name;
    }
    void SetOpeningName(const std::wstring& name) {
        openingName_ = name;
        openingNamed_ = true;
    }
    // "Skip": keeps the choice and ends the wizard with kSkipResult.
    void Skip();
    // Finish: keeps the choice and stores the definition in the list.
    void StoreResult();

  private:
    WebsiteList& list_;
    bool& programDontShow_;
    bool dontShow_;
    bool editing_;
    WebsiteDefinition working_;
    std::wstring openingName_;
    bool openingNamed_ = false;
};
