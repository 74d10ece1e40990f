/*
 * Drives the dialog that lists failed files and shows the reason for the selected one. Where
 * ShowIfAny is used, a ModalAction is set up first, because the call blocks while the dialog is
 * open; its callback records names and reasons, then accepts the dialog. The recorded values are
 * compared after the call returns. The long-name test instead shows the dialog without a modal
 * loop and measures its list.
 */
#include "app/dialogs/DlgFailedFiles.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include "controls/ControlId.h"
#include "controls/tests/ModalAction.h"

namespace {

QListWidget* List(QWidget* dialog) {
    return qobject_cast<QListWidget*>(GetDlgItem(dialog, CDlgFailedFiles::kListId));
}
QString Reason(QWidget* dialog) {
    return qobject_cast<QLabel*>(GetDlgItem(dialog, CDlgFailedFiles::kReasonId))->text();
}
QStringList Names(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

TEST(DlgFailedFiles, NothingToShowOpensNoDialog) {
    // A dialog that opened by mistake would be closed by this action, so the test would fail on
    // the count instead of hanging.
    ModalAction close([](QWidget* w) { w->close(); });
    CDlgFailedFiles::ShowIfAny(std::vector<FailedFile>{});
    CDlgFailedFiles::ShowIfAny(std::vector<file_exception>{});
    CDlgFailedFiles::ShowIfAny(std::vector<std::pair<std::wstring, std::wstring>>{});
    QCoreApplication::processEvents();
    EXPECT_EQ(close.Count(), 0);
}

// The same file twice keeps both entries with their own reasons; the first is selected. Paths
// kept in the program's form are listed as the desktop writes them.
TEST(DlgFailedFiles, ListsEveryFailureWithItsReasonUnderTheProgramsTitle) {
    const std::vector<std::pair<std::wstring, std::wstring>> failures = {
        {L"/photos/beach.jpg", L"Not a JPEG file"},
        {L"\\photos\\dunes.png", L"The file is truncated"},
        {L"/photos/beach.jpg", L"Access denied"},
    };
    QStringList names, reasons, titles;
    ModalAction look([&](QWidget* dialog) {
        titles << dialog->windowTitle();
        QListWidget* list = List(dialog);
        names = Names(list);
        reasons << Reason(dialog);
        // Row 0 is selected already, so the walk starts at row 2 to make each step a real change.
        // With the first reading this gives four reasons. Rows 0 and 2 have the same name, so a
        // reason looked up by name would be wrong for one of them.
        for (int row : {2, 1, 0}) {
            list->setCurrentRow(row);
            reasons << Reason(dialog);
        }
        static_cast<QDialog*>(dialog)->accept();
    });
    CDlgFailedFiles::ShowIfAny(failures);
    EXPECT_EQ(look.Count(), 1);
    EXPECT_EQ(titles, QStringList{QGuiApplication::applicationDisplayName()});
    EXPECT_EQ(names, QStringList({"/photos/beach.jpg", "/photos/dunes.png", "/photos/beach.jpg"}));
    EXPECT_EQ(reasons, QStringList({"Not a JPEG file", "Access denied", "The file is truncated", "Not a JPEG file"}));
}

TEST(DlgFailedFiles, ABuildsFailuresShowTheirExceptionsMessages) {
    const std::vector<file_exception> failures = {
        file_exception(L"\\show\\sea.wav",
                       verbose_exception(L"Unsupported sound format \u00e9", VEX_WHERE("test"))),
    };
    QString name, reason;
    ModalAction look([&](QWidget* dialog) {
        name = List(dialog)->item(0)->text();
        reason = Reason(dialog);
        static_cast<QDialog*>(dialog)->accept();
    });
    CDlgFailedFiles::ShowIfAny(failures);
    EXPECT_EQ(name, "/show/sea.wav");
    EXPECT_EQ(reason, QString::fromWCharArray(L"Unsupported sound format \u00e9"));
}

TEST(DlgFailedFiles, AVeryLongNameScrollsIntoViewSideways) {
    // The name has 8 + 300 + 8 = 316 characters.
    const std::wstring longName = L"/photos/" + std::wstring(300, L'x') + L"/end.jpg";
    CDlgFailedFiles dialog({{L"short.jpg", L"bad"}, {longName, L"bad"}});
    dialog.show();
    QListWidget* list = List(&dialog);
    // The scroll range is read only after pending layout events have run.
    QCoreApplication::processEvents();
    QScrollBar* bar = list->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QRect end = list->visualItemRect(list->item(1));
    // Item rectangles are in viewport coordinates, so once scrolled fully right the item must end
    // inside the viewport, give or take one average character.
    EXPECT_LE(end.right(), list->viewport()->width() + list->fontMetrics().averageCharWidth());
}

}  // namespace
