#pragma once
// The program's open, save and folder dialogs, over Qt's own (never the desktop's native)
// file dialog so that the remembered folder, size and view always apply.
//
// Each FileDialog remembers a folder: its own string, or the caller's, updated in place,
// so that each kind of file keeps its folder. The open dialogs also keep a FileDialogState
// (their own, zeroed, or the caller's): the dialog's size (the dialog opens at that size,
// centred on its owner) and its view of the files. Qt has two views: the detail view
// (mode 2) and the list view, which stands for modes 1 (thumbnails), 3 (icons), 4 (list)
// and 5 (small icons); a stored mode among those is kept while the dialog stays in the
// list view. Tiles (6) are never restored.
//
// A dialog opens in the folder of the path passed in when that folder exists, else in the
// remembered folder; an empty remembered folder leaves the choice to the dialog, one that
// no longer exists opens at the user's home folder. A path's file name that cannot name a
// file here is dropped (the dialog opens with an empty name). Paths in and out are in the
// program's form (backslashes). Cancel returns false and changes nothing but the stored
// size. User-interface thread only.

#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "controls/FileDialogState.h"
#include "support/PathName.h"

class QFileDialog;
class QWidget;

class FileDialog {
  public:
    // Runs a prepared dialog and gives its result (QDialog::Accepted or Rejected). The
    // default runs it modally; tests drive it without a nested event loop.
    using Runner = std::function<int(QFileDialog&)>;
    // Returns the runner it replaces; an empty runner restores the default.
    static Runner SetRunner(Runner runner);

    // Owner null: the program's main window.
    explicit FileDialog(const std::wstring& title, QWidget* owner = nullptr);
    FileDialog(const std::wstring& title, std::wstring& folder, QWidget* owner = nullptr);
    FileDialog(const std::wstring& title, FileDialogState& state, std::wstring& folder,
               QWidget* owner = nullptr);
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // One existing file. Filters: see FileFilters.h (null: every file).
    bool OpenFile(PathName& path, const wchar_t* filter);
    // Several existing files, each as a full path; their folder is remembered.
    bool GetOpenPaths(std::vector<std::wstring>& paths, const wchar_t* filter);
    // A file to write: asks before replacing an existing one; a name typed without an
    // extension gets defaultExtension (without its dot; null or empty for none).
    bool SaveFile(PathName& path, const wchar_t* filter, const wchar_t* defaultExtension);
    // A folder: the path passed in becomes the remembered folder and is selected; the
    // chosen folder comes back without a trailing backslash. Without allowNewFolder no
    // folder can be made in the dialog. With a root the dialog stays inside it.
    bool BrowseFolder(PathName& path, bool allowNewFolder, const std::wstring& root = {});

    // The same on plain strings.
    bool GetOpenPath(std::wstring& path, const wchar_t* filter);
    bool GetSavePath(std::wstring& path, const wchar_t* filter, const wchar_t* defaultExtension);
    bool GetFolderPath(std::wstring& path, bool allowNewFolder = true, const std::wstring& root = {});

    const std::wstring& Folder() const { return folder_; }
    const FileDialogState& State() const { return state_; }

  private:
    bool RunOpen(std::vector<std::wstring>& paths, const std::wstring& in, const wchar_t* filter,
                 bool several);
    void Prepare(QFileDialog& dialog) const;
    void StartAt(QFileDialog& dialog, const std::wstring& in) const;
    void RestorePlacement(QFileDialog& dialog);
    void KeepPlacement(const QFileDialog& dialog, bool accepted);
    void Remember(const std::wstring& path);

    std::wstring title_;
    QPointer<QWidget> owner_;
    std::wstring ownFolder_;
    std::wstring& folder_;
    FileDialogState ownState_{};
    FileDialogState& state_;
};
