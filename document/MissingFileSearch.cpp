/*
 * Finds a show's missing media files again in folders the user picks. AskToSearchMissingFiles
 * repeats question, folder choice and search; each search is one FolderSearch object, which
 * indexes the list by file name, writes found paths through the list's pointers while it walks the
 * tree, and removes the found entries when it is destroyed. The loop therefore sees only what is
 * still missing.
 */
#include "document/MissingFileSearch.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "support/Format.h"
#include "support/PathName.h"

namespace {

constexpr std::size_t kListedPaths = 21;

// In the form the document keeps, whichever separator the folder was given with.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) return PathName(folder + name);
    return PathName(folder + L"\\" + name);
}

// One search over a tree: the missing entries by file name, in list order, so that a
// directory entry finds its first match in constant time.
class FolderSearch {
  public:
    FolderSearch(MissingFileList& missing, DocumentUi& ui) : missing_(missing), ui_(ui) {
        found_.assign(missing.size(), false);
        remaining_ = missing.size();
        // Entries sharing a file name queue up under it: with two missing files called a.jpg, the
        // first accepted match goes to the earlier entry and the next one to the later.
        for (std::size_t k = 0; k < missing.size(); ++k)
            byName_[PathName(*missing[k]).GetFileName()].positions.push_back(k);
    }
    // Entries found leave the list, whether the search ended or was cancelled.
    ~FolderSearch() {
        // Closes the gaps in place and keeps the order. The found flags go by the positions the
        // list had at construction, so nothing else may add or remove entries while the search
        // lives.
        std::size_t kept = 0;
        for (std::size_t k = 0; k < missing_.size(); ++k)
            if (!found_[k]) missing_[kept++] = missing_[k];
        missing_.resize(kept);
    }
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // True when nothing is missing any more.
    bool Search(const std::wstring& folder) {
        namespace fs = std::filesystem;
        ui_.SetStatusText(L"Searching: " + DisplayPath(folder));
        std::error_code error;
        fs::directory_iterator it(NativePath(folder), error);
        // A folder that cannot be opened counts as one without matches, and the search goes on
        // elsewhere.
        if (error) return false;
        std::vector<std::wstring> subFolders;
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (error) break;
            std::error_code ignored;
            const std::wstring name = FromNativePath(it->path().filename().string());
            // A symbolic link never counts as a folder here, but a link to a regular file passes
            // the next test, which follows links.
            if (it->is_symlink(ignored) ? false : it->is_directory(ignored)) {
                // Sub-folders wait until the listing is done, so a match in this folder is offered
                // before one deeper down.
                subFolders.push_back(name);
                continue;
            }
            if (!it->is_regular_file(ignored)) continue;
            const auto match = byName_.find(name);
            if (match == byName_.end() || match->second.Empty()) continue;
            const std::size_t k = match->second.Front();
            const std::wstring candidate = JoinPath(folder, name);
            DocumentUi::Answer answer =
                yesToAll_ ? DocumentUi::Answer::kYes : ui_.AskReplaceFile(*missing_[k], candidate);
            // To the calling level this looks like a folder without matches, so its other
            // sub-folders are still searched.
            if (answer == DocumentUi::Answer::kCancel) return false;
            // The entry stays at the front of its queue, so a file of the same name found later is
            // offered for it again.
            if (answer == DocumentUi::Answer::kNo) continue;
            // Lasts as long as this object: a search in another folder asks anew.
            if (answer == DocumentUi::Answer::kYesToAll) yesToAll_ = true;
            *missing_[k] = candidate;
            found_[k] = true;
            match->second.PopFront();
            if (--remaining_ == 0) return true;
        }
        for (const std::wstring& sub : subFolders) {
            // True ends every level of the recursion at once, as nothing is left to find.
            if (Search(JoinPath(folder, sub))) return true;
            if (ui_.CancelRequested()) throw SearchCancel();
        }
        return false;
    }

  private:
    struct Positions {
        std::vector<std::size_t> positions;
        std::size_t head = 0;
        bool Empty() const { return head == positions.size(); }
        std::size_t Front() const { return positions[head]; }
        void PopFront() { ++head; }
    };

    MissingFileList& missing_;
    DocumentUi& ui_;
    std::unordered_map<std::wstring, Positions> byName_;
    std::vector<bool> found_;
    std::size_t remaining_ = 0;
    bool yesToAll_ = false;
};

}  // namespace

std::wstring MissingFilesQuestion(const MissingFileList& missing, bool again) {
    std::wstring text = again ? L"The following files could not be found in their\noriginal location or last "
                                L"search location:\n\n"
                              : L"The following files could not be found in their\noriginal location:\n\n";
    const std::size_t listed = std::min(missing.size(), kListedPaths);
    for (std::size_t k = 0; k < listed; ++k) text += DisplayPath(*missing[k]) + L"\n";
    // With 23 missing files, 21 are listed and the line reads "2 more files...".
    if (missing.size() > kListedPaths)
        text += FormatString(
            missing.size() - kListedPaths == 1 ? L"\t%d more file...\n" : L"\t%d more files...\n",
            int(missing.size() - kListedPaths));
    text += L"\nDo you want to search for these files in another location?";
    return text;
}

void AskToSearchMissingFiles(MissingFileList& missing, DocumentUi& ui) {
    bool again = false;
    while (!missing.empty()) {
        if (!ui.AskYesNo(MissingFilesQuestion(missing, again))) return;
        again = true;
        const std::wstring folder = ui.ChooseFolder(L"Choose Search Folder");
        // An empty path means that no folder was chosen, which ends the asking and leaves the rest
        // missing.
        if (folder.empty()) return;
        try {
            ui.RunFolderSearch([&] { SearchFolderForMissingFiles(folder, missing, ui); });
        } catch (const SearchCancel&) {
            ui.SetStatusText(L"Search cancelled");
        }
    }
}

void SearchFolderForMissingFiles(const std::wstring& folder, MissingFileList& missing, DocumentUi& ui) {
    if (missing.empty()) return;
    FolderSearch search(missing, ui);
    search.Search(folder);
}
