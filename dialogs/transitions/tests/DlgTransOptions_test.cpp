/*
 * Drives the options dialog as a user would, for kinds with and without a page. Run blocks while
 * the dialog is up, so a test first sets up a ModalAction, whose function clicks, types or
 * measures in the shown dialog and then ends it. Afterwards the test checks the answer and the
 * transition, which the page has edited directly. One test looks at the tab stops without running
 * the dialog.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "content/SlideTransition.h"
#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "controls/tests/ModalAction.h"
#include "dialogs/transitions/DlgTransOptions.h"
#include "dialogs/transitions/DlgTransition.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// Null when the id is missing or belongs to something other than a button.
QAbstractButton* Button(QWidget* dialog, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
}

// A control of the page that stands in the dialog's frame.
QWidget* PageItem(QWidget* dialog, int id) {
    // Looks up twice: the page carries the frame's id once it has taken its place, and the control
    // is then sought inside the page.
    return GetDlgItem(GetDlgItem(dialog, CDlgTransOptions::kFrameId), id);
}

const wchar_t* const kKindsWithOptions[] = {L"Push",  L"Spin", L"Wipe",  L"Window",
                                            L"Album", L"Cube", L"Blinds"};

}  // namespace

TEST(DlgTransOptions, AKindWithoutOptionsEndsAtOnceAsCancelled) {
    for (const wchar_t* kind : {L"None", L"Dissolve", L"Fade", L"Zoom"}) {
        auto transition = CreateTransitionByName(kind);
        CDlgTransOptions dialog(*transition);
        // Would close the dialog if it did appear, so a failure ends the test instead of blocking
        // it, and Count tells that it happened.
        ModalAction shown([](QWidget* modal) { modal->close(); });
        EXPECT_EQ(dialog.Run(), IDCANCEL);
        EXPECT_EQ(shown.Count(), 0);
        EXPECT_EQ(dialog.Page(), nullptr);
    }
}

TEST(DlgTransOptions, ThePageTakesTheFramesPlaceAndOkKeepsTheChoice) {
    auto transition = CreateTransitionByName(L"Window");
    const QPoint at(40, 60);
    CDlgTransOptions dialog(*transition, at);
    ModalAction choose([](QWidget* shown) {
        // Id 1027 is the fourth button of the shape group, so it stores 3, checked below as kEye.
        qobject_cast<QAbstractButton*>(PageItem(shown, 1027))->click();
        Button(shown, IDOK)->click();
    });
    EXPECT_EQ(dialog.Run(), IDOK);
    ASSERT_NE(dialog.Page(), nullptr);
    EXPECT_EQ(GetControlId(dialog.Page()), CDlgTransOptions::kFrameId);
    EXPECT_EQ(dialog.pos(), at);
    EXPECT_EQ(dialog.windowTitle(), "Transition Options");
    EXPECT_EQ(dynamic_cast<WindowTransition&>(*transition).shape, DWORD(WindowTransition::kEye));
}

// The title bar has room for the whole title after the program's name is added to it,
// whichever page the dialog shows.
TEST(DlgTransOptions, TheWindowIsWideEnoughForItsTitle) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Trevolt"));
    for (const wchar_t* kind : kKindsWithOptions) {
        auto transition = CreateTransitionByName(kind);
        CDlgTransOptions dialog(*transition);
        int width = 0, needed = 0;
        ModalAction look([&](QWidget* shown) {
            // Measured while the dialog is up, after its initialisation has set the final width.
            width = shown->width();
            // Uses the plain application font, while the dialog reckons with the bold one.
            needed = QFontMetrics(QApplication::font())
                         .horizontalAdvance(QStringLiteral("Transition Options — Trevolt"));
            shown->close();
        });
        dialog.Run();
        EXPECT_GE(width, needed + CDlgTransOptions::kTitleBarButtonsRoom) << std::wstring(kind).size();
    }
    // The display name belongs to the whole application, so it is cleared for the tests that
    // follow.
    QGuiApplication::setApplicationDisplayName({});
}

TEST(DlgTransOptions, OkWithARefusedNumberStaysOpen) {
    std::vector<std::wstring> said;
    // Collects the message and answers at once, so no real box waits for a click. The previous
    // handler is put back after Run.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        said.push_back(text);
        return IDOK;
    });
    auto transition = CreateTransitionByName(L"Blinds");
    CDlgTransOptions dialog(*transition);
    bool stayedOpen = false;
    ModalAction type([&](QWidget* shown) {
        auto* slats = qobject_cast<QLineEdit*>(PageItem(shown, CDlgTransition::kNumberId));
        // setText does not count as an edit by the user, so the typing timer stays idle and the
        // refusal comes from OK alone. One slat is below the least of 2.
        slats->setText("1");
        Button(shown, IDOK)->click();
        stayedOpen = shown->isVisible();
        slats->setText("12");
        Button(shown, IDOK)->click();
    });
    EXPECT_EQ(dialog.Run(), IDOK);
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(stayedOpen);
    // Exactly one message: the first OK is refused and the second, with 12, passes in silence.
    EXPECT_EQ(said, std::vector<std::wstring>{IntegerRangeMessage(2, 20)});
    EXPECT_EQ(dynamic_cast<BlindsTransition&>(*transition).slats, 12u);
}

TEST(DlgTransOptions, KeyboardReachesAndNamesEveryControl) {
    for (const wchar_t* kind : kKindsWithOptions) {
        const std::string name = QString::fromWCharArray(kind).toStdString();
        auto transition = CreateTransitionByName(kind);
        {
            CDlgTransOptions dialog(*transition);
            // Makes the page without showing the dialog, so its controls are there to be counted.
            dialog.EnsureInitialized();
            const std::vector<QWidget*> stops = TabStops(&dialog);
            // The page's first control and OK at least.
            EXPECT_GE(stops.size(), 2u) << name;
            EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{}) << name;
        }
        for (const auto& [key, answer] :
             {std::pair{Qt::Key_Escape, IDCANCEL}, std::pair{Qt::Key_Return, IDOK}}) {
            // A fresh dialog for each key, since the first answer ends the one before. Return is
            // accepted because the values are still those loaded.
            CDlgTransOptions dialog(*transition);
            // The key is copied under its own name because a structured binding cannot be captured
            // directly before C++20.
            ModalAction press([key = key](QWidget* shown) { QTest::keyClick(shown, key); });
            EXPECT_EQ(dialog.Run(), answer) << name << " " << key;
        }
    }
}
