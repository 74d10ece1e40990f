/*
 * Groundwork for both kinds of web publish, to a local folder and to a server: folder and name
 * checks, the clash test on planned files, and a temporary folder. Folder texts are first brought
 * to one separator, then checked component by component. Names go through two stages, first
 * refusal of unusable ones, then an offer to change those with illegal characters. Bad folders end
 * in an exception, while name problems and clashes come back as a result the caller acts on.
 */
#include "publish/PublishCommon.h"

#include <stdlib.h>

#include <filesystem>

#include "document/TrevoltDoc.h"
#include "platform/shell/Shell.h"
#include "publish/WebNames.h"
#include "support/AppPaths.h"
#include "support/PathName.h"

namespace publish_detail {

void CheckPlainFolder(const std::wstring& folder, const char* function) {
    std::size_t start = 0;
    // The <= gives an empty text, or the empty part after a trailing separator, one pass too; the
    // loop ends because start then becomes size + 1. For "a/../b" the parts are "a" and then "..",
    // which throws, while "a..b" is one part and passes.
    while (start <= folder.size()) {
        std::size_t end = folder.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = folder.size();
        const std::wstring component = folder.substr(start, end - start);
        if (component == L"." || component == L"..")
            throw verbose_exception(L"The folder name " + folder + L" may not hold \".\" or \"..\"", function,
                                    __FILE__, __LINE__);
        start = end + 1;
    }
}

WebFolders PlainWebFolders(const WebPublishSettings& settings, wchar_t separator, const char* function) {
    WebFolders folders{NormalizeSeparators(settings.folder, separator, true),
                       NormalizeSeparators(settings.swfSubFolder, separator, true),
                       NormalizeSeparators(settings.photoSubFolder, separator, true)};
    for (const std::wstring* folder : {&folders.page, &folders.movies, &folders.photos})
        CheckPlainFolder(*folder, function);
    return folders;
}

std::wstring NotPublishedText(const std::wstring& failure) {
    return L"Web page not published: " + failure;
}

ScratchFolder::ScratchFolder() {
    const std::string base = TempFolder.empty() ? shell::SystemTempPath() : NativePath(TempFolder);
    std::string pattern = base + "/publish-XXXXXX";
    // mkdtemp creates the folder and writes its real name over the X's, so the pattern must be
    // writable and is stored only afterwards.
    if (!::mkdtemp(pattern.data()))
        throw verbose_exception(L"Unable to create temporary folder",
                                VEX_WHERE("ScratchFolder::ScratchFolder"));
    folder_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor; what
    // could not be removed then stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::wstring ScratchFolder::NewFile(const std::wstring& name) {
    return FromNativePath(folder_ + "/" + NativePath(name));
}

std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring FindTargetClash(const std::vector<PlannedFile>& files) {
    auto describe = [](const PlannedFile& file) {
        return file.label.empty() ? DisplayPath(file.source) : file.label;
    };
    for (std::size_t later = 1; later < files.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const PlannedFile& a = files[earlier];
            const PlannedFile& b = files[later];
            // One picture linked twice is no clash. Files the publish makes have an empty source,
            // so they never count as the same file.
            const bool sameFile = !a.source.empty() && NativePath(a.source) == NativePath(b.source);
            if (sameFile || LowerAscii(a.target) != LowerAscii(b.target)) continue;
            return L"Two files would be published as " + DisplayPath(b.target) +
                   L", and the second would replace the first:\n  " + describe(a) + L"\n  " + describe(b) +
                   L"\n\nRename one of them, or give movies and pictures sub-folders of their own.";
        }
    return {};
}

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    return text;
}

}  // namespace publish_detail

std::wstring GetDocumentTitle(const CTrevoltDoc& document) {
    const std::wstring title = PathName(document.GetPathName()).GetTitle();
    return title.empty() ? L"Untitled" : title;
}

void ProposeWebNames(CTrevoltDoc& document) {
    WebPublishSettings& web = document.GetShowProperties().web;
    const std::wstring title = GetDocumentTitle(document);
    // Only blank names are filled in, so a name already chosen survives.
    if (web.htmlFileName.empty()) web.htmlFileName = MakeWebName(title + L".htm");
    if (web.swfFileName.empty()) web.swfFileName = MakeWebName(title + L".swf");
}

bool CheckWebName(std::wstring& name, PublishUi& ui) {
    const std::wstring web = MakeWebName(name);
    if (web == name) return true;
    if (!ui.AskYesNo(L"The file name\n" + name +
                     L"\nuses characters that are illegal in web names.\n\nChange the name to\n" + web +
                     L" ?"))
        return false;
    // Reached only after a yes; on a no the caller's name is unchanged.
    name = web;
    return true;
}

bool CheckPageAndMovieNames(WebPublishSettings& settings, PublishUi& ui) {
    for (const std::wstring* name : {&settings.htmlFileName, &settings.swfFileName}) {
        const std::wstring problem = WebFileNameProblem(*name);
        if (!problem.empty()) {
            ui.ShowErrorText(problem);
            return false;
        }
    }
    // Declining the page name skips the movie question. Declining the movie name can leave the
    // page name already changed, so both publishers pass a copy of the settings and drop it on
    // false.
    return CheckWebName(settings.htmlFileName, ui) && CheckWebName(settings.swfFileName, ui);
}
