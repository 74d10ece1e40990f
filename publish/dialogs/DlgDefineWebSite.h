#pragma once
// "Define Web Site": the one-page editor of a web-site definition. The caller copies the
// definition to edit into Working() before DoModal; on OK the program's list already holds
// the result. "Wizard" ends the dialog with kWizardResult without reading the controls.

#include <string>

#include "controls/dialogs/TipDialog.h"
#include "support/net/WebsiteDefinition.h"

class QLineEdit;

class CDlgDefineWebSite : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 470;
    static constexpr int kWizardResult = 3;
    enum : int {
        kNameId = 1001,
        kFolderId = 1002,
        kWebHostId = 1003,
        kUserId = 1004,
        kPasswordId = 1005,
        kFtpHostId = 1006,
        kLocalId = 1009,
        kRemoteId = 1010,
        kTestId = 1016,
        kWizardId = 1017,
        kBrowseId = 1029,
        kUseWebHostId = 1041,
        kSameAsWebHostId = 1042,
        kExampleId = 1229,
        kPromptNoteId = 1228,
    };

    CDlgDefineWebSite(WebsiteList& list, bool editing, QWidget* parent = nullptr);

    WebsiteDefinition& Working() { return working_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void UpdateEnabledStates();
    void OnSameAsWebHost();
    void OnWebHostEdited(const QString& text);
    void OnBrowse();
    void OnTest();
    // Focuses the edit and writes the controls back after a refused OK.
    void Refuse(int editId);

    WebsiteList& list_;
    bool editing_;
    WebsiteDefinition working_;
    bool useWebHost_ = false;
    bool sameAsWebHost_ = false;
    std::wstring openingName_;
};
