#pragma once
// The program's main window: the menu bar with its keys, the main tool bar, the slide bar
// and the status bar (message, progress and slide panes). It runs the commands of its
// menus, buttons and keys through one command table (which the application object and the
// document fill), keeps every item's enabling, tick and text current, receives the
// status-text and progress messages, keeps its placement in the settings, opens the web
// help for F1 and carries the program title with the show's.

#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "app/CommandTable.h"
#include "app/ProgressStatusBar.h"
#include "app/TrevoltData.h"
#include "controls/dialogs/ContextHelp.h"

class CNewToolBar;
class CSlideBar;
class CTrevoltView;
class QAction;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
  public:
    // The main tool bar's buttons (0 for a separator).
    static const std::vector<int>& ToolBarButtons();

    // The settings record is read for the placement and written when the frame closes; it
    // must outlive the frame. Without the Windows Media components the Help menu offers to
    // install them.
    CMainFrame(TrevoltData& settings, const std::wstring& title, bool windowsMediaAvailable = true);
    ~CMainFrame() override;

    CProgressStatusBar* GetStatusBar() const { return statusBar_; }
    CNewToolBar* GetToolBar() const { return toolBar_; }
    CSlideBar* GetSlideBar() const { return slideBar_; }
    QToolBar* GetSlideBarDock() const { return slideBarDock_; }
    QMenu* GetViewModeMenu() const { return viewModeMenu_; }

    // The slide list of the open document becomes the central widget (the one before it
    // goes): it fills and follows the slide bar, shows its status texts, and the slide bar
    // is shown in every view mode but the detailed list.
    void SetSlideView(CTrevoltView* view);
    CTrevoltView* GetSlideView() const { return view_; }

    CommandTable& Commands() { return commands_; }
    // Runs the command as its menu item would (nothing when it is disabled), then brings
    // every item up to date; false when nothing ran.
    bool RunCommand(int commandId);
    // Enabling, ticks and texts of every menu item and button from the command table.
    void UpdateCommandUi();
    // The menu items and buttons of a command (menus first).
    std::vector<QAction*> ActionsOf(int commandId) const;
    // Its visible item in the menu bar; null when the menus have none.
    QAction* MenuAction(int commandId) const;

    // The recent-file items of the File menu, in order (file-system paths).
    void SetRecentFiles(const std::vector<std::string>& paths);
    // The caption: the show's title, the unsaved mark ("*" while the window is modified),
    // " - " and the program title.
    void SetDocumentTitle(const std::wstring& documentTitle);
    // Asked when the window is about to close (after its placement is kept); false keeps
    // it open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }
    // The setup number the web commands send.
    void SetSetupNumber(int setup) { setup_ = setup; }

    // The window's placement as the settings keep it.
    WINDOWPLACEMENT GetWindowPlacement() const;
    // Applies a stored placement restored to its normal rectangle; nothing for length 0 or a
    // rectangle on no screen.
    void RestorePlacement(const WINDOWPLACEMENT& placement);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus(bool windowsMediaAvailable);
    void BuildToolBar();
    void BuildSlideBar();
    void AddFrameCommands();
    void Track(QAction* action);
    void ShowContextHelp();

    TrevoltData& settings_;
    std::wstring title_;
    int setup_ = 0;
    CommandTable commands_;
    CProgressStatusBar* statusBar_;
    CNewToolBar* toolBar_ = nullptr;
    CSlideBar* slideBar_ = nullptr;
    QToolBar* slideBarDock_ = nullptr;
    CTrevoltView* view_ = nullptr;
    QMenu* viewModeMenu_ = nullptr;
    QAction* recentPlaceholder_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::vector<QAction*> actions_;  // every item with a command id: menus, then buttons
    std::function<bool()> closeQuery_;
    ContextHelpHandler previousHelp_;
};
