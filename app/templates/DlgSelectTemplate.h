#pragma once
// "Select Template": picks a template of the library, with a preview, for a new show or
// for opening a template to edit. It opens on the category of the template chosen last;
// OK (or a double click in the list) remembers the chosen template as the last one.
// For a new show the group "New" asks whether to make a slide show (0) or a template (1).

#include <string>

#include "app/templates/TemplatePreviewDialog.h"

class QGroupBox;

class CDlgSelectTemplate : public CTemplatePreviewDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 434;
    static constexpr int kNewGroupId = 1217;
    static constexpr int kSlideShowId = 1009;
    static constexpr int kTemplateRadioId = 1010;

    // lastTemplate: the template chosen last (its folder's name picks the first tab); it
    // receives the path chosen with OK.
    CDlgSelectTemplate(bool forNewShow, const std::wstring& templatesFolder, std::wstring& lastTemplate,
                       QWidget* parent = nullptr);

    // After IDOK: the selected template's path, empty when none was selected.
    const std::wstring& GetSelectedTemplate() const { return selected_; }
    // After IDOK: 0 "Slide Show", 1 "Template"; only meaningful for a new show.
    int GetNewKind() const { return newKind_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    bool forNewShow_;
    std::wstring& lastTemplate_;
    std::wstring selected_;
    int newKind_ = 0;
    QGroupBox* newGroup_;
};
