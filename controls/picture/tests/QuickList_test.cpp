/*
 * Exercises the list with a small owner that supplies its cells on request and refuses the focus
 * for one column. The fixture fills and shows the list with the focus at row 0, column 0; the
 * tests then send keys and clicks and check where the focus lands, how an edit ends and what a
 * search finds. Argument order differs between calls: SetFocusCell and CellToolTip take the row
 * first, EditCell the column.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "controls/picture/QuickList.h"

namespace {

// Three columns of key-frame-like rows; column 1 of every row refuses the focus, column 2
// is editable.
struct Frames : QuickListOwner {
    QStringList names{"Alpha", "beta", "Gamma", "delta"};
    void GetCellInfo(QuickListCell& cell) override {
        // value gives an empty string for a row beyond the four names, so the owner can also serve
        // the test that sets 100 rows.
        if (cell.column == 0) cell.text = names.value(cell.row);
        if (cell.column == 1) cell.text = "-";
        if (cell.column == 2) {
            cell.text = QString("0:0%1.5").arg(cell.row);
            cell.editable = true;
            // Longer than the list will show; the tooltip test expects it cut to 80 characters.
            cell.toolTip = QString(100, 'x');
        }
    }
    bool RefuseFocus(int, int column) override { return column == 1; }
};

struct ListFixture : ::testing::Test {
    // The list is built with a pointer to the owner, so the owner is declared first and outlives
    // it.
    Frames owner;
    CQuickList list{&owner};
    void SetUp() override {
        list.InsertColumn(0, "Name", 80);
        list.InsertColumn(1, "Gap", 40);
        list.InsertColumn(2, "Time", 80, Qt::AlignRight);
        list.SetItemCount(4);
        list.resize(300, 200);
        list.show();
        list.setFocus();
        // Comes last, since the cell needs its columns and rows to exist.
        list.SetFocusCell(0, 0);
    }
};

}  // namespace

TEST_F(ListFixture, ArrowsMoveFromCellToCellSkippingRefusedCells) {
    struct Step {
        Qt::Key key;
        int row, column;
    };
    const Step steps[] = {
        {Qt::Key_Right, 0, 2}, {Qt::Key_Right, 1, 0}, {Qt::Key_Left, 0, 2}, {Qt::Key_Down, 1, 2},
        {Qt::Key_Down, 2, 2},  {Qt::Key_Down, 3, 2},  {Qt::Key_Down, 3, 2},  // the last row stops it
        {Qt::Key_Right, 3, 2},                                               // and the last cell
    };
    for (const Step& s : steps) {
        // Right from (0, 0) passes over column 1 to (0, 2), and from the last column goes on to
        // the start of the next row. Down keeps the column.
        QTest::keyClick(&list, s.key);
        EXPECT_EQ(list.FocusRow(), s.row);
        EXPECT_EQ(list.FocusColumn(), s.column);
    }
}

TEST_F(ListFixture, ClickOnARefusedCellOfAnotherRowFocusesItsFirstCell) {
    list.SetFocusCell(2, 0);
    // visualRect is in viewport coordinates, so the click is sent to the viewport and not to the
    // list.
    const QRect refused = list.visualRect(list.model()->index(2, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, refused.center());
    EXPECT_EQ(list.FocusRow(), 2);
    EXPECT_EQ(list.FocusColumn(), 0);
    const QRect sameRow = list.visualRect(list.model()->index(2, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, sameRow.center());
    EXPECT_EQ(list.FocusColumn(), 0);
}

TEST_F(ListFixture, EditorTakesTimesAndEndsWithEnterOrEscape) {
    QSignalSpy ended(&list, &CQuickList::endLabelEdit);
    CQuickEdit* editor = list.EditCell(2, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "0:01.5");
    // Letters are dropped, leaving digits, colon and point. The result holds nothing of "0:01.5",
    // so the first accepted key replaces the old text.
    QTest::keyClicks(editor, "ab1:2x.5");
    EXPECT_EQ(editor->text(), "1:2.5");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(2).toString(), "1:2.5");
    // The fourth argument tells whether the edit was cancelled: false after Enter, true after
    // Escape.
    EXPECT_FALSE(ended.at(0).at(3).toBool());
    EXPECT_EQ(list.LastEndKey(), CQuickList::EndByEnter);
    EXPECT_EQ(list.Editor(), nullptr);

    // The earlier editor is gone once the edit has ended, so the pointer has to be fetched again.
    editor = list.EditCell(2, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(ended.count(), 2);
    EXPECT_TRUE(ended.at(1).at(3).toBool());
    EXPECT_EQ(list.LastEndKey(), CQuickList::EndByEscape);

    // Cells not declared editable, and columns 4 pixels wide or less, are not edited.
    EXPECT_EQ(list.EditCell(0, 1), nullptr);
    list.setColumnWidth(2, 4);
    EXPECT_EQ(list.EditCell(2, 1), nullptr);
}

TEST_F(ListFixture, ScrollingCommitsARunningEdit) {
    // Four rows fit the window; a hundred give the scroll bar a range to move in.
    list.SetItemCount(100);
    QSignalSpy ended(&list, &CQuickList::endLabelEdit);
    CQuickEdit* editor = list.EditCell(2, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "7");
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() + 5);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(2).toString(), "7");
    EXPECT_FALSE(ended.at(0).at(3).toBool());
}

TEST_F(ListFixture, TypeAheadAndToolTips) {
    // The search ignores case and matches the start of the text, beginning at the given row.
    EXPECT_EQ(list.FindItem(0, "DEL"), 3);
    EXPECT_EQ(list.FindItem(3, "al"), 0);  // wraps
    EXPECT_EQ(list.FindItem(9, "g"), 2);   // past the end starts at row 0
    EXPECT_EQ(list.FindItem(0, "z"), -1);
    QTest::keyClicks(&list, "ga");
    EXPECT_EQ(list.FocusRow(), 2);
    list.SetSearchColumn(CQuickList::kNoSearch);
    EXPECT_EQ(list.FindItem(0, "Alpha"), -1);
    EXPECT_EQ(list.CellToolTip(0, 2).size(), 80);
    EXPECT_TRUE(list.CellToolTip(0, 0).isEmpty());
}
