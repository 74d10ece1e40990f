/*
 * Builds transition option pages in a bare window and checks what they do to the transition they
 * edit. A button toggle is expected in the transition, with one notification, as soon as it
 * happens. Typed text is expected only after the page's timer has fired, and ReadOptions reads the
 * number on demand, without the timer. The tables name controls by their numeric ids and run the
 * same steps for several kinds. Message boxes are caught by a handler, so that a range message
 * becomes a value to compare and does not block the run.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/SlideTransition.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/tests/CheckToggles.h"
#include "dialogs/transitions/DlgTransition.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

constexpr int kPlaceholder = 1037;

// A host with the placeholder a page takes, counting the page's change notifications.
struct Host {
    QWidget window;
    std::unique_ptr<SlideTransition> transition;
    // Stays null for a kind without options, so a test checks it before it uses Button or Number.
    CDlgTransition* page = nullptr;
    int changes = 0;

    explicit Host(const wchar_t* kind) : Host(CreateTransitionByName(kind)) {}
    // The page edits the very object held here, so the tests read results from transition and need
    // no apply step.
    explicit Host(std::unique_ptr<SlideTransition> edited) : transition(std::move(edited)) {
        (new QVBoxLayout(&window))->addWidget(AddPlaceholder(&window, kPlaceholder));
        page = CreateTransitionOptionsPage(*transition, &window, kPlaceholder);
        // The lambda captures this, so a Host must stay where it was built; its QWidget member
        // already rules out copying and moving.
        if (page)
            QObject::connect(page, &CSubDialog::notify, [this](int code, const QVariant&) {
                if (code == CDlgTransition::kChangedCode) ++changes;
            });
    }
    // Null when the id is absent or belongs to something other than a button.
    QAbstractButton* Button(int id) const { return qobject_cast<QAbstractButton*>(GetDlgItem(page, id)); }
    QLineEdit* Number() const {
        return qobject_cast<QLineEdit*>(GetDlgItem(page, CDlgTransition::kNumberId));
    }
};

// Records the message boxes shown while it lives.
struct Messages {
    std::vector<std::wstring> texts;
    // Initialized after texts, which the handler fills. Answering IDOK at once keeps the test from
    // waiting for a user.
    MessageBoxHandler previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
        texts.push_back(text);
        return IDOK;
    });
    // Puts back the handler that was installed before, so nested recorders must end in reverse
    // order.
    ~Messages() { SetMessageBoxHandler(previous); }
};

// Types the text as a user would and waits for the page to take it.
void TypeAndWait(Host& host, const QString& text) {
    host.Number()->setFocus();
    host.Number()->selectAll();
    // Replaces the selected text; an empty string therefore clears the field, which the empty Spin
    // case relies on.
    host.Number()->insert(text);
    emit host.Number()->textEdited(host.Number()->text());
    auto* timer = host.page->findChild<QTimer*>();
    // A failed ASSERT leaves only this helper; the calling test goes on to its own expectations.
    ASSERT_TRUE(timer && timer->isActive());
    // The spy must be attached while the timer still runs, or the wait would miss the timeout.
    // Being connected last, it is also signalled after the slots the page connected before it.
    QSignalSpy fired(timer, &QTimer::timeout);
    ASSERT_TRUE(fired.wait(5000));
}

}  // namespace

TEST(TransitionPages, OpenOnThePrototypesOptions) {
    struct Case {
        const wchar_t* kind;
        std::vector<int> checked;
        std::vector<int> unchecked;
        QString number;  // the typed number's text; null without one
    } cases[] = {
        {L"Push", {1009}, {1010, 1024, 1025, 1006}, {}},
        {L"Spin", {}, {1006}, "1.5"},
        {L"Wipe", {1009}, {1010, 1024, 1025, 1026, 1027}, {}},
        {L"Window", {1009, 1024}, {1010, 1025, 1026, 1027}, {}},
        {L"Album", {1009}, {1010}, {}},
        {L"Cube", {1009}, {1010}, {}},
        {L"Blinds", {1009, 1024}, {1010, 1025}, "10"},
    };
    for (const Case& c : cases) {
        Host host(c.kind);
        // Stops the test here, since the lines below use the page without checking it.
        ASSERT_TRUE(host.page) << c.kind;
        for (int id : c.checked) EXPECT_TRUE(host.Button(id)->isChecked()) << c.kind << " " << id;
        for (int id : c.unchecked) EXPECT_FALSE(host.Button(id)->isChecked()) << c.kind << " " << id;
        // A null QString means the page must have no number field at all; a field that is merely
        // empty would have non-null text.
        if (c.number.isNull())
            EXPECT_EQ(GetDlgItem(host.page, CDlgTransition::kNumberId), nullptr) << c.kind;
        else
            EXPECT_EQ(host.Number()->text(), c.number) << c.kind;
    }
}

TEST(TransitionPages, KindsWithoutOptionsMakeNoPage) {
    for (const wchar_t* kind : {L"None", L"Dissolve", L"Fade", L"Zoom"}) {
        Host host(kind);
        EXPECT_EQ(host.page, nullptr);
        // The placeholder stays for the host.
        EXPECT_NE(GetDlgItem(&host.window, kPlaceholder), nullptr);
    }
}

TEST(TransitionPages, ClicksWriteIntoTheTransitionAndNotifyAtOnce) {
    struct Case {
        const wchar_t* kind;
        int id;
        // Applied to a copy of the starting transition to make the expected result.
        std::function<void(SlideTransition&)> expect;
    } cases[] = {
        {L"Push", 1025,
         [](SlideTransition& t) { dynamic_cast<PushTransition&>(t).direction = PushTransition::kDown; }},
        {L"Push", 1006, [](SlideTransition& t) { dynamic_cast<PushTransition&>(t).blur = true; }},
        {L"Spin", 1006, [](SlideTransition& t) { dynamic_cast<AuntieEmTransition&>(t).blur = true; }},
        // The page's "In" is the fifth direction, 4.
        {L"Wipe", 1026, [](SlideTransition& t) { dynamic_cast<WipeTransition&>(t).direction = 4; }},
        {L"Wipe", 1027, [](SlideTransition& t) { dynamic_cast<WipeTransition&>(t).direction = 5; }},
        {L"Window", 1027,
         [](SlideTransition& t) { dynamic_cast<WindowTransition&>(t).shape = WindowTransition::kEye; }},
        {L"Window", 1010, [](SlideTransition& t) { dynamic_cast<WindowTransition&>(t).closing = 1; }},
        {L"Album", 1010, [](SlideTransition& t) { dynamic_cast<BookTransition&>(t).direction = 1; }},
        {L"Cube", 1010, [](SlideTransition& t) { dynamic_cast<CubeTransition&>(t).direction = 1; }},
        {L"Blinds", 1010, [](SlideTransition& t) { dynamic_cast<BlindsTransition&>(t).vertical = true; }},
        {L"Blinds", 1025, [](SlideTransition& t) { dynamic_cast<BlindsTransition&>(t).closing = true; }},
    };
    // A screen reader's toggle (which clicks nothing) and setChecked act as a click does.
    for (const Case& c : cases)
        for (ToggleWay way : {ToggleWay::kClick, ToggleWay::kScreenReader, ToggleWay::kSetChecked}) {
            // A fresh host for each way, so a button already switched by the previous way cannot
            // hide a toggle that does nothing.
            Host host(c.kind);
            // Copied before the toggle and compared whole, so a button that also alters some other
            // option fails too.
            auto expected = host.transition->Clone();
            c.expect(*expected);
            // Guards the table: if the expected change equalled the starting state, a dead button
            // would pass.
            ASSERT_NE(*expected, *host.transition) << c.kind << " " << c.id;
            ToggleBy(host.Button(c.id), way);
            EXPECT_EQ(*host.transition, *expected) << c.kind << " " << c.id << " by " << ToggleWayName(way);
            // Exactly one: a second notification, say from another button losing its check, would
            // fail here, and so would one that came late.
            EXPECT_EQ(host.changes, 1) << c.kind << " " << c.id << " by " << ToggleWayName(way);
        }
}

TEST(TransitionPages, TypedNumbersAreTakenAfterAPauseWithinTheirRange) {
    struct Case {
        const wchar_t* kind;
        const char* typed;
        DWORD value;   // the angle or slat count afterwards
        bool message;  // the range message was said
        // The page accepted the number and notified, which does not imply that the angle changed:
        // "10" for Spin notifies but leaves 540.
        bool notified;
    } cases[] = {
        // Spin opens at 540 degrees; 0 and 10 turns are taken by the page but not stored.
        {L"Spin", "2", 720, false, true},
        {L"Spin", "0.25", 90, false, true},
        {L"Spin", "10", 540, false, true},
        {L"Spin", "0", 540, false, true},
        {L"Spin", "11", 540, true, false},
        {L"Spin", "-1", 540, true, false},
        {L"Spin", "fast", 540, false, false},
        {L"Spin", "", 540, false, false},
        // Blinds opens at 10 slats.
        {L"Blinds", "2", 2, false, true},
        {L"Blinds", "20", 20, false, true},
        {L"Blinds", "1", 10, true, false},
        {L"Blinds", "21", 10, true, false},
        {L"Blinds", "many", 10, false, false},
        {L"Blinds", "2.5", 10, false, false},
    };
    for (const Case& c : cases) {
        // Declared before the host and so destroyed after it, which keeps the handler in place for
        // the page's whole life.
        Messages messages;
        Host host(c.kind);
        TypeAndWait(host, c.typed);
        // Comparing with a wstring compares the text; two plain pointers would compare addresses.
        // Spin's angle is in degrees while the field takes turns, so "0.25" gives 0.25 * 360 = 90.
        const DWORD value = c.kind == std::wstring(L"Spin")
                                ? dynamic_cast<AuntieEmTransition&>(*host.transition).angle
                                : dynamic_cast<BlindsTransition&>(*host.transition).slats;
        EXPECT_EQ(value, c.value) << c.typed;
        EXPECT_EQ(messages.texts.size(), c.message ? 1u : 0u) << c.typed;
        if (c.message) {
            // Both ends belong to the range: 2 and 20 slats are taken, 1 and 21 are refused.
            EXPECT_EQ(messages.texts[0], c.kind == std::wstring(L"Spin") ? NumberRangeMessage(0, 10)
                                                                         : IntegerRangeMessage(2, 20));
        }
        EXPECT_EQ(host.changes, c.notified ? 1 : 0) << c.typed;
    }
}

TEST(TransitionPages, ReadBackKeepsAnAngleItsTurnsCannotShowExactly) {
    // 120 degrees shows as 0.333333333333333 turns, which times 360 falls below 120.
    auto spin = std::make_unique<AuntieEmTransition>();
    // 120 / 360 is a third, which no finite decimal text holds. Converting the shown text back and
    // truncating would give 119.
    spin->angle = 120;
    Host host(std::move(spin));
    auto& angle = dynamic_cast<AuntieEmTransition&>(*host.transition).angle;
    EXPECT_EQ(host.Number()->text(), "0.333333333333333");
    // The text is untouched here, so reading back must leave the stored angle alone.
    ASSERT_TRUE(host.page->ReadOptions());
    EXPECT_EQ(angle, 120u);
    // Typed turns are read back truncated, also those the pause would not store.
    for (const auto& [typed, degrees] : {std::pair{"1.5", 540u}, {"0.001", 0u}, {"10", 3600u}}) {
        // setText does not emit textEdited, so the value reaches the angle through ReadOptions
        // alone. The products are 540, 0.36 cut to 0, and 3600.
        host.Number()->setText(typed);
        ASSERT_TRUE(host.page->ReadOptions());
        EXPECT_EQ(angle, degrees) << typed;
    }
}

TEST(TransitionPages, ReadBackRefusesAValueOutOfRangeAndKeepsTheTransition) {
    Messages messages;
    Host host(L"Blinds");
    host.Button(1010)->click();
    // Out of range and not announced as typed, so the refusal has to come from ReadOptions itself.
    host.Number()->setText("30");
    EXPECT_FALSE(host.page->ReadOptions());
    EXPECT_EQ(messages.texts, std::vector<std::wstring>{IntegerRangeMessage(2, 20)});
    EXPECT_EQ(dynamic_cast<BlindsTransition&>(*host.transition).slats, 10u);
}
