#pragma once
// "New Category": asks for the name of a template category. OK refuses a name that cannot
// name a folder inside the templates folder (see CheckLibraryName) and keeps the prompt
// open; after IDOK GetName gives the name as typed.

#include <string>

#include "controls/dialogs/TipDialog.h"

class CNewTemplateCategory : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 455;
    static constexpr int kNameId = 1001;

    explicit CNewTemplateCategory(QWidget* parent = nullptr);

    const std::wstring& GetName() const { return name_; }

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    std::wstring name_;
};

// Saves the name and refuses it, through the exchange's message, when it cannot name a
// template or category.
void DDV_LibraryName(DataExchange& dx, const std::wstring& name);
