/*
 * Builds the window's menus and bars and ties them to one command table. Menu items and buttons
 * carry their command id as action data and are gathered in actions_; a click leads to RunCommand,
 * which executes the table's entry and then refreshes the gathered actions from the table.
 * SetSlideView later joins a document's slide list to the slide bar and status bar, while status
 * and progress messages arrive as custom events. The placement is read from the settings at
 * construction and written back on closing.
 */
#include "app/MainFrame.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "app/CommandIds.h"
#include "app/MainMenu.h"
#include "app/RecentFileList.h"
#include "app/SlideBar.h"
#include "app/StatusMessages.h"
#include "app/WebPages.h"
#include "app/view/SlideEdit.h"
#include "app/view/TrevoltView.h"
#include "controls/ControlId.h"
#include "controls/WindowMessages.h"
#include "controls/buttons/NewToolBar.h"
#include "platform/resources/ProgramResources.h"

namespace {
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 640;
constexpr UINT kToolBarStripId = 484;  // PNG: one 20 x 19 picture per button
constexpr int kToolBarImageWidth = 20;

int CommandOf(const QAction* action) {
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

QImage LoadToolBarStrip() {
    QImage strip;
    if (const auto bytes = resources::FindResourceBytes(L"PNG", kToolBarStripId))
        strip.loadFromData(bytes->data(), int(bytes->size()), "PNG");
    return strip;
}

// Qt's button for the buttons a short bar cannot show has no name of its own.
void NameOverflowButton(QToolBar* bar) {
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Buttons"));
}
}  // namespace

const std::vector<int>& CMainFrame::ToolBarButtons() {
    using namespace cmd;
    static const std::vector<int> buttons = {
        kFileNew,       kFileOpen,   kFileSave,       0, kEditCut,          kEditCopy,
        kEditPaste,     0,           kShowProperties, kSoundTrackProperties, kSlideProperties, 0,
        kPreviewShow,   kInsertSlide, kDeleteSlide,   0, kEditUndo,         kEditRedo,
        0,              kViewMode,   kAppAbout,       kHelpHomePage};
    return buttons;
}

CMainFrame::CMainFrame(TrevoltData& settings, const std::wstring& title, bool windowsMediaAvailable)
    : settings_(settings), title_(title), statusBar_(new CProgressStatusBar(this)) {
    setObjectName(QStringLiteral("mainFrame"));
    setStatusBar(statusBar_);
    // The slide list takes this place (SetSlideView).
    setCentralWidget(new QWidget(this));
    BuildMenus(windowsMediaAvailable);
    BuildToolBar();
    BuildSlideBar();
    AddFrameCommands();
    // The default size is set first, because RestorePlacement leaves the geometry alone when
    // nothing usable is stored.
    resize(kDefaultWidth, kDefaultHeight);
    RestorePlacement(settings_.mainWindowPlacement);
    setWindowTitle(QString::fromStdWString(title_));
    previousHelp_ = SetContextHelpHandler(
        [](int dialog, int control) { OpenWebPage(ContextHelpAddress(dialog, control)); });
    UpdateCommandUi();
}

CMainFrame::~CMainFrame() {
    // The handler in force before the constructor ran is put back, so frames that overlap in time
    // must go in reverse order of their creation.
    SetContextHelpHandler(previousHelp_);
}

// actions_ holds plain pointers, so code that deletes a tracked action must take it out of the
// list first, or UpdateCommandUi would reach a dead object.
void CMainFrame::Track(QAction* action) {
    actions_.push_back(action);
}

void CMainFrame::BuildMenus(bool windowsMediaAvailable) {
    AddMenuItems(menuBar(), MainMenuItems(), [this](QAction* action) {
        Track(action);
        const int id = CommandOf(action);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    });
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);

