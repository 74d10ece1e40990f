#pragma once
// The base of the program's ordinary dialogs: controls built by the derived class into
// Body(), an optional tip panel under them, one tool-tip control shared with the
// sub-dialogs inside, data exchange and context help.
//
// Life: construct (SetTips in the constructor), then DoModal (or show) runs OnInitDialog
// once before the dialog first appears; OK runs OnOK (save with validation, then end with
// IDOK), Cancel, Escape and the close box run OnCancel (end with IDCANCEL).

#include <vector>

#include <QDialog>

#include "controls/dialogs/ContextHelp.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/dialogs/Tips.h"

class CTipBox;
class QVBoxLayout;

class CTipDialog : public QDialog, public TipHost, public DataExchangeHost, public HelpIdentity {
    Q_OBJECT
  public:
    CTipDialog(int templateId, QWidget* parent, bool showPanel = true);
    ~CTipDialog() override;

    void SetTips(const TipEntry* table, int count, int defaultTipId);

    int TemplateId() const { return templateId_; }
    // Runs the dialog; the id it ended with (IDOK, IDCANCEL or a button's own id).
    int DoModal();
    void EndDialog(int result) { done(result); }
    // OnInitDialog once; DoModal and the first show call it.
    void EnsureInitialized();
    bool IsInitialized() const { return initialized_; }

    CToolTipCtrlEx* ToolTips() override { return &toolTips_; }
    void ShowTip(int stringId) override;
    CTipBox* TipPanel() const { return panel_; }

    int HelpTemplateId() const override { return templateId_; }
    bool IsHelpContext() const override { return true; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

  protected:
    // The layout the derived class fills, above the tip panel.
    QVBoxLayout* Body() const { return body_; }
    // The row of "OK" (the default button, IDOK) and "Cancel" (IDCANCEL) at the right of
    // the body, running OnOK and OnCancel.
    void AddOkCancelButtons();

    // Loads the controls and registers the tips; derived classes call the base first
    // when they extend it.
    virtual void OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void DoDataExchange(DataExchange&) override {}
    QWidget* ExchangeWidget() override { return this; }

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    int templateId_;
    bool initialized_ = false;
    QVBoxLayout* body_;
    CTipBox* panel_ = nullptr;
    CToolTipCtrlEx toolTips_;
    std::vector<TipEntry> tips_;
    int defaultTip_ = 0;
};
