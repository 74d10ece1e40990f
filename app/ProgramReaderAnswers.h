#pragma once
// The show reader's questions answered in the program's windows: the thumbnail upgrade of
// an old show is asked in a box the user can tell not to ask again, and files the show
// names but that are not where it says are offered to be searched for (the question, the
// folder, the replace prompt and the search itself through the program's user interface).

#include "document/MissingFileSearch.h"

class ProgramReaderAnswers : public SearchingReaderQuestions {
  public:
    explicit ProgramReaderAnswers(DocumentUi& ui) : SearchingReaderQuestions(ui) {}
    bool AskUpgradeThumbnails() override;
};
