#pragma once
// The show reader's answers for a program that draws pictures: an upgraded old show gets
// new thumbnails made from its slides' pictures. The questions themselves go to the
// answers it wraps.

#include "document/DocumentObserver.h"

class ThumbnailRebuilder : public ReaderQuestions {
  public:
    explicit ThumbnailRebuilder(ReaderQuestions& answers) : answers_(answers) {}
    bool AskUpgradeThumbnails() override { return answers_.AskUpgradeThumbnails(); }
    void SearchMissingFiles(MissingFileList& missing) override { answers_.SearchMissingFiles(missing); }
    // A slide whose picture cannot be read keeps the thumbnail it had.
    void RebuildThumbnail(SlideRecord& slide) override;

  private:
    ReaderQuestions& answers_;
};
