/*
 * Runs Qt's own file dialog to open, save or choose a folder, and translates paths and filters
 * between the program's form and Qt's. Each call builds a fresh dialog, prepares it, chooses a
 * start folder, runs it and writes the caller's path only when something was chosen. The folder
 * last used carries over between calls on the same object, and opening files also carries over the
 * window size and view mode. The running itself goes through a replaceable function, so that a
 * caller can drive the dialog without a user.
 */
#include "controls/filedialog/FileDialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

#include "controls/MainWindow.h"
#include "controls/filedialog/FileFilters.h"

namespace {

// View modes as stored.
constexpr DWORD kModeUnset = 0;
constexpr DWORD kModeDetails = 2;
constexpr DWORD kModeList = 4;
constexpr DWORD kModeTiles = 6;

// The stored numbers 1, 3, 4 and 5 are all shown as Qt's plain list. They are told apart only so
// that KeepPlacement can leave the stored one alone.
bool IsListViewMode(DWORD mode) {
    return mode == 1 || mode == 3 || mode == kModeList || mode == 5;
}

// Shared by all dialogs of the program and created on first use. While it is empty, Run calls
// exec().
FileDialog::Runner& CurrentRunner() {
    static FileDialog::Runner runner;
    return runner;
}

int Run(QFileDialog& dialog) {
    const FileDialog::Runner& runner = CurrentRunner();
    return runner ? runner(dialog) : dialog.exec();
}

QString Native(const std::wstring& path) {
    return QString::fromStdString(NativePath(path));
}

std::wstring Program(const QString& path) {
    return FromNativePath(path.toStdString());
}

bool IsFolder(const std::wstring& path) {
    return !path.empty() && QFileInfo(Native(path)).isDir();
}

// A name the dialog can show as the file to choose: no folder separator, no wildcard
// (which the dialog would take as a filter), no control characters.
bool IsUsableFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7F || c == L'/' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
            c == L'>' || c == L'|')
            return false;
    return true;
}

// Return in the dialog's list of files opens the entry under the focus, as the desktop's own
// dialogs do. Qt's views enter a folder under the focus but take the chosen entries as the
// file to open, and the entry under the focus is not chosen when the list took the focus by
// the keyboard: that entry becomes the one chosen first.
class ReturnOpensFocused : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        // Enter on the number pad carries the keypad modifier, which is masked out; with Shift,
        // Ctrl or Alt the key is left to the view.
        if (!view || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QModelIndex focused = view->currentIndex();
        // Whole rows are selected because the details view has several columns. An entry already
        // selected is left alone, which keeps a choice of several files. Returning false
        // afterwards lets the view handle the key with the new selection.
        if (focused.isValid() && view->selectionModel() && !view->selectionModel()->isSelected(focused))
            view->selectionModel()->select(focused,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return false;
    }
};

bool IsInside(const QString& folder, const QString& root) {
    const QString cleanRoot = QDir::cleanPath(root);
    const QString clean = QDir::cleanPath(folder);
    // The slash keeps a sibling with the same beginning out: "/data/ab" is not inside "/data/a". A
    // root of "/" already ends in one and gets no second.
    return clean == cleanRoot || clean.startsWith(cleanRoot.endsWith(u'/') ? cleanRoot : cleanRoot + u'/');
}

}  // namespace

// Hands back the runner that was set before, so the caller can restore it; an empty one brings
// back the normal exec().
FileDialog::Runner FileDialog::SetRunner(Runner runner) {
    Runner previous = std::move(CurrentRunner());
    CurrentRunner() = std::move(runner);
    return previous;
}

FileDialog::FileDialog(const std::wstring& title, QWidget* owner)
    : title_(title), owner_(owner), folder_(ownFolder_), state_(ownState_) {
    // With the mode unset, RestorePlacement leaves the dialog's view as Qt opens it.
    ownState_.viewMode = kModeUnset;
}

FileDialog::FileDialog(const std::wstring& title, std::wstring& folder, QWidget* owner)
    : title_(title), owner_(owner), folder_(folder), state_(ownState_) {
    ownState_.viewMode = kModeUnset;
}

