/*
 * Checks that a stored setting decides whether the thumbnail question reaches the user, with 1
 * asking and 0 answering No unasked.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "app/ProgramReaderAnswers.h"
#include "controls/Profile.h"
#include "controls/tests/ModalAction.h"

TEST(ProgramReaderAnswers, TheThumbnailUpgradeIsAskedUnlessTheUserSaidNotTo) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    DocumentUi ui;
    ProgramReaderAnswers answers(ui);
    WriteProfileInt(L"Ask", L"UpgradeThumbs", 1);
    {
        ModalAction yes([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Yes)->click();
        });
        EXPECT_TRUE(answers.AskUpgradeThumbnails());
        EXPECT_EQ(yes.Count(), 1);
    }
    // "Do not ask again" stored: No at once, nothing shown.
    WriteProfileInt(L"Ask", L"UpgradeThumbs", 0);
    // Closes a box if one should appear, so a wrongly asked question shows up in the count instead
    // of waiting for an answer.
    ModalAction none([](QWidget* modal) { modal->close(); });
    EXPECT_FALSE(answers.AskUpgradeThumbnails());
    EXPECT_EQ(none.Count(), 0);
}
