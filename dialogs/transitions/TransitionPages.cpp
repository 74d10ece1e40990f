/*
 * Defines the option pages, each holding its transition by its own type beside plain fields that
 * mirror the options. A constructor copies the transition into the fields and adds the controls,
 * whose callbacks write single options back at once. DoDataExchange ties the same fields to the
 * control ids, and WriteOptions copies them all into the transition when the host accepts. The
 * pages with a typed number also override TakeTypedNumber, which the base's timer calls.
 */
#include "dialogs/transitions/TransitionPages.h"

#include <cmath>

#include <QBoxLayout>
#include <QLineEdit>

#include "content/SlideTransition.h"

namespace {
// The new row belongs to `rows` once added, so callers only fill it.
QHBoxLayout* SideBySide(QBoxLayout* rows) {
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    return row;
}
}  // namespace

// --- Push ---

CDlgPushTrans::CDlgPushTrans(PushTransition& transition)
    : CDlgTransition(kTemplateId, transition),
      push_(transition),
      direction_(int(transition.direction)),
      blur_(transition.blur) {
    // The order of the buttons is the stored value, Left 0 to Down 3, so moving one changes what
    // is written.
    AddRadioGroup(Rows(), {{1009, L"Left"}, {1010, L"Right"}, {1024, L"Up"}, {1025, L"Down"}}, direction_,
                  [this] { push_.direction = DWORD(direction_); });
    AddBlurCheck(Rows(), L"Motion Blur", blur_, [this] { push_.blur = blur_; });
}

void CDlgPushTrans::DoDataExchange(DataExchange& dx) {
    // One id stands for the whole group, the first button's, although the ids jump from 1010 to
    // 1024.
    DDX_Radio(dx, 1009, direction_);
    DDX_Check(dx, kBlurId, blur_);
}

void CDlgPushTrans::WriteOptions() {
    push_.direction = DWORD(direction_);
    push_.blur = blur_;
}

// --- Spin ---

CDlgAntieEmTrans::CDlgAntieEmTrans(AuntieEmTransition& transition)
    : CDlgTransition(kTemplateId, transition),
      spin_(transition),
      turns_(transition.angle / 360.0),
      blur_(transition.blur) {
    turnsEdit_ = AddTypedNumber(Rows(), L"Total spins", false);
    AddBlurCheck(Rows(), L"Motion blur", blur_, [this] { spin_.blur = blur_; });
}

void CDlgAntieEmTrans::OnInitDialog() {
    CDlgTransition::OnInitDialog();
    // Read after the base has initialised the page, so it holds the text that WriteOptions
    // compares with.
    shownTurns_ = turnsEdit_->text();
}

void CDlgAntieEmTrans::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNumberId, turns_);
    // Checks the value that the line above has just read, so it must stay after it. Both ends, 0
    // and 10, pass.
    DDV_MinMaxDouble(dx, turns_, 0, 10);
    DDX_Check(dx, kBlurId, blur_);
}

void CDlgAntieEmTrans::WriteOptions() {
    // The turns shown are rounded to 15 digits: taken back untouched they could lose a
    // degree (120 degrees shows 0.333333333333333).
    if (turnsEdit_->text() != shownTurns_) spin_.angle = DWORD(std::trunc(turns_ * 360));
    spin_.blur = blur_;
}

void CDlgAntieEmTrans::TakeTypedNumber() {
    if (!SaveTypedNumber()) return;
    // Whole turns at either end are refused without a word.
    if (turns_ > 0 && turns_ < 10) spin_.angle = DWORD(std::trunc(turns_ * 360));
    Changed();
}

// --- Wipe, Album, Cube ---

CDlgDirectionTrans::CDlgDirectionTrans(int templateId, DirectionTransition& transition,
                                       std::initializer_list<RadioChoice> buttons)
    : CDlgTransition(templateId, transition), transition_(transition), direction_(int(transition.direction)) {
    // This transition_ is the class's own DirectionTransition, which hides the base's private
    // member of the same name and has the direction field.
    AddRadioGroup(SideBySide(Rows()), buttons, direction_,
                  [this] { transition_.direction = DWORD(direction_); });
}

