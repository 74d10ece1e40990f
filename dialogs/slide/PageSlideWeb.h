#pragma once
// The "Web" page of the slide sheet: what a mouse click on the slide and the slide's end
// do, the frame label outside scripts may jump to, and the slide's values of the show's
// slide-specific variables. A value equal to the show's is not stored in the slide, so it
// follows later changes of the show's value. Applied to other slides, only the actions and
// the values go; each slide keeps its own frame label.

#include "dialogs/slide/PageSlideProperties.h"
#include "document/SlideWebLink.h"
#include "showcore/UserVariable.h"

class CSubMouseAction;
class QListWidget;

class CPageSlideWeb : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 315;
    enum Id {
        kFrameLabelTextId = 1001,
        kValueId = 1004,
        kFrameLabelId = 1006,
        kHtmlAnchorId = 1041,
        kVariablesId = 1040,
        kClickActionId = 1118,
        kEndActionId = 1119,
    };

    explicit CPageSlideWeb(slidesheet::SlideSheetServices* sheet);

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;

    const SlideWebLink& WebLink() const { return webLink_; }
    const UserVariableList& Variables() const { return variables_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnVariableSelected(int row);
    void EnableFrameLabel(bool labelled);
    // The page's values that differ from the show's, for the slide to store.
    UserVariableList StoredValues() const;

    SlideWebLink webLink_;
    UserVariableList variables_;
    int current_ = -1;
    CSubMouseAction* clickAction_;
    CSubMouseAction* endAction_;
    QListWidget* list_;
};
