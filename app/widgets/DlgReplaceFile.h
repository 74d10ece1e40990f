#pragma once
// The question asked while the pictures of a show whose files have moved are looked for:
// replace the reference to the missing file with the file found under the same name?
// DoModal answers IDYES (6, replace this one), IDNO (7, keep it), 3 ("Yes to All":
// replace this and every further match without asking) or IDCANCEL (2, stop; also
// Escape and the close box). The caption is the program's title.

#include <string>

#include "controls/dialogs/TipDialog.h"

class CDlgReplaceFile : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 414;
    static constexpr int kMissingFileId = 1187;
    static constexpr int kFoundFileId = 1188;
    static constexpr int kYesToAllId = 3;

    explicit CDlgReplaceFile(QWidget* parent = nullptr);

    // Filled by the caller before DoModal.
    std::wstring missingFile;
    std::wstring foundFile;

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;
};
