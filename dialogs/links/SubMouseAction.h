#pragma once
// The panel that edits one mouse action (what a click or the end of a slide or show does):
// the kind from a list, and what the kind needs: a web link or a mail message through their
// editors, a movie file, a target slide (a slide of the document or a slide position up to
// 300), the pause flag and the play state after the action. Slide pages, the objects page
// and the show's web page share it.
//
// Inside the panel a "Jump to a Slide" target is the slide's position in the document; the
// record holds the slide's id (Exchange turns one into the other). Changes go to the host
// as notify(kChangedCode, category).

#include <vector>

#include <QIcon>

#include "content/MouseAction.h"
#include "controls/dialogs/SubDialog.h"

class CTrevoltDoc;
class SlideRecord;
class QComboBox;
class QLabel;

class CSubMouseAction : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 319;
    enum Id {
        kPauseId = 1006,
        kKindId = 1002,
        kPlayPauseId = 1012,
        kBrowseId = 1016,
        kEditId = 1017,
        kSlideId = 1051,
        kLabelId = 1136,
        kTextId = 1195,
    };
    static constexpr int kChangedCode = 0;
    enum Category {
        kSlideChanged = 0,
        kKindChanged = 1,  // not sent for "No Action"
        kFileChosen = 2,
        kPlayPauseChanged = 3,
        kHyperlinkEdited = 4,
        kMailEdited = 5,
    };
    // Slide positions the "Jump to a Slide Index" list offers at least.
    static constexpr int kSlideIndexCount = 300;

    CSubMouseAction();

    // Remembers the document (null: no slides to choose) and takes the host's placeholder.
    bool Create(CTrevoltDoc* document, QWidget* host, int placeholderId);
    // Loads the panel from the record, or saves it into the record: a "Jump to a Slide"
    // target becomes the id of the chosen slide (0 for none), kinds without a target store
    // 0, and "Play a SWF file" without a file becomes "No Action".
    void Exchange(DataExchange& dx, MouseAction& record);
    // Only the two jump kinds; switching on changes any other kind to "Jump to a Slide".
    void SetNavigationMode(bool on);
    // The slide whose values the hyperlink test gives variables; null for none.
    void SetSlide(const SlideRecord* slide) { slide_ = slide; }
    // Whether the "Pause" box is offered (before Create).
    void OfferPause(bool offered) { pauseOffered_ = offered; }

    const MouseAction& Action() const { return action_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void FillKinds();
    void FillSlides();
    void Refresh();
    void Reload();
    void OnKindChanged();
    void OnBrowse();
    void OnEdit();

    MouseAction action_;
    std::vector<MouseActionKindName> kinds_;
    CTrevoltDoc* document_ = nullptr;
    const SlideRecord* slide_ = nullptr;
    std::vector<QIcon> slideIcons_;
    QIcon numberIcon_;
    bool pauseOffered_ = true;
    bool navigationMode_ = false;

    QComboBox* kind_;
    QLabel* label_;
    QLabel* text_;
    QComboBox* slides_;
    QComboBox* playPause_;
};
