#pragma once
// "Create Screen Saver": the screen saver's name (at most 24 characters, the length of
// the host's name field) and whether to install it once written. Edits the caller's
// options on OK only.

#include "controls/dialogs/TipDialog.h"
#include "publish/ScreenSaver.h"

class CDlgCreateScreenSaver : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 241;
    static constexpr int kNameId = 1001;
    static constexpr int kInstallId = 1006;

    explicit CDlgCreateScreenSaver(ScreenSaverOptions& options, QWidget* parent = nullptr);

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

  private:
    ScreenSaverOptions& result_;
    ScreenSaverOptions working_;
};
