#pragma once
// "Publish Web Page": edits a working copy of a show's web publishing settings and manages
// the program's list of web-site definitions (add and edit through the web-site wizard or
// the definition dialog, delete at once). List changes take effect whatever button closes
// the dialog; the settings reach the show only through the caller after OK, and then name
// a web site.

#include "controls/dialogs/TipDialog.h"
#include "document/ShowProperties.h"
#include "support/net/WebsiteDefinition.h"

class CDlgDefineWebSite;
class COfficeColorCustom;
class CWebsiteWizard;
class QComboBox;

class CDlgPublishWebPage : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 346;
    enum : int {
        kFolderId = 1001,
        kSitesId = 1002,
        kSwfSubFolderId = 1004,
        kPhotoSubFolderId = 1005,
        kRelativeId = 1006,
        kJavaScriptId = 1007,
        kSmoothingId = 1008,
        kColourId = 1016,
        kAddId = 1029,
        kDeleteId = 1030,
        kEditId = 1031,
        kDontPublishHtmlId = 1034,
        kCopySwfId = 1041,
        kHtmlNameId = 1055,
        kSwfNameId = 1056,
    };

    // Beside "Publish JavaScript" (and its description for screen readers).
    static constexpr const wchar_t* kScriptNote =
        L"The page needs AC_RunActiveContent.js in its own folder: untick this only where that folder "
        L"has it already.";

    // dontShowWizard: the program-wide choice to go straight to the definition dialog.
    CDlgPublishWebPage(WebsiteList& list, bool& dontShowWizard, QWidget* parent = nullptr);

    WebPublishSettings& Settings() { return settings_; }

    // Add (false) or edit (true) a definition, as the buttons do.
    void AddOrEdit(bool editing);
    void DeleteSelected();

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;

    // Run the wizard and the definition dialog modally; tests drive them instead.
    virtual int RunWizard(CWebsiteWizard& wizard);
    virtual int RunDefineDialog(CDlgDefineWebSite& dialog);

  private:
    // Refills the list and selects the settings' web site; true when one is selected or
    // the name is empty.
    bool FillAndSelect();
    void UpdateEnabledStates();

    WebsiteList& list_;
    bool& dontShowWizard_;
    WebPublishSettings settings_;
    QComboBox* sites_;
    COfficeColorCustom* colour_;
    bool selected_ = false;
};