// The state comes from the caller, so its view mode is used as given and not reset as in the other
// constructors.
FileDialog::FileDialog(const std::wstring& title, FileDialogState& state, std::wstring& folder,
                       QWidget* owner)
    : title_(title), owner_(owner), folder_(folder), state_(state) {}

// The option for Qt's own dialog has to come first: the child views looked up below by object name
// exist only in that one. The event filter is a child of the dialog and goes away with it.
void FileDialog::Prepare(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* opener = new ReturnOpensFocused(&dialog);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->objectName() == QLatin1String("listView") ||
            view->objectName() == QLatin1String("treeView"))
            view->installEventFilter(opener);
    // The program's filters name their patterns in the description already.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!title_.empty()) dialog.setWindowTitle(QString::fromStdWString(title_));
}

// Tries the folder of the given path, then the remembered one. If a folder is remembered but no
// longer exists, the home folder is used; if none is, Qt's default stands. The bare name is
// selected last, as it is looked up in the folder set before.
void FileDialog::StartAt(QFileDialog& dialog, const std::wstring& in) const {
    const PathName path(in);
    const std::wstring inFolder = path.GetFolder();
    if (IsFolder(inFolder))
        dialog.setDirectory(Native(inFolder));
    else if (IsFolder(folder_))
        dialog.setDirectory(Native(folder_));
    else if (!folder_.empty())
        dialog.setDirectory(QDir::homePath());
    const std::wstring name = path.GetFileName();
    if (IsUsableFileName(name)) dialog.selectFile(QString::fromStdWString(name));
}

void FileDialog::RestorePlacement(QFileDialog& dialog) {
    // Qt's dialog has only a detail and a list view, so the tiles mode is dropped and the view
    // left as it is.
    if (state_.viewMode == kModeTiles) state_.viewMode = kModeUnset;
    if (state_.viewMode == kModeDetails)
        dialog.setViewMode(QFileDialog::Detail);
    else if (IsListViewMode(state_.viewMode))
        dialog.setViewMode(QFileDialog::List);
    // An empty or inverted rectangle is ignored. One from 100 to 740 across and 100 to 580 down
    // gives 640 x 480.
    const RECT& rect = state_.windowRect;
    // Only the size: the dialog opens centred on its owner.
    if (rect.left != rect.right && rect.right - rect.left > 0 && rect.bottom - rect.top > 0)
        dialog.resize(rect.right - rect.left, rect.bottom - rect.top);
}

// The window rectangle is kept after Cancel too, the view mode only after a choice. A stored list
// mode of 1, 3 or 5 survives as long as the dialog still shows a list, and is not turned into 4.
void FileDialog::KeepPlacement(const QFileDialog& dialog, bool accepted) {
    const QRect geometry = dialog.geometry();
    // RECT's right and bottom lie just past the window, while QRect::right() is one less: left 100
    // and width 640 must give 740, or the size would shrink by a pixel at each use.
    state_.windowRect = RECT{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                             geometry.top() + geometry.height()};
    if (!accepted) return;
    if (dialog.viewMode() == QFileDialog::Detail)
        state_.viewMode = kModeDetails;
    else if (!IsListViewMode(state_.viewMode))
        state_.viewMode = kModeList;
}

void FileDialog::Remember(const std::wstring& path) {
    folder_ = PathName(path).GetFolder();
}

