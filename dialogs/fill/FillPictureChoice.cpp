/*
 * Opens the file dialog on the current picture when its folder exists, and hands back the chosen
 * path only on success.
 */
#include "dialogs/fill/FillPictureChoice.h"

#include <QDir>
#include <QFileInfo>

#include "app/widgets/PictureFilter.h"
#include "controls/filedialog/FileDialog.h"
#include "support/PathName.h"

bool ChooseFillPicture(QWidget* owner, std::wstring& path, const std::wstring& title) {
    // A path whose folder is gone starts at the user's home folder.
    std::wstring folder = FromNativePath(QDir::homePath().toStdString());
    FileDialog dialog(title, folder, owner);
    const std::wstring filter = PictureFilterPairs();
    // The dialog works on a copy, so cancelling leaves the caller's path alone even when the copy
    // was cleared.
    std::wstring chosen = path;
    if (!QFileInfo(QString::fromStdString(NativePath(path))).dir().exists()) chosen.clear();
    if (!dialog.GetOpenPath(chosen, filter.c_str())) return false;
    path = chosen;
    return true;
}