void CDlgDirectionTrans::DoDataExchange(DataExchange& dx) {
    // Serves the three derived pages alike because their button lists all start with 1009.
    DDX_Radio(dx, 1009, direction_);
}

void CDlgDirectionTrans::WriteOptions() {
    transition_.direction = DWORD(direction_);
}

// In and Out follow the four sides and so store 4 and 5.
CDlgWipeTrans::CDlgWipeTrans(WipeTransition& transition)
    : CDlgDirectionTrans(kTemplateId, transition,
                         {{1009, L"Left"},
                          {1010, L"Right"},
                          {1024, L"Up"},
                          {1025, L"Down"},
                          {1026, L"In"},
                          {1027, L"Out"}}) {}

CDlgBookTrans::CDlgBookTrans(BookTransition& transition)
    : CDlgDirectionTrans(kTemplateId, transition, {{1009, L"Left"}, {1010, L"Right"}}) {}

CDlgCubeTrans::CDlgCubeTrans(CubeTransition& transition)
    : CDlgDirectionTrans(kTemplateId, transition, {{1009, L"Left"}, {1010, L"Right"}}) {}

// --- Window ---

CDlgWindowTrans::CDlgWindowTrans(WindowTransition& transition)
    : CDlgTransition(kTemplateId, transition),
      window_(transition),
      closing_(int(transition.closing)),
      shape_(int(transition.shape)) {
    QHBoxLayout* row = SideBySide(Rows());
    AddRadioGroup(row, {{1009, L"Open"}, {1010, L"Close"}}, closing_,
                  [this] { window_.closing = DWORD(closing_); });
    AddRadioGroup(row, {{1024, L"Square"}, {1025, L"Diamond"}, {1026, L"Circle"}, {1027, L"Eye"}}, shape_,
                  [this] { window_.shape = DWORD(shape_); });
}

void CDlgWindowTrans::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, 1009, closing_);
    // Here 1024 opens a second group, whereas in Push and Wipe it is the third button of the only
    // one.
    DDX_Radio(dx, 1024, shape_);
}

void CDlgWindowTrans::WriteOptions() {
    window_.closing = DWORD(closing_);
    window_.shape = DWORD(shape_);
}

// --- Blinds ---

CDlgBlindsTrans::CDlgBlindsTrans(BlindsTransition& transition)
    : CDlgTransition(kTemplateId, transition),
      blinds_(transition),
      vertical_(transition.vertical ? 1 : 0),
      closing_(transition.closing ? 1 : 0),
      slats_(int(transition.slats)) {
    QHBoxLayout* row = SideBySide(Rows());
    // Radio groups work with an int index, so the option is kept as 0 or 1 and turned back into a
    // truth value by comparing with 1.
    AddRadioGroup(row, {{1009, L"Horizontal"}, {1010, L"Vertical"}}, vertical_,
                  [this] { blinds_.vertical = vertical_ == 1; });
    AddRadioGroup(row, {{1024, L"Open"}, {1025, L"Close"}}, closing_,
                  [this] { blinds_.closing = closing_ == 1; });
    AddTypedNumber(Rows(), L"Slats", true);
}

void CDlgBlindsTrans::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, 1009, vertical_);
    DDX_Radio(dx, 1024, closing_);
    DDX_Text(dx, kNumberId, slats_);
    // Has to follow the DDX_Text that reads slats_: 2 and 20 pass, 1 and 21 are refused.
    DDV_MinMaxInt(dx, slats_, kMinSlats, kMaxSlats);
}

// ReadOptions calls this after a successful exchange, so slats_ is then within its range and the
// cast to DWORD keeps its value.
void CDlgBlindsTrans::WriteOptions() {
    blinds_.vertical = vertical_ == 1;
    blinds_.closing = closing_ == 1;
    blinds_.slats = DWORD(slats_);
}

void CDlgBlindsTrans::TakeTypedNumber() {
    // Text that is no number, or one out of range, leaves the slats as they were and the host
    // untold.
    if (!SaveTypedNumber()) return;
    blinds_.slats = DWORD(slats_);
    Changed();
}
