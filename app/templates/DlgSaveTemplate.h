#pragma once
// "Save Template": the name, the category and the template settings of a show saved as a
// template. Choosing a template in the list copies its title into the name, so that it can
// be replaced. Save refuses a name that cannot name a file (see CheckLibraryName) and asks
// before replacing an existing template; No keeps the dialog open.

#include <string>

#include "controls/dialogs/TipDialog.h"
#include "document/TemplateInfo.h"

class CTemplateTabs;

class CDlgSaveTemplate : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 435;
    static constexpr int kNameId = 1001;
    static constexpr int kExportableId = 1006;
    static constexpr int kHelpFileId = 1004;
    static constexpr int kBrowseId = 1030;
    static constexpr int kDescriptionId = 1005;
    static constexpr int kPromptToPreviewId = 1007;

    CDlgSaveTemplate(const std::wstring& templateName, const std::wstring& category,
                     const std::wstring& templatesFolder, QWidget* parent = nullptr);

    // Edited in place; set before DoModal.
    TemplateInfo info;

    // The current category's folder, the name and ".trt".
    std::wstring GetTemplatePath() const;
    const std::wstring& GetTemplateName() const { return name_; }
    CTemplateTabs* Tabs() const { return tabs_; }

    void OnBrowse();

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    std::wstring name_;
    std::wstring category_;
    std::wstring folder_;
    CTemplateTabs* tabs_;
};
