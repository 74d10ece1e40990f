/*
 * Fills a chosen folder with the three files of an auto-playing CD, in two separate steps.
 * PrepareAutoPlayCdFolder lists the folder, puts its questions to the user and moves old entries
 * away, writing nothing itself. WriteAutoPlayCd then unpacks the player image, lets
 * WriteAutoPlayCdFiles produce the show, the icon and the autorun text in that order, and turns
 * the result into messages. The steps share only the folder path, so the second does not look
 * again at what the folder holds.
 */
#include "publish/AutoPlayCd.h"

#include <algorithm>
#include <filesystem>

#include "platform/shell/Shell.h"
#include "publish/PublishCommon.h"
#include "platform/resources/ProgramResources.h"
#include "support/PathName.h"
#include "support/SFXFile.h"
#include "support/StringConvert.h"

namespace {

// Adds a backslash unless the folder already ends with either separator; an empty folder gives the
// bare name. "D:\cd" and "D:\cd\" both give "D:\cd\slideshow.exe".
std::wstring InFolder(const std::wstring& folder, const wchar_t* name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + name;
}

void WriteBytes(const std::wstring& path, const void* data, std::size_t size) {
    CFileStream out(NativePath(path), CFileStream::modeWrite);
    out.Write(data, size);
    out.Commit();
}

// Takes the error_code overload because it runs while another exception is being handled: a file
// that is missing or cannot be deleted must not replace the failure about to be reported.
void Remove(const std::wstring& path) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(NativePath(path)), ignored);
}

}  // namespace

bool ListFolderEntries(std::vector<std::wstring>& names, const std::wstring& folder) {
    names.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(std::filesystem::path(NativePath(folder)), error);
    if (error) return false;
    // A failed increment turns the iterator into the end iterator, so the loop stops and the
    // return after it reports the error; names read until then stay in the vector.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return false;
        names.push_back(FromNativePath(it->path().filename().string()));
    }
    return !error;
}

// The names are literals here and must stay the same as kCdProgramName and kCdIconName, under
// which the files are written.
std::string MakeAutoRunInf() {
    return "[autorun]\r\nOPEN=slideshow.exe\r\nICON=slideshow.ico\r\n";
}

bool PrepareAutoPlayCdFolder(const std::wstring& folder, PublishUi& ui) {
    std::vector<std::wstring> entries;
    if (!ListFolderEntries(entries, folder)) {
        ui.ShowErrorText(L"The folder \"" + DisplayPath(folder) + L"\" cannot be read.");
        return false;
    }
    if (entries.empty()) return true;
    // Exact comparison, letter case included. With "slideshow.exe", "AutoRun.inf" and "notes.txt"
    // in the folder, ours is 2 and others is 1.
    const std::size_t ours =
        std::size_t(std::count_if(entries.begin(), entries.end(), [](const std::wstring& name) {
            return name == kAutoRunName || name == kCdIconName || name == kCdProgramName;
        }));
    if (ours > 0 && !ui.AskYesNo(L"The folder \"" + DisplayPath(folder) +
                                 L"\" contains an Auto-Run Slide Show.\nDo you want to replace it?"))
        return false;
    const std::size_t others = entries.size() - ours;
    if (others == 0) return true;
    if (ui.AskYesNoCancel(
            L"The folder: \"" + DisplayPath(folder) + L"\"\nContains " + std::to_wstring(others) +
            (others == 1 ? L" other file.\nDo you want to send this file to the recycle bin?"
                         : L" other files.\nDo you want to send these files to the recycle bin?")) !=
        PublishUi::Answer::kYes)
        return true;
    // Everything in the folder goes, as the question says; what cannot be moved stays and is
    // named, and the command ends.
    std::wstring failed;
    for (const std::wstring& name : entries) {
        const std::wstring path = InFolder(folder, name.c_str());
        if (!shell::MoveToTrash(NativePath(path))) failed += L"\n" + DisplayPath(path);
    }
    if (!failed.empty()) {
        ui.ShowErrorText(L"These files could not be moved to the trash:" + failed);
        return false;
    }
    return true;
}

bool WriteAutoPlayCdFiles(CTrevoltDoc& document, const SelfPlayingOptions& options,
                          const std::wstring& folder, const std::vector<BYTE>& image, BuildObserver& observer,
                          std::uint32_t* frames, std::wstring* failure) {
    const std::wstring program = InFolder(folder, kCdProgramName);
    const std::wstring iconPath = InFolder(folder, kCdIconName);
    const std::wstring autoRun = InFolder(folder, kAutoRunName);
    // Only a custom icon sets SFXFlagIcon; the standard icon's bytes go into the build without the
    // flag.
    DWORD flags = options.fullScreen ? SFXFlagFullScreen : 0;
    std::vector<BYTE> icon;
    // The icon is fetched before any file is written, so a missing resource throws with the folder
    // untouched.
    if (options.customIcon) {
        icon = ReadIconFile(options.iconPath);
        flags |= SFXFlagIcon;
    } else {
        std::optional<std::vector<BYTE>> standard = resources::FindResourceBytes(L"MISC", kDefaultCdIcon);
        if (!standard) throw PublishFailure(L"Bad Resource", VEX_WHERE("WriteAutoPlayCdFiles"));
        icon = std::move(*standard);
    }
    // The program first: a build that is cancelled or fails leaves the folder as it was.
    if (!WriteSelfPlayingShow(options.additionalFiles, icon, document, program, image, flags, observer,
                              frames, failure))
        return false;
    // The program exists by now, so a failure here has to take it away again before the exception
    // goes on.
    try {
        WriteBytes(iconPath, icon.data(), icon.size());
        const std::string inf = MakeAutoRunInf();
        WriteBytes(autoRun, inf.data(), inf.size());
    } catch (const std::exception& e) {
        Remove(program);
        Remove(iconPath);
        throw PublishFailure(L"File io error\n" + Utf8ToWide(e.what()), VEX_WHERE("WriteAutoPlayCdFiles"));
    }
    return true;
}

// Two ways lead to NotWritten: a false result passes on the build's text, empty if the build gave
// none, while a verbose_exception is shown in an error box first.
PublishOutcome WriteAutoPlayCd(CTrevoltDoc& document, const SelfPlayingOptions& options,
                               const std::wstring& folder, BuildObserver& observer, PublishUi& ui,
                               std::uint32_t* frames) {
    try {
        std::vector<BYTE> image;
        if (!UnpackRczResource(kPlayerPayload, image))
            throw PublishFailure(L"Bad Resource", VEX_WHERE("WriteAutoPlayCd"));
        std::wstring failure;
        if (!WriteAutoPlayCdFiles(document, options, folder, image, observer, frames, &failure))
            return NotWritten(L"Auto-play CD files", failure, ui);
    } catch (const verbose_exception& e) {
        ui.ShowError(L"Error creating self-playing Slide Show.", e);
        return NotWritten(L"Auto-play CD files", Utf8ToWide(e.what()), ui);
    }
    ui.SetStatusText(L"Auto-play CD files written to " + DisplayPath(folder) + L": " + kCdProgramName +
                     L", " + kCdIconName + L" and " + kAutoRunName);
    ui.ShowMessage(
        L"Auto-Play CD files created!\n\nUsing your CD-burning software, copy all the files in the folder "
        L"\"" +
        DisplayPath(folder) +
        L"\"\nto the root folder of the new CD.\nThe CD will automatically play the Slide Show whenever "
        L"it is put into a CD-ROM drive.");
    return PublishOutcome::kWritten;
}
