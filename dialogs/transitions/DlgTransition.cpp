/*
 * Builds the rows that the transition option pages share and makes the page that fits a
 * transition. Radio buttons and check boxes set a field of the page, run the page's callback to
 * copy it into the transition, and then notify the host. Typed numbers wait on a single-shot timer
 * instead, and ReadOptions stops that timer before it saves all controls together.
 */
#include "dialogs/transitions/DlgTransition.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "content/SlideTransition.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/transitions/TransitionPageChoice.h"
#include "dialogs/transitions/TransitionPages.h"

CDlgTransition::CDlgTransition(int templateId, SlideTransition& transition)
    : CSubDialog(templateId), transition_(transition), rows_(new QVBoxLayout(this)) {
    rows_->setContentsMargins(0, 0, 0, 0);
}

CDlgTransition::~CDlgTransition() = default;

// The timer is stopped so that text still waiting is not taken a second time after this save.
// WriteOptions runs only once the exchange has accepted the controls, which keeps refused values
// out of the transition.
bool CDlgTransition::ReadOptions() {
    if (typing_) typing_->stop();
    if (!UpdateData(true)) return false;
    WriteOptions();
    return true;
}

void CDlgTransition::AddRadioGroup(QBoxLayout* layout, std::initializer_list<RadioChoice> buttons, int& index,
                                   std::function<void()> apply) {
    auto* frame = AddGroup(this, -1, L"");
    auto* column = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    int i = 0;
    for (const RadioChoice& choice : buttons) {
        QRadioButton* radio = AddRadio(frame, choice.id, choice.text, group);
        column->addWidget(radio);
        // `i` is copied because the loop moves on, while `index` stays a reference and must live
        // as long as the page, as its fields do. The position counts, not the id: in Push, "Up"
        // has id 1024 and gives 2.
        OnCheckChanged(radio, this, [this, &index, apply, i] {
            index = i;
            apply();
            Changed();
        });
        ++i;
    }
    // Side-by-side groups of unequal length keep their buttons at the top.
    column->addStretch(1);
    layout->addWidget(frame);
}

void CDlgTransition::AddBlurCheck(QBoxLayout* layout, const wchar_t* text, bool& blur,
                                  std::function<void()> apply) {
    QCheckBox* check = AddCheck(this, kBlurId, text);
    OnCheckChanged(check, this, [this, check, &blur, apply] {
        blur = check->isChecked();
        apply();
        Changed();
    });
    layout->addWidget(check);
}

// A page can have one such number, as a second call would replace the edit and timer kept here.
QLineEdit* CDlgTransition::AddTypedNumber(QBoxLayout* layout, const wchar_t* label, bool whole) {
    number_ = AddEdit(this, kNumberId);
    wholeNumber_ = whole;
    typing_ = new QTimer(this);
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingDelayMs);
    connect(typing_, &QTimer::timeout, this, [this] { TakeTypedNumber(); });
    // textEdited comes from the user's edits and not from setText, so filling the page starts no
    // timer. Each edit restarts it: keys at 0 and 400 ms are taken at 1000 ms.
    connect(number_, &QLineEdit::textEdited, typing_, qOverload<>(&QTimer::start));
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(this, -1, label, number_));
    row->addWidget(number_);
    row->addStretch(1);
    layout->addLayout(row);
    return number_;
}

bool CDlgTransition::SaveTypedNumber() {
    if (!number_) return false;
    const std::wstring text = number_->text().toStdWString();
    std::int64_t whole = 0;
    double number = 0;
    // Checked before UpdateData, so that half-typed text ends here quietly and only a real number
    // reaches the range check.
    if (wholeNumber_ ? !ParseInteger(text, whole) : !ParseNumber(text, number)) return false;
    return UpdateData(true);
}

namespace {
template <class Page, class Kind>
std::unique_ptr<CDlgTransition> MakePage(SlideTransition& transition) {
    // The cast to a reference throws std::bad_cast if the page chosen does not match the
    // transition's class.
    return std::make_unique<Page>(dynamic_cast<Kind&>(transition));
}
}  // namespace

CDlgTransition* CreateTransitionOptionsPage(SlideTransition& transition, QWidget* parent, int placeholderId) {
    using Maker = std::unique_ptr<CDlgTransition> (*)(SlideTransition&);
    Maker make = nullptr;
    switch (TransitionPageFor(transition)) {
        case TransitionPage::kPush:
            make = MakePage<CDlgPushTrans, PushTransition>;
            break;
        case TransitionPage::kSpin:
            make = MakePage<CDlgAntieEmTrans, AuntieEmTransition>;
            break;
        case TransitionPage::kWipe:
            make = MakePage<CDlgWipeTrans, WipeTransition>;
            break;
        case TransitionPage::kWindow:
            make = MakePage<CDlgWindowTrans, WindowTransition>;
            break;
        case TransitionPage::kAlbum:
            make = MakePage<CDlgBookTrans, BookTransition>;
            break;
        case TransitionPage::kCube:
            make = MakePage<CDlgCubeTrans, CubeTransition>;
            break;
        case TransitionPage::kBlinds:
            make = MakePage<CDlgBlindsTrans, BlindsTransition>;
            break;
        case TransitionPage::kNone:
            return nullptr;
    }
    // Held by the unique_ptr until Create succeeds, so a page that finds no place is destroyed on
    // return.
    std::unique_ptr<CDlgTransition> page = make(transition);
    if (!page->Create(parent, placeholderId)) return nullptr;
    return page.release();  // the parent owns it now
}
