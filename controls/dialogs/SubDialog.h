#pragma once
// A panel that takes the place of a placeholder control in its host: its position in the
// host's layout, its place in the tab order and its control id, keeping its own size. It
// shares the tool-tip control (and so the tip panel) of the nearest dialog or sheet
// around it, or has its own when there is none (its tips then only give bubbles). Context
// help inside it names its template id as the control. Disabling it greys everything in
// it. Changes reach the host through `notify` with the code and value the panel defines.
//
// The derived class builds its controls in its constructor (or in OnInitDialog before
// calling the base) into its own layout.

#include <memory>
#include <vector>

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "controls/dialogs/ContextHelp.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/dialogs/Tips.h"

class QLabel;

class CSubDialog : public QWidget, public DataExchangeHost, public HelpIdentity {
    Q_OBJECT
  public:
    explicit CSubDialog(int templateId, QWidget* parent = nullptr);
    ~CSubDialog() override;

    void SetTips(const TipEntry* table, int count, int defaultTipId);
    int TemplateId() const { return templateId_; }

    // Initialises the panel (OnInitDialog) and puts it in place of the host's placeholder
    // control of that id; false when the host has no such control.
    bool Create(QWidget* host, int placeholderId);
    // Takes the placeholder's place (layout position, tab place, id) and deletes it.
    bool ReplacePlaceholder(QWidget* host, int placeholderId);

    bool IsInitialized() const { return initialized_; }
    void EnsureInitialized();
    // The control in use: an ancestor's, or the panel's own.
    CToolTipCtrlEx* ToolTips() const { return toolTips_; }
    int DefaultTipId() const { return defaultTip_; }

    int HelpTemplateId() const override { return templateId_; }
    bool IsHelpContext() const override { return false; }

    // The host's label that stands for the panel: it focuses the panel's first control and
    // names every control in it that has no name of its own.
    void SetLabel(QLabel* label);

    // Exchanges the values with the controls (public: hosts call it from their own
    // exchange).
    using DataExchangeHost::UpdateData;

  signals:
    // A change for the host: the code and its value (see each panel).
    void notify(int code, const QVariant& value);

  protected:
    virtual void OnInitDialog();
    void DoDataExchange(DataExchange&) override {}
    QWidget* ExchangeWidget() override { return this; }
    void Notify(int code, const QVariant& value = {}) { emit notify(code, value); }
    void keyPressEvent(QKeyEvent* e) override;

  private:
    int templateId_;
    bool initialized_ = false;
    QPointer<CToolTipCtrlEx> toolTips_;
    std::unique_ptr<CToolTipCtrlEx> ownToolTips_;
    std::vector<TipEntry> tips_;
    int defaultTip_ = 0;
};