bool FileDialog::RunOpen(std::vector<std::wstring>& paths, const std::wstring& in, const wchar_t* filter,
                         bool several) {
    QFileDialog dialog(owner_ ? owner_.data() : GetMainWindow());
    Prepare(dialog);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(NameFiltersFromPairs(filter));
    RestorePlacement(dialog);
    StartAt(dialog, in);
    // Requiring a selected file as well means paths.front() below has an element to return.
    const bool accepted = Run(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    KeepPlacement(dialog, accepted);
    if (!accepted) return false;
    // Cleared only after a choice, so Cancel leaves the caller's list as it was.
    paths.clear();
    for (const QString& file : dialog.selectedFiles()) paths.push_back(Program(file));
    Remember(paths.front());
    return true;
}

bool FileDialog::OpenFile(PathName& path, const wchar_t* filter) {
    std::vector<std::wstring> chosen;
    if (!RunOpen(chosen, path.GetPath(), filter, false)) return false;
    path = chosen.front();
    return true;
}

// The empty start path preselects no file. The result is gathered in a local list and moved out on
// success.
bool FileDialog::GetOpenPaths(std::vector<std::wstring>& paths, const wchar_t* filter) {
    std::vector<std::wstring> chosen;
    if (!RunOpen(chosen, {}, filter, true)) return false;
    paths = std::move(chosen);
    return true;
}

// Unlike opening, saving neither restores nor keeps the window size and view mode. The path given
// supplies the start folder and the suggested name.
bool FileDialog::SaveFile(PathName& path, const wchar_t* filter, const wchar_t* defaultExtension) {
    QFileDialog dialog(owner_ ? owner_.data() : GetMainWindow());
    Prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(NameFiltersFromPairs(filter));
    if (defaultExtension && *defaultExtension) {
        QString extension = QString::fromWCharArray(defaultExtension);
        // Both ".bmp" and "bmp" are accepted and give "bmp". Qt adds the suffix to a name typed
        // without one.
        if (extension.startsWith(u'.')) extension.remove(0, 1);
        dialog.setDefaultSuffix(extension);
    }
    StartAt(dialog, path.GetPath());
    if (Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = Program(dialog.selectedFiles().front());
    Remember(path.GetPath());
    return true;
}

bool FileDialog::BrowseFolder(PathName& path, bool allowNewFolder, const std::wstring& root) {
    // The remembered folder is replaced by the given path before the dialog runs, so this holds
    // after Cancel too.
    folder_ = path.GetPath();
    QFileDialog dialog(owner_ ? owner_.data() : GetMainWindow());
    Prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!allowNewFolder) {
        // Read-only mode stops the dialog from creating, renaming or deleting folders; the button
        // is hidden so that it does not offer what is switched off.
        dialog.setOption(QFileDialog::ReadOnly);
        if (auto* button = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) button->hide();
    }
    if (IsFolder(folder_))
        dialog.setDirectory(Native(folder_));
    else if (!folder_.empty())
        dialog.setDirectory(QDir::homePath());
    // A root that is empty or not an existing folder sets no limit.
    const QString rootFolder = IsFolder(root) ? Native(root) : QString();
    if (!rootFolder.isEmpty()) {
        if (!IsInside(dialog.directory().absolutePath(), rootFolder)) dialog.setDirectory(rootFolder);
        dialog.setSidebarUrls({QUrl::fromLocalFile(rootFolder)});
        // Sends the user back to the root on leaving it. The dialog is the connection's context,
        // so the reference captured here lasts as long as the connection.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                         [&dialog, rootFolder](const QString& folder) {
                             if (!IsInside(folder, rootFolder)) dialog.setDirectory(rootFolder);
                         });
    }
    if (Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().front();
    // A folder can also be typed without being entered, so the choice is checked again; one
    // outside the root counts as Cancel.
    if (!rootFolder.isEmpty() && !IsInside(chosen, rootFolder)) return false;
    // Trailing backslashes are removed from the result, but a path of a single backslash is kept.
    std::wstring result = Program(QDir::cleanPath(chosen));
    while (result.size() > 1 && result.back() == L'\\') result.pop_back();
    path = result;
    return true;
}

// This and the two functions below do the same work for a plain string: they go through a PathName
// copy and assign the caller's string only on success.
bool FileDialog::GetOpenPath(std::wstring& path, const wchar_t* filter) {
    PathName chosen(path);
    if (!OpenFile(chosen, filter)) return false;
    path = chosen.GetPath();
    return true;
}

bool FileDialog::GetSavePath(std::wstring& path, const wchar_t* filter, const wchar_t* defaultExtension) {
    PathName chosen(path);
    if (!SaveFile(chosen, filter, defaultExtension)) return false;
    path = chosen.GetPath();
    return true;
}

bool FileDialog::GetFolderPath(std::wstring& path, bool allowNewFolder, const std::wstring& root) {
    PathName chosen(path);
    if (!BrowseFolder(chosen, allowNewFolder, root)) return false;
    path = chosen.GetPath();
    return true;
}
