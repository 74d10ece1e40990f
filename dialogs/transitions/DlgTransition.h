#pragma once
// The base of the transition option pages: a panel made for one transition (not owned)
// that writes every change straight into it and tells its host through `notify` with
// kChangedCode, so that a host with a live preview can play the transition again. The page
// takes its host's placeholder (Create) like any sub-dialog.
//
// Radio buttons and check boxes take effect when they change, by a click or a screen
// reader's toggle alike. A typed number is taken 600 ms after the last key: text that is
// not a number changes nothing, a number out of range shows the range message and the
// transition keeps its value.

#include <functional>
#include <initializer_list>

#include "controls/dialogs/SubDialog.h"

class QBoxLayout;
class QLineEdit;
class QTimer;
class SlideTransition;

class CDlgTransition : public CSubDialog {
    Q_OBJECT
  public:
    // Notification code when the transition changed (no value).
    static constexpr int kChangedCode = 101;
    // The typed number (Spin's turns, Blinds' slats) and the motion blur box.
    static constexpr int kNumberId = 1001;
    static constexpr int kBlurId = 1006;
    // Typing is taken this long after the last key (milliseconds).
    static constexpr int kTypingDelayMs = 600;

    ~CDlgTransition() override;

    SlideTransition& Transition() const { return transition_; }

    // What a host's OK runs: the controls saved with validation and every option written
    // into the transition. False, with the message shown and the transition unchanged,
    // when a typed value is refused.
    bool ReadOptions();

  protected:
    struct RadioChoice {
        int id;
        const wchar_t* text;
    };

    CDlgTransition(int templateId, SlideTransition& transition);

    // The page's fields into the transition.
    virtual void WriteOptions() = 0;
    // The typed number has waited long enough and is a number: save and apply it.
    virtual void TakeTypedNumber() {}

    // The page's rows, top to bottom.
    QBoxLayout* Rows() const { return rows_; }
    // Radio buttons in a frame of their own, added to the layout; a click puts the button's
    // index into `index`, runs `apply` and notifies.
    void AddRadioGroup(QBoxLayout* layout, std::initializer_list<RadioChoice> buttons, int& index,
                       std::function<void()> apply);
    // The motion blur box; a click sets `blur`, runs `apply` and notifies.
    void AddBlurCheck(QBoxLayout* layout, const wchar_t* text, bool& blur, std::function<void()> apply);
    // The labelled edit kNumberId whose typing TakeTypedNumber takes; `whole`: only whole
    // numbers count as numbers.
    QLineEdit* AddTypedNumber(QBoxLayout* layout, const wchar_t* label, bool whole);
    // Saves the controls if the typed text is a number (else false, nothing said); false
    // too when a value was refused.
    bool SaveTypedNumber();

    void Changed() { Notify(kChangedCode); }

  private:
    SlideTransition& transition_;
    QBoxLayout* rows_;
    QLineEdit* number_ = nullptr;
    bool wholeNumber_ = false;
    QTimer* typing_ = nullptr;  // the page's child
};

// The page of the transition's kind over the parent's placeholder of that id, filled from
// the transition; null (nothing made) for kinds without options or without the placeholder.
// The parent owns the page.
CDlgTransition* CreateTransitionOptionsPage(SlideTransition& transition, QWidget* parent, int placeholderId);
