#pragma once
// "Template Manager": the template library by category with a preview of the selected
// template; deletes templates and categories (to the desktop's trash, never unlinked),
// imports and exports template files and adds categories. Closing ("Close", or a double
// click in the list) ends the dialog with IDOK; the library is changed at once, so there
// is nothing to take back.

#include <string>

#include "app/templates/TemplatePreviewDialog.h"

class CTemplateLibrary;
class QAbstractButton;

class CDlgTemplateMgr : public CTemplatePreviewDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 444;
    static constexpr int kDeleteId = 1017;
    static constexpr int kImportId = 1029;
    static constexpr int kExportId = 1030;
    static constexpr int kAddCategoryId = 1018;
    static constexpr int kDeleteCategoryId = 1019;

    // templatesFolder: the library. showFolder: where the import and export dialogs start
    // (left unchanged by them).
    CDlgTemplateMgr(const std::wstring& templatesFolder, const std::wstring& showFolder,
                    QWidget* parent = nullptr);

    void OnDeleteTemplate();
    void OnImport();
    void OnExport();
    void OnAddCategory();
    void OnDeleteCategory();

  protected:
    void OnInitDialog() override;
    void UpdatePreview() override;

  private:
    std::wstring showFolder_;
    QAbstractButton* delete_;
    QAbstractButton* export_;
};
