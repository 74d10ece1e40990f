#pragma once
// What the template manager and the template selection dialog share: the category tabs
// with the template list, the preview of the selected template and its description,
// brought up to date after every change of category or selection.

#include <string>

#include "app/templates/TemplatePreview.h"
#include "app/templates/TemplateTabs.h"
#include "controls/dialogs/TipDialog.h"

class QLabel;

class CTemplatePreviewDialog : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kDescriptionId = 1216;

    CTemplatePreviewDialog(int templateId, const std::wstring& templatesFolder, QWidget* parent);

    CTemplateTabs* Tabs() const { return tabs_; }
    CTemplatePreviewWnd* PreviewWindow() const { return previewWnd_; }
    const std::wstring& TemplatesFolder() const { return folder_; }

  protected:
    // Reads the selected template into the preview, shows its description and look.
    virtual void UpdatePreview();
    // The tabs, the list and the preview beside them, for the derived layout.
    QLayout* BrowserLayout() const { return browser_; }

  private:
    std::wstring folder_;
    CTemplateTabs* tabs_;
    CTemplatePreviewWnd* previewWnd_;
    QLabel* description_;
    QLayout* browser_;
    TemplatePreview preview_;
};
