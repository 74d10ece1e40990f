#pragma once
// A small report of two columns of text side by side: names on the left, values on the
// right, line for line. Modal; OK closes it.

#include <string>

#include "controls/dialogs/TipDialog.h"

class CDlgTableReport : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 464;
    static constexpr int kNamesId = 1221;
    static constexpr int kValuesId = 1222;

    CDlgTableReport(std::wstring names, std::wstring values, QWidget* parent = nullptr);

    std::wstring names;
    std::wstring values;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};
