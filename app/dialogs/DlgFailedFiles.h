#pragma once
// The list of files an operation over many files could not use: the paths on the left (as
// the desktop writes them, whichever form they were kept in), the reason for the selected
// one below, under the program's title. Operations collect their failures and hand them
// over once at the end; an empty list shows nothing.

#include <string>
#include <utility>
#include <vector>

#include "controls/dialogs/TipDialog.h"
#include "support/Exceptions.h"

struct FailedFile {
    std::wstring name;
    std::wstring reason;
};

class CDlgFailedFiles : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 413;
    static constexpr int kListId = 1040;
    static constexpr int kReasonId = 1186;

    // The list is copied; entries keep their order, a file that failed twice shows twice.
    explicit CDlgFailedFiles(std::vector<FailedFile> failures, QWidget* parent = nullptr);

    // Shows the failures modally over the parent (the main window when null) and returns
    // when the dialog is closed; does nothing when there are none.
    static void ShowIfAny(const std::vector<FailedFile>& failures, QWidget* parent = nullptr);
    // Failures of a build: each file's name and its exception's message.
    static void ShowIfAny(const std::vector<file_exception>& failures, QWidget* parent = nullptr);
    // Failures as the document reports them: (file name, reason) pairs.
    static void ShowIfAny(const std::vector<std::pair<std::wstring, std::wstring>>& failures,
                          QWidget* parent = nullptr);

  protected:
    void OnInitDialog() override;

  private:
    void ShowReason(int row);

    std::vector<FailedFile> failures_;
};