    // The items the program does not offer, and the About item with the program's name.
    std::vector<int> removed = {cmd::kSlideEditor, cmd::kSlideEditorToo};
    if (windowsMediaAvailable) removed.push_back(cmd::kInstallWindowsMedia);
    for (int id : removed) {
        // MenuAction returns the first match still tracked, so the loop ends once every visible
        // menu item with this id is gone; without the erase it would find the deleted action
        // again.
        while (QAction* action = MenuAction(id)) {
            actions_.erase(std::find(actions_.begin(), actions_.end(), action));
            if (auto* menu = qobject_cast<QMenu*>(action->parent())) menu->removeAction(action);
            delete action;
        }
    }
    if (QAction* about = MenuAction(cmd::kAppAbout))
        about->setText(QStringLiteral("&About %1...").arg(QString::fromStdWString(title_)));
    // Kept as a pointer because MenuAction could not find it again later: SetRecentFiles hides it
    // and gives its id to the first recent file.
    recentPlaceholder_ = MenuAction(cmd::kFileRecentFirst);

    // F1 has no menu item.
    auto* help = new QAction(this);
    // This action is not tracked and calls ShowContextHelp directly, so no table state can disable
    // the key; addAction on the frame is what makes the shortcut active.
    help->setData(cmd::kContextHelp);
    help->setShortcuts(ShortcutsOf(cmd::kContextHelp));
    help->setShortcutContext(Qt::WindowShortcut);
    connect(help, &QAction::triggered, this, [this] { ShowContextHelp(); });
    addAction(help);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = new CNewToolBar(ToolBarButtons(), this, [](int id) { return ToolTipOf(id); });
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setWindowTitle(QStringLiteral("Tool Bar"));
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    const QImage strip = LoadToolBarStrip();
    if (!strip.isNull()) toolBar_->LoadImageStrip(strip, kToolBarImageWidth);
    // Buttons are tracked but their triggered signal is not connected here, since the bar's own
    // command signal leads to RunCommand; connecting both could run a command twice.
    for (int id : ToolBarButtons()) {
        if (id == 0) continue;
        QAction* action = toolBar_->ActionOf(id);
        action->setStatusTip(StatusPromptOf(id));
        Track(action);
    }
    viewModeMenu_ = new QMenu(this);
    AddMenuItems(viewModeMenu_, ViewModeMenuItems(), [this](QAction* action) { Track(action); });
    connect(viewModeMenu_, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    toolBar_->AddDropDown(cmd::kViewMode, viewModeMenu_, false);
    connect(toolBar_, &CNewToolBar::command, this, [this](int id) { RunCommand(id); });
    addToolBar(Qt::TopToolBarArea, toolBar_);
    NameOverflowButton(toolBar_);
}

void CMainFrame::BuildSlideBar() {
    slideBarDock_ = new QToolBar(QStringLiteral("Slide Bar"), this);
    slideBarDock_->setObjectName(QStringLiteral("slideBar"));
    slideBarDock_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    slideBar_ = new CSlideBar(slideBarDock_);
    slideBarDock_->addWidget(slideBar_);
    QAction* options = slideBar_->OptionsAction();
    Track(options);
    connect(options, &QAction::triggered, this, [this] { RunCommand(cmd::kTransitionOptions); });
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, slideBarDock_);
    NameOverflowButton(slideBarDock_);
}

void CMainFrame::SetSlideView(CTrevoltView* view) {
    view_ = view;
    // Qt deletes the former central widget, and the connections made for it go too, because each
    // connection below between a view and the bars has that view as sender or receiver.
    setCentralWidget(view);
    if (!view) return;
    connect(view, &CTrevoltView::slideBarChanged, slideBar_, [this](bool enabled, int slide, int transition) {
        slideBar_->setEnabled(enabled);
        slideBar_->SetPosition(CSlideBar::kSlideSpin, slide);
        slideBar_->SetPosition(CSlideBar::kTransitionSpin, transition);
    });
    connect(slideBar_, &CSlideBar::positionChanged, view,
            [view](int spinId, int value) { view->SetSlideBarTime(spinId == CSlideBar::kTransitionSpin, value); });
    connect(slideBar_, &CSlideBar::rotate, view, [this](int id) { RunCommand(id); });
    connect(view, &CTrevoltView::statusText, statusBar_,
            [this](const QString& text, int pane) { statusBar_->SetPaneText(pane, text.toStdWString()); });
    const auto showSlideBar = [this](SlideViewMode mode) {
        slideBarDock_->setVisible(mode != SlideViewMode::kDetailedList);
    };
    connect(view, &CTrevoltView::viewModeChanged, slideBarDock_, showSlideBar);
    // Keys of disabled items do nothing: the items follow the selection and the clipboard
    // as they change, not only when a menu opens.
    connect(view, &CTrevoltView::commandsChanged, this, &CMainFrame::UpdateCommandUi, Qt::QueuedConnection);
    // This connection does not depend on the view, so a second SetSlideView would add it again;
    // UniqueConnection prevents that.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandUi,
            Qt::UniqueConnection);
    // Applied once by hand, so that the bar suits the view's present mode without waiting for a
    // change.
    showSlideBar(view->GetViewMode());
    view->AttachSlideBar(slideBar_->TransitionList(), slideBar_->Text(CSlideBar::kTransitionText),
                         slideBar_->Text(CSlideBar::kSlideText));
    view->SlideEdit()->SetOptionsAction(slideBar_->OptionsAction());
}

