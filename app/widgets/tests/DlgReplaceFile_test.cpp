/*
 * Checks what the replace-file dialog shows and which number it returns for each way of leaving
 * it. Controls are found by their numeric ids, and the id of the button pressed is also the answer
 * expected from DoModal.
 */
#include "app/widgets/DlgReplaceFile.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/tests/ModalAction.h"

namespace {

// Leaves out labels without text and keeps the order of findChildren, so the comparison below
// covers order as well as wording.
QStringList LabelTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

TEST(DlgReplaceFile, ShowsBothPathsUnderTheProgramsTitle) {
    CDlgReplaceFile dialog;
    dialog.missingFile = L"C:\\Shows\\beach.jpg";
    dialog.foundFile = L"D:\\Moved\\beach.jpg";
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(LabelTexts(dialog),
              QStringList({"Matching file name found.",
                           "Do you want to replace the reference to the file:", "C:/Shows/beach.jpg",
                           "With a reference to this file?", "D:/Moved/beach.jpg"}));
    // The paths as the desktop writes them; the dialog's values stay as the show keeps them.
    EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(&dialog, 1187))->text(), "C:/Shows/beach.jpg");
    EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(&dialog, 1188))->text(), "D:/Moved/beach.jpg");
    // The labels show forward slashes, yet a pass of UpdateData must leave the members with their
    // backslashes.
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.missingFile, L"C:\\Shows\\beach.jpg");
    EXPECT_EQ(dialog.foundFile, L"D:\\Moved\\beach.jpg");

    const struct {
        int id;
        const char* text;
    } buttons[] = {{6, "Yes"}, {7, "No"}, {3, "Yes to All"}, {2, "Cancel"}};
    for (const auto& b : buttons) {
        auto* button = qobject_cast<QPushButton*>(GetDlgItem(&dialog, b.id));
        // Stops here for a missing button, since the next lines dereference the pointer.
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->text(), b.text);
        // Button 6 alone may be the default; the next test relies on it when Enter has to answer
        // 6.
        EXPECT_EQ(button->isDefault(), b.id == 6);
    }
}

TEST(DlgReplaceFile, EachAnswerEndsWithItsId) {
    auto click = [](int id) {
        // The id is captured by value because the returned function runs long after click has
        // returned.
        return [id](CDlgReplaceFile& d) { qobject_cast<QPushButton*>(GetDlgItem(&d, id))->click(); };
    };
    auto key = [](Qt::Key k) { return [k](CDlgReplaceFile& d) { QTest::keyClick(&d, k); }; };
    const struct {
        const char* how;
        std::function<void(CDlgReplaceFile&)> act;
        int answer;
    } cases[] = {
        {"Yes", click(6), 6},
        {"No", click(7), 7},
        {"Yes to All", click(3), 3},
        {"Cancel", click(2), 2},
        {"close box", [](CDlgReplaceFile& d) { d.close(); }, 2},
        {"Escape", key(Qt::Key_Escape), 2},
        {"Enter", key(Qt::Key_Return), 6},
    };
    for (const auto& c : cases) {
        // Each case gets a dialog of its own, so no answer carries over. The action has to be set
        // up before DoModal, which does not return until the dialog has ended.
        CDlgReplaceFile dialog;
        ModalAction act([&](QWidget*) { c.act(dialog); });
        EXPECT_EQ(dialog.DoModal(), c.answer) << c.how;
    }
}

}  // namespace
