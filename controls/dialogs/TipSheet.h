#pragma once
// Property sheets and their pages with tips. A sheet shows its pages as tabs over the
// buttons OK (1), Cancel (2) and Apply (0x3021), with one tip panel and one tool-tip
// control shared by every page and the sub-dialogs inside them. A page is initialised
// (its controls loaded, its tips registered) when it is first shown; only pages that were
// initialised take part in OK, Apply and Cancel, so a page never opened saves nothing.
//
// Leaving a page runs its OnKillActive (a save with validation): when that fails the page
// stays. OK runs the active page's OnKillActive, then OnOK of every initialised page, then
// ends the sheet with IDOK. A resizable sheet has a size grip and never gets smaller than
// its size when first shown. Ctrl+Tab and Ctrl+PageDown go to the next page, Ctrl+Shift+Tab
// and Ctrl+PageUp to the one before, wherever the focus is, unless the control holding it
// claims the key for itself (a shortcut override); with the focus in a tab widget inside a
// page, that one steps its own pages. User-interface thread only.

#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "controls/dialogs/ContextHelp.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/dialogs/Tips.h"

class CTipBox;
class CTipSheet;
class QPushButton;
class QSizeGrip;
class QTabWidget;
class QVBoxLayout;

class CTipPage : public QWidget, public TipHost, public DataExchangeHost, public HelpIdentity {
    Q_OBJECT
  public:
    // The caption is the string with that id, or `caption` when the id is 0 or unknown.
    CTipPage(int templateId, int captionStringId, const std::wstring& caption = {});
    ~CTipPage() override;

    void SetTips(const TipEntry* table, int count, int defaultTipId);
    int TemplateId() const { return templateId_; }
    const std::wstring& Caption() const { return caption_; }
    CTipSheet* Sheet() const { return sheet_; }
    bool IsInitialized() const { return initialized_; }
    void EnsureInitialized();

    // Pages answer no control, so that sub-dialogs find the sheet's.
    CToolTipCtrlEx* ToolTips() override { return nullptr; }
    // The page's own control: the sheet's, once the page is initialised in a sheet.
    CToolTipCtrlEx* SharedToolTips() const { return toolTips_; }
    void ShowTip(int stringId) override;

    int HelpTemplateId() const override { return templateId_; }
    bool IsHelpContext() const override { return true; }

    // Marks the page changed (the sheet enables Apply).
    void SetModified(bool changed = true);
    bool IsModified() const { return modified_; }

    // Hooks of the sheet; the defaults load, save with validation and do nothing else.
    virtual void OnInitDialog();
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual bool OnApply();

  protected:
    void DoDataExchange(DataExchange&) override {}
    QWidget* ExchangeWidget() override { return this; }
    void keyPressEvent(QKeyEvent* e) override;

  private:
    friend class CTipSheet;

    int templateId_;
    std::wstring caption_;
    CTipSheet* sheet_ = nullptr;
    CToolTipCtrlEx* toolTips_ = nullptr;
    std::vector<TipEntry> tips_;
    int defaultTip_ = 0;
    bool initialized_ = false;
    bool modified_ = false;
};

class CTipSheet : public QDialog, public TipHost {
    Q_OBJECT
  public:
    static constexpr int kApplyId = 0x3021;

    CTipSheet(const std::wstring& caption, QWidget* parent, int initialPage = 0, bool showPanel = true,
              bool resizable = false);
    ~CTipSheet() override;

    // The page becomes the sheet's child (and the next tab).
    void AddPage(CTipPage* page);
    void SetTips(const TipEntry* table, int count, int defaultTipId);

    int GetPageCount() const;
    CTipPage* GetPage(int index) const;
    int GetActiveIndex() const;
    CTipPage* GetActivePage() const;
    // Moves to the page when the active one lets go; false when it does not.
    bool SetActivePage(int index);

    int DoModal();
    void EndDialog(int result) { done(result); }
    void EnsureInitialized();

    CToolTipCtrlEx* ToolTips() override { return &toolTips_; }
    void ShowTip(int stringId) override;
    CTipBox* TipPanel() const { return panel_; }
    QTabWidget* TabControl() const { return tabs_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* ApplyButton() const { return apply_; }
    QSizeGrip* Grip() const { return grip_; }
    bool IsResizable() const { return resizable_; }

    // Apply: the active page's check, then OnApply of every initialised page.
    bool Apply();

    void accept() override;
    void reject() override;

  protected:
    virtual void OnInitDialog();
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void OnTabChanged(int index);
    void ActivatePage(int index);
    // Steps the tab widget nearest the focus to its next (+1) or previous (-1) enabled page.
    void StepPage(int step);
    void UpdateApply();
    friend class CTipPage;

    bool resizable_;
    int initialPage_;
    bool initialized_ = false;
    bool switching_ = false;
    int current_ = -1;
    QTabWidget* tabs_;
    CTipBox* panel_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QSizeGrip* grip_ = nullptr;
    CToolTipCtrlEx toolTips_;
    std::vector<TipEntry> tips_;
    int defaultTip_ = 0;
};