void CMainFrame::AddFrameCommands() {
    // isHidden is used rather than isVisible because a bar in a frame not yet shown is not
    // visible, though nobody hid it; the constructor already refreshes the tick in that state.
    commands_.Set(
        cmd::kSlideBar, [this] { slideBarDock_->setVisible(slideBarDock_->isHidden()); },
        [this](CommandUi& ui) { ui.checked = !slideBarDock_->isHidden(); });
    // The slide list acts on these; they stay enabled without it.
    for (int id : {cmd::kViewMode, cmd::kViewDetailed, cmd::kViewCompact, cmd::kViewSorter})
        commands_.Set(id, {});
    const std::pair<int, int> web[] = {{cmd::kHelpHomePage, kWebHomePage},
                                       {cmd::kHelpContents, kWebContents},
                                       {cmd::kHelpSupport, kWebTechnicalSupport},
                                       {cmd::kHelpTutorials, kWebTutorials},
                                       {cmd::kHelpResources, kWebResources}};
    // setup_ is read through this when the command runs, so a number set after construction is the
    // one sent.
    for (const auto& [id, page] : web) commands_.Set(id, [this, page = page] { OpenWebCommand(page, setup_); });
    commands_.Set(cmd::kContextHelp, [this] { ShowContextHelp(); });
}

void CMainFrame::ShowContextHelp() {
    // A dialog bar (the slide bar) answers for its controls; elsewhere the frame's help
    // names the control that has the focus.
    if (RequestContextHelp(this)) return;
    QWidget* focused = QApplication::focusWidget();
    OpenWebPage(ContextHelpAddress(0, focused && isAncestorOf(focused) ? GetControlId(focused) : 0));
}

bool CMainFrame::RunCommand(int commandId) {
    const bool ran = commands_.Execute(commandId);
    // Refreshed even when nothing ran, and needed after a run because Qt flips the tick of a
    // checkable item by itself on a click; the table's state then replaces it.
    UpdateCommandUi();
    return ran;
}

void CMainFrame::UpdateCommandUi() {
    for (QAction* action : actions_) {
        const CommandUi ui = commands_.State(CommandOf(action));
        action->setEnabled(ui.enabled);
        // An unset checked leaves the tick as it is, and an action once made checkable stays so.
        // setChecked does not emit triggered, so a refresh cannot run commands.
        if (ui.checked) {
            action->setCheckable(true);
            action->setChecked(*ui.checked);
        }
        if (ui.text) action->setText(*ui.text);
    }
}

std::vector<QAction*> CMainFrame::ActionsOf(int commandId) const {
    std::vector<QAction*> found;
    for (QAction* action : actions_)
        if (CommandOf(action) == commandId) found.push_back(action);
    return found;
}

