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
#include "controls/dialogs/DialogControls.h"
#include "dialogs/transitions/TransitionPageChoice.h"
#include "dialogs/transitions/TransitionPages.h"

CDlgTransition::CDlgTransition(int templateId, SlideTransition& transition)
    : CSubDialog(templateId), transition_(transition), rows_(new QVBoxLayout(this)) {
    rows_->setContentsMargins(0, 0, 0, 0);
}

CDlgTransition::~CDlgTransition() = default;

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
        connect(radio, &QRadioButton::clicked, this, [this, &index, apply, i] {
            index = i;
            apply();
            Changed();
        });
        ++i;
    }
    layout->addWidget(frame);
}

void CDlgTransition::AddBlurCheck(QBoxLayout* layout, const wchar_t* text, bool& blur,
                                  std::function<void()> apply) {
    QCheckBox* check = AddCheck(this, kBlurId, text);
    connect(check, &QCheckBox::clicked, this, [this, &blur, apply](bool checked) {
        blur = checked;
        apply();
        Changed();
    });
    layout->addWidget(check);
}

QLineEdit* CDlgTransition::AddTypedNumber(QBoxLayout* layout, const wchar_t* label, bool whole) {
    number_ = AddEdit(this, kNumberId);
    wholeNumber_ = whole;
    typing_ = new QTimer(this);
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingDelayMs);
    connect(typing_, &QTimer::timeout, this, [this] { TakeTypedNumber(); });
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
    if (wholeNumber_ ? !ParseInteger(text, whole) : !ParseNumber(text, number)) return false;
    return UpdateData(true);
}

CDlgTransition* CreateTransitionOptionsPage(SlideTransition& transition, QWidget* parent, int placeholderId) {
    std::unique_ptr<CDlgTransition> page;
    switch (TransitionPageFor(transition)) {
        case TransitionPage::kPush:
            page = std::make_unique<CDlgPushTrans>(dynamic_cast<PushTransition&>(transition));
            break;
        case TransitionPage::kSpin:
            page = std::make_unique<CDlgAntieEmTrans>(dynamic_cast<AuntieEmTransition&>(transition));
            break;
        case TransitionPage::kWipe:
            page = std::make_unique<CDlgWipeTrans>(dynamic_cast<WipeTransition&>(transition));
            break;
        case TransitionPage::kWindow:
            page = std::make_unique<CDlgWindowTrans>(dynamic_cast<WindowTransition&>(transition));
            break;
        case TransitionPage::kAlbum:
            page = std::make_unique<CDlgBookTrans>(dynamic_cast<BookTransition&>(transition));
            break;
        case TransitionPage::kCube:
            page = std::make_unique<CDlgCubeTrans>(dynamic_cast<CubeTransition&>(transition));
            break;
        case TransitionPage::kBlinds:
            page = std::make_unique<CDlgBlindsTrans>(dynamic_cast<BlindsTransition&>(transition));
            break;
        case TransitionPage::kNone:
            return nullptr;
    }
    if (!page->Create(parent, placeholderId)) return nullptr;
    return page.release();  // the parent owns it now
}
