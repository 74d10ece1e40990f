/*
 * Finds the installed web player and lists its files for publishing, and refuses with an error
 * when its script is absent, so no page goes out without a working player.
 */
#include "publish/WebPlayer.h"

#include <algorithm>
#include <filesystem>

#include "support/AppPaths.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

std::wstring InstalledWebPlayerFolder() {
    return PathName(ProgramFilePath).GetFolder() + L"\\" + kWebPlayerFolderName;
}

std::vector<std::wstring> InstalledWebPlayerFiles() {
    const std::wstring folder = InstalledWebPlayerFolder();
    const std::filesystem::path native = NativePath(folder);
    std::vector<std::wstring> files;
    std::error_code error;
    // The error_code overloads do not throw: a missing folder just ends the loop, and the test for
    // ruffle.js below reports it.
    for (std::filesystem::directory_iterator it(native, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(folder + L"\\" + FromNativePath(it->path().filename().string()));
    // A directory is read in no fixed order.
    std::sort(files.begin(), files.end());
    if (!std::filesystem::is_regular_file(native / "ruffle.js", error))
        throw verbose_exception(
            L"The web player the page needs (Ruffle) is not installed with the program: " +
                DisplayPath(folder) + L" is missing or incomplete.",
            VEX_WHERE("InstalledWebPlayerFiles"));
    return files;
}
