#pragma once
// The "Template" page of the slide sheet (templates only): whether a show made from the
// template uses this slide as it is, asks for one picture for it, or asks for several
// pictures that each become a slide like it. The dependent fields follow the mode at each
// data exchange.

#include "dialogs/slide/PageSlideProperties.h"
#include "document/SlideRecord.h"

class CPageSlideTemplate : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 456;
    enum Id {
        kAsIsId = 1009,
        kPromptForSlideId = 1010,
        kPromptForSlidesId = 1024,
        kPromptId = 1001,
        kCountId = 1004,
        kAskAgainId = 1006,
    };
    static constexpr int kMinCount = 2;
    static constexpr int kMaxCount = 500;

    explicit CPageSlideTemplate(slidesheet::SlideSheetServices* sheet);

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;

    const SlideTemplatePrompt& Prompt() const { return prompt_; }

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    SlideTemplatePrompt prompt_;
};
