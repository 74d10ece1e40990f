#pragma once
// The show reader's questions answered in the program's windows: the thumbnail upgrade of
// an old show is asked in a box the user can tell not to ask again.

#include "document/DocumentObserver.h"

class ProgramReaderAnswers : public ReaderQuestions {
  public:
    bool AskUpgradeThumbnails() override;
};
