#pragma once
// The search for media files that are not where a show being read expects them: the
// question that lists them and the search through a folder tree the user picks. Found
// paths are written straight into the records through the missing-file list's entries.

#include <string>

#include "document/DocumentObserver.h"
#include "document/DocumentUi.h"
#include "showcore/MissingFiles.h"

// Thrown by the folder search when the user pressed Escape between folders.
class SearchCancel {};

// The question's text: at most 21 paths, then how many more; again is set after a search.
std::wstring MissingFilesQuestion(const MissingFileList& missing, bool again);

// Asks whether to search, lets the user pick a folder and searches it (through
// DocumentUi::RunFolderSearch), until nothing is missing or the user says No or cancels the
// folder choice. Escape during a search shows "Search cancelled" and asks again about what
// is still missing.
void AskToSearchMissingFiles(MissingFileList& missing, DocumentUi& ui);

// Searches the folder and every folder below it (symbolic links to folders are not
// followed, so a loop cannot trap the search) for files whose names equal a missing
// file's name exactly (letter case counts), asking before each replacement: Yes replaces,
// Yes to All replaces this and every further match of the search, No leaves it, Cancel
// skips the rest of this folder and its sub-folders. Entries found leave the list (also
// when SearchCancel is thrown). One pass over the tree; names are looked up by hash.
void SearchFolderForMissingFiles(const std::wstring& folder, MissingFileList& missing, DocumentUi& ui);

// Reader questions whose missing-file search is the one above, asked through the user
// interface; the rest as the base class answers.
class SearchingReaderQuestions : public ReaderQuestions {
  public:
    explicit SearchingReaderQuestions(DocumentUi& ui) : ui_(ui) {}
    void SearchMissingFiles(MissingFileList& missing) override { AskToSearchMissingFiles(missing, ui_); }

  private:
    DocumentUi& ui_;
};
