/*
 * Drives the yes/no box with its "Do not ask again" check box and checks what is stored under the
 * Ask section of the profile. AskMessageBox blocks while its box is open, so a ModalAction set up
 * beforehand has to find the box and answer it from a timer. The tests use different keys, because
 * a remembered 0 would keep later boxes from opening.
 */
#include "controls/AskMessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include "controls/Profile.h"
#include "controls/tests/ModalAction.h"

namespace {

class AskMessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { SetRegistryKey(L"Quorvane", L"Trevolt"); }

    // Answers the next box: ticks the check box when asked, presses Yes or No.
    static ModalAction Answer(bool yes, bool tick, QString* shownText = nullptr) {
        // Captures by value because the lambda runs after Answer has returned; what shownText
        // points to must outlive the box.
        return ModalAction([=](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            if (shownText) *shownText = box->text();
            ASSERT_NE(box->checkBox(), nullptr);
            EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Do not ask again"));
            EXPECT_FALSE(box->checkBox()->isChecked());
            // The tick has to come before the button, whose click ends the box.
            if (tick) box->checkBox()->click();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    }
};

TEST_F(AskMessageBoxTest, TickedAnswerIsRememberedAsNo) {
    const std::wstring key = L"TakeTutorial";
    QString shown;
    {
        ModalAction action = Answer(true, true, &shown);
        EXPECT_EQ(AskMessageBox(L"An online tutorial is available.", key), IDYES);
        EXPECT_EQ(action.Count(), 1);
    }
    EXPECT_EQ(shown, QStringLiteral("An online tutorial is available."));
    // The default of 1 differs from the expected 0, so only a stored value passes. Yes was
    // returned this time, yet the tick stores No for later calls.
    EXPECT_EQ(GetProfileInt(L"Ask", key, 1), 0u);
    // From now on No at once, without a box.
    ModalAction none([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(AskMessageBox(L"An online tutorial is available.", key), IDNO);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(AskMessageBoxTest, UntickedAnswersAskAgain) {
    const std::wstring key = L"UpgradeThumbs";
    struct {
        bool yes;
        int answer;
    } cases[] = {{false, IDNO}, {true, IDYES}, {false, IDNO}};
    for (const auto& c : cases) {
        ModalAction action = Answer(c.yes, false);
        EXPECT_EQ(AskMessageBox(L"Upgrade?", key), c.answer);
        EXPECT_EQ(action.Count(), 1);
        // An unticked answer stores 1 whether it was Yes or No; the default of 7 would show a
        // missing value.
        EXPECT_EQ(GetProfileInt(L"Ask", key, 7), 1u);
    }
}

TEST_F(AskMessageBoxTest, EscapeAnswersNo) {
    // Closes the box with neither button clicked.
    ModalAction action([](QWidget* modal) { static_cast<QMessageBox*>(modal)->reject(); });
    EXPECT_EQ(AskMessageBox(L"Escape?", L"EscapeKey"), IDNO);
}

}  // namespace
