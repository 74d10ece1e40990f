/*
 * Checks the minutes-and-seconds parser and two dialogs, timing and randomize transitions, by
 * working real dialog objects through their controls. The dialog tests set public fields, call
 * EnsureInitialized so that the controls take them up, find controls by id, and read the fields
 * back after accept(). Setting a field after EnsureInitialized would come too late for the state
 * these tests look at. The last test runs both dialogs modally instead and answers them with key
 * presses.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/view/DlgRandomizeTransitions.h"
#include "app/view/DlgTiming.h"
#include "app/view/MinSec.h"
#include "controls/tests/CheckToggles.h"
#include "controls/tests/KeyboardWalk.h"
#include "controls/tests/ModalAction.h"
#include "controls/ControlId.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// A bare number counts as seconds, so "90" and "1:30" (1 * 60 + 30) both give 90. A fraction is
// taken in the seconds but not in the minutes: "1:30.5" is 90.5 while "1.5:10" is refused. Refused
// and empty text gives nullopt, which keeps it apart from a real time of zero.
TEST(MinSec, ParsesMinutesAndSeconds) {
    struct Case {
        const wchar_t* text;
        std::optional<double> seconds;
    } cases[] = {
        {L"1:30", 90},         {L"90", 90},
        {L"1:30.5", 90.5},     {L"0:05", 5},
        {L" 2:00", 120},       {L"abc", std::nullopt},
        {L"1:", std::nullopt}, {L"1.5:10", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMinSec(c.text), c.seconds) << QString::fromWCharArray(c.text).toStdString();
}

// The id must belong to a control the dialog has already created, as the pointer found is used
// directly.
bool Enabled(QWidget* dialog, int id) {
    return GetDlgItem(dialog, id)->isEnabled();
}

// The control must be a button of some kind, such as a radio or check box; for another widget the
// cast gives null.
bool Checked(QWidget* dialog, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id))->isChecked();
}

// Only the show length is set, so the selection and both sounds keep their defaults and the
// choices that depend on them are disabled.
TEST(DlgTiming, WithoutSelectionOrSoundStartsOnTheShowsExactTime) {
    DlgTiming dialog;
    dialog.showLength = 75;
    dialog.EnsureInitialized();
    EXPECT_TRUE(Checked(&dialog, DlgTiming::kEntireShowId));
    EXPECT_FALSE(Enabled(&dialog, DlgTiming::kSelectedSlidesId));
    EXPECT_FALSE(Enabled(&dialog, DlgTiming::kSoundTrackId));
    EXPECT_FALSE(Enabled(&dialog, DlgTiming::kSlideSoundId));
    EXPECT_TRUE(Checked(&dialog, DlgTiming::kExactTimeRadioId));
    EXPECT_TRUE(Enabled(&dialog, DlgTiming::kExactTimeId));
    // 75 seconds is 1 * 60 + 15, hence "1:15".
    EXPECT_EQ(qobject_cast<QLineEdit*>(GetDlgItem(&dialog, DlgTiming::kExactTimeId))->text(), "1:15");
}

// A screen reader's toggle and the program's setChecked apply the range and time rules as a
// click does.
TEST(DlgTiming, TheRulesFollowTheRadiosHoweverTheyChange) {
    // Each radio is paired with a starting time choice that its toggle has to change something in:
    // the exact time radio, for instance, starts from the sound track, where the time field is
    // still disabled.
    const struct {
        int radio;
        int timeTo;
    } cases[] = {{DlgTiming::kEntireShowId, DlgTiming::kSlideSound},
                 {DlgTiming::kExactTimeRadioId, DlgTiming::kSoundTrack},
                 {DlgTiming::kSlideSoundId, DlgTiming::kExactTime}};
    for (const auto& c : cases)
        ExpectTogglesActAsAClick("radio " + std::to_string(c.radio), c.radio, [c] {
            // The window returned below carries this shared pointer, which keeps the dialog alive
            // for the raw pointer that the state function captures.
            auto dialog = std::make_shared<DlgTiming>();
            dialog->showLength = 75;
            dialog->selectionLength = 20;
            dialog->soundTrackLength = 30;
            dialog->slideSoundLength = 12;
            dialog->timeTo = c.timeTo;
            dialog->EnsureInitialized();
            return ToggleWindow{dialog, dialog.get(), [d = dialog.get()] {
                                    // The compared state joins the enabled flags with the text of
                                    // the time field, so a toggle that updates only one of them is
                                    // noticed.
                                    return EnabledStates(
                                               d, {DlgTiming::kSlideSoundId, DlgTiming::kExactTimeId}) +
                                           qobject_cast<QLineEdit*>(GetDlgItem(d, DlgTiming::kExactTimeId))
                                               ->text()
                                               .toStdString();
                                }};
        });
}

TEST(DlgTiming, TypedTimeAndTextThatIsNotATime) {
    // "soon" does not parse, and the time expected for it is 75, the length of the entire show
    // chosen below.
    struct Case {
        const char* typed;
        double seconds;
    } cases[] = {{"1:30", 90}, {"90", 90}, {"1:30.5", 90.5}, {"soon", 75}};
    for (const Case& c : cases) {
        DlgTiming dialog;
        dialog.showLength = 75;
        dialog.selectionLength = 20;
        dialog.soundTrackLength = 30;
        dialog.slideSoundLength = 12;
        dialog.EnsureInitialized();
        // The selection is offered and its slide sound with it.
        EXPECT_TRUE(Checked(&dialog, DlgTiming::kSelectedSlidesId));
        EXPECT_TRUE(Enabled(&dialog, DlgTiming::kSlideSoundId));
        EXPECT_TRUE(Checked(&dialog, DlgTiming::kSoundTrackId));
        EXPECT_FALSE(Enabled(&dialog, DlgTiming::kExactTimeId));
        // The order matters: leaving the selection disables its slide sound, and only the exact
        // time radio then enables the field that is typed into.
        qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, DlgTiming::kEntireShowId))->click();
        EXPECT_FALSE(Enabled(&dialog, DlgTiming::kSlideSoundId));
        qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, DlgTiming::kExactTimeRadioId))->click();
        qobject_cast<QLineEdit*>(GetDlgItem(&dialog, DlgTiming::kExactTimeId))->setText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(dialog.range, DlgTiming::kEntireShow);
        EXPECT_EQ(dialog.timeTo, DlgTiming::kExactTime);
        EXPECT_DOUBLE_EQ(dialog.targetTime, c.seconds) << c.typed;
    }
}

TEST(DlgRandomizeTransitions, ChosenTransitions) {
    struct Case {
        const char* what;
        // Rows count from 0 and the transitions in the result from 1, so unchecking row 1 removes
        // transition 2. The "all" case presses nothing and so shows that every row starts checked.
        int button;   // pressed first, 0 for none
        int uncheck;  // row unchecked after, -1 for none
        std::vector<int> chosen;
    } cases[] = {
        {"all", 0, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"none", CDlgRandomizeTransitions::kCheckNoneId, -1, {}},
        {"without Fade", CDlgRandomizeTransitions::kCheckAllId, 1, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        CDlgRandomizeTransitions dialog;
        dialog.EnsureInitialized();
        auto* tree =
            qobject_cast<QTreeWidget*>(GetDlgItem(&dialog, CDlgRandomizeTransitions::kTransitionsId));
        // An assertion that ends the test, because topLevelItem gives null for a row that does not
        // exist and the lines below use it unchecked.
        ASSERT_EQ(tree->topLevelItemCount(), 10);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Dissolve");
        if (c.button) qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, c.button))->click();
        if (c.uncheck >= 0) tree->topLevelItem(c.uncheck)->setCheckState(0, Qt::Unchecked);
        dialog.accept();
        EXPECT_EQ(dialog.transitions, c.chosen) << c.what;
    }
}

}  // namespace

namespace {

// Timing and Randomize Transitions by keyboard: named tab stops, Escape cancels, Enter
// takes OK.
TEST(ViewDialogs, KeyboardAloneWalksAndAnswersThem) {
    const std::function<std::unique_ptr<CTipDialog>()> makers[] = {
        [] { return std::make_unique<DlgTiming>(); },
        [] { return std::make_unique<CDlgRandomizeTransitions>(); },
    };
    for (const auto& make : makers) {
        // This one is only inspected, not shown. Comparing the unnamed stops with an empty list
        // makes a failure print their names.
        auto named = make();
        named->EnsureInitialized();
        EXPECT_FALSE(TabStops(named.get()).empty());
        EXPECT_EQ(UnnamedTabStops(named.get()), std::vector<std::string>{}) << named->windowTitle().toStdString();
        for (const auto& [key, answer] : {std::pair{Qt::Key_Escape, IDCANCEL}, std::pair{Qt::Key_Return, IDOK}}) {
            auto dialog = make();
            // Must exist before DoModal, which does not return until the dialog is answered. The
            // key is copied under its own name because C++17 does not let a lambda capture a
            // structured binding directly.
            ModalAction press([key = key](QWidget* shown) { QTest::keyClick(shown, key); });
            EXPECT_EQ(dialog->DoModal(), answer) << dialog->windowTitle().toStdString() << " " << key;
        }
    }
}

}  // namespace
