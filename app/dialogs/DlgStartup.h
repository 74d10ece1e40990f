#pragma once
// The start-up dialog, "Start a Slide Show": a new show, a new show from a folder of
// pictures, or an existing show picked from "More files..." and the recent files. Picking
// an entry of the list chooses "Open an existing slide show", and either "Create" choice
// lets go of it; a double click on an entry opens it, whatever was chosen before (the
// entry is picked and OK answered). Every control is in the Tab order and each choice has
// its mnemonic. F1 asks for this dialog's help (338).
//
// The caller sets `choice` (the stored start choice) before DoModal and on IDOK reads
// `choice`, `dontShowAgain` and the entry chosen (`SelectedRecentFile`).

#include <string>
#include <vector>

#include <QImage>

#include "controls/dialogs/TipDialog.h"

class CDlgStartup : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 338;
    static constexpr int kNewShowId = 1009;  // first of the choice radio group
    static constexpr int kFromFolderId = 1024;
    static constexpr int kOpenShowId = 1010;
    static constexpr int kListId = 1040;
    static constexpr int kDontShowId = 1006;
    static constexpr int kPictureIds[3] = {1071, 1072, 1073};
    static constexpr int kPictureStrip = 337;

    enum Choice { kNewShow = 0, kNewShowFromFolder = 1, kOpenShow = 2 };

    // recentFiles: the recent-file list in its order (empty entries are skipped), or null;
    // currentFolder: names of files directly in it are shown without their folder.
    explicit CDlgStartup(const std::vector<std::wstring>* recentFiles, QWidget* parent = nullptr,
                         std::wstring currentFolder = {});

    int choice = kNewShow;  // a value outside the three choices counts as kNewShow
    int dontShowAgain = 0;
    int selectedIndex = -1;  // list row: 0 "More files...", n > 0 a recent file; -1 none

    // The recent file of the selected row; empty for "More files..." or no selection.
    std::wstring SelectedRecentFile() const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    // Another choice than opening a show lets go of the list's entry.
    void FollowChoice();

    std::vector<std::wstring> listed_;  // the recent files shown, row n at n - 1
    std::wstring currentFolder_;
};

// The three pictures of the choices, cut from a strip three squares wide (side: the strip's
// height); null images when the strip is too short.
std::vector<QImage> CutStartupPictures(const QImage& strip);

// The name a recent file (either path form) is listed under: the file name alone when it
// lies directly in the current folder, else the path as the File menu shows it (the
// desktop's form, "~" for the home folder).
std::wstring RecentFileDisplayName(const std::wstring& path, const std::wstring& currentFolder);