// The view mode drop-down is left out because its items repeat ids of the View menu. The
// visibility test skips the hidden placeholder, so with recent files listed, id 57616 gives the
// first file's item.
QAction* CMainFrame::MenuAction(int commandId) const {
    for (QAction* action : actions_)
        if (CommandOf(action) == commandId && qobject_cast<QMenu*>(action->parent()) &&
            action->parent() != viewModeMenu_ && action->isVisible())
            return action;
    return nullptr;
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
    for (QAction* action : recentActions_) {
        actions_.erase(std::find(actions_.begin(), actions_.end(), action));
        delete action;
    }
    recentActions_.clear();
    if (!recentPlaceholder_) return;
    auto* menu = qobject_cast<QMenu*>(recentPlaceholder_->parent());
    // The id range holds 57631 - 57616 + 1 = 16 files, and further paths are dropped. The path at
    // index 2 gets id 57618.
    const int count = std::min<int>(int(paths.size()), cmd::kFileRecentLast - cmd::kFileRecentFirst + 1);
    for (int i = 0; i < count; ++i) {
        const int id = cmd::kFileRecentFirst + i;
        auto* action = new QAction(CRecentFileList::MenuText(i, paths[std::size_t(i)]), menu);
        action->setData(id);
        action->setStatusTip(QStringLiteral("Open this slide show"));
        // Inserting before the placeholder keeps the files in list order at its place in the menu,
        // which is why it is hidden and not removed.
        menu->insertAction(recentPlaceholder_, action);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        recentActions_.push_back(action);
        Track(action);
    }
    // The greyed "Recent File" stands in for an empty list.
    recentPlaceholder_->setVisible(count == 0);
    UpdateCommandUi();
}

void CMainFrame::SetDocumentTitle(const std::wstring& documentTitle) {
    const std::wstring shown = documentTitle.empty() ? L"Untitled" : documentTitle;
    // "[*]" is where Qt shows the unsaved mark while the window is modified.
    setWindowTitle(QString::fromStdWString(shown + L"[*] - " + title_));
}

WINDOWPLACEMENT CMainFrame::GetWindowPlacement() const {
    WINDOWPLACEMENT placement;
    placement.length = kWindowPlacementSize;
    placement.showCmd = isMaximized() ? SW_SHOWMAXIMIZED : isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // right and bottom lie one past the last pixel, so QRect::right(), which is left + width - 1,
    // would lose a pixel: left 100 and width 960 store 1060, and RestorePlacement gets 960 back.
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    return placement;
}

void CMainFrame::RestorePlacement(const WINDOWPLACEMENT& stored) {
    if (stored.length == 0) return;
    const RECT& r = stored.rcNormalPosition;
    const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (rect.width() <= 0 || rect.height() <= 0) return;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        if (available.intersects(rect)) {
            // Reopened restored at the normal rectangle, whatever state it was closed in;
            // one wider or taller than the screen (its close box off the screen) is made
            // to fit on it.
            QRect fitted(rect.topLeft(), rect.size().boundedTo(available.size()));
            // The + 1 makes up for QRect::right() being the last pixel inside. On a screen area
            // from 0 to 1919, a width of 960 allows a left of at most 960, so a stored 1500
            // becomes 960. The size is already bounded, which keeps clamp's upper limit from
            // falling below its lower one.
            fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
            fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
            setGeometry(fitted);
            return;
        }
    }
}

bool CMainFrame::event(QEvent* event) {
    // The type test must come first, since the cast below is valid only for a WindowMessageEvent.
    // Other events, and messages of unknown number, go to the base class.
    if (event->type() != WindowMessageEvent::EventType()) return QMainWindow::event(event);
    auto* message = static_cast<WindowMessageEvent*>(event);
    if (message->message == StatusTextMessage()) {
        statusBar_->SetPaneText(int(message->wParam), message->text);
        message->result = 1;
        return true;
    }
    if (message->message == ProgressMessage()) {
        switch (message->wParam) {
            case kProgressBegin:
                statusBar_->BeginProgress(int(message->lParam));
                message->result = 1;
                break;
            case kProgressStep:
                // The sender learns from the result whether StepProgress returned true; an unknown
                // progress code counts as handled but leaves the result untouched.
                message->result = statusBar_->StepProgress() ? 1 : 0;
                break;
            case kProgressEnd:
                statusBar_->EndProgress();
                message->result = 1;
                break;
            default:
                break;
        }
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Recorded before the question is asked, so a refused close also updates the settings. Without
    // a query the window closes directly.
    settings_.mainWindowPlacement = GetWindowPlacement();
    if (closeQuery_ && !closeQuery_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
