/*
 * These tests drive the Unicode character map the way a user would and read the result back from
 * its controls. The fixture builds a fresh, still hidden map for each test and finds the block
 * list, the glyph grid and the name read-out by control id. Tests that hover, double-click or
 * measure call ShowMap first, since they depend on a window that is laid out and on the screen.
 * The others cover the block table, the description text, closing and reopening, and the pixels
 * painted behind the name.
 */
#include "dialogs/objecttools/DlgUnicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/ShapeList.h"
#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/objecttools/UnicodeBlocks.h"

namespace {

class UnicodeMap : public ::testing::Test {
  protected:
    void SetUp() override {
        owner_.resize(200, 200);
        map_ = new DlgUnicode(&owner_);
    }
    // Shown and on the screen, so that the mouse reaches it (on a real X server the window
    // comes some time after show()).
    void ShowMap() {
        map_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(map_, kExposeWait));
    }
    static constexpr int kExposeWait = 60000;  // milliseconds: a loaded machine can be slow
    QComboBox* Blocks() { return qobject_cast<QComboBox*>(GetDlgItem(map_, DlgUnicode::kBlockId)); }
    CShapeList* Grid() { return qobject_cast<CShapeList*>(GetDlgItem(map_, DlgUnicode::kGridId)); }
    QString Description() {
        return qobject_cast<QLabel*>(GetDlgItem(map_, DlgUnicode::kDescriptionId))->text();
    }

    QWidget owner_;
    DlgUnicode* map_;
};

// Each block after "Latin" bears its standard name and range, as Debian's Blocks.txt has them.
TEST_F(UnicodeMap, TheBlocksAreTheStandardOnesInTheListOrder) {
    std::ifstream file("/usr/share/unicode/Blocks.txt");
    ASSERT_TRUE(file);
    std::map<std::wstring, std::pair<unsigned, unsigned>> standard;
    // Matches rows such as "0590..05FF; Hebrew", capturing the first code, the last code and the
    // name. Comment and blank lines do not match and are skipped.
    const std::regex row("^([0-9A-F]+)\\.\\.([0-9A-F]+); (.+)$");
    for (std::string line; std::getline(file, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        const std::string name = m[3];
        // Widening one char at a time is enough because the block names are plain ASCII.
        standard[std::wstring(name.begin(), name.end())] = {std::stoul(m[1], nullptr, 16),
                                                            std::stoul(m[2], nullptr, 16)};
    }
    const auto blocks = UnicodeBlocks();
    // Stops the test here on a wrong count, because the lines below index the first block
    // directly.
    ASSERT_EQ(blocks.size(), 58u);
    EXPECT_EQ(std::wstring(blocks[0].name), L"Latin");
    EXPECT_EQ(blocks[0].first, 0x21);
    EXPECT_EQ(blocks[0].last, 0x2FF);
    // Starts at 1 because "Latin" runs from 0x21 to 0x2FF, across several standard blocks, and so
    // has no row of its own in the file.
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const auto it = standard.find(blocks[i].name);
        ASSERT_NE(it, standard.end()) << i;
        EXPECT_EQ(blocks[i].first, it->second.first) << i;
        EXPECT_EQ(blocks[i].last, it->second.second) << i;
    }
    ASSERT_EQ(Blocks()->count(), 58);
    EXPECT_EQ(Blocks()->itemText(57), QStringLiteral("Halfwidth and Fullwidth Forms"));
}

TEST_F(UnicodeMap, HoveringOverCapitalANamesIt) {
    ShowMap();
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Unicode Character Map"));
    EXPECT_EQ(UnnamedTabStops(map_), std::vector<std::string>{});
    EXPECT_EQ(Blocks()->currentText(), QStringLiteral("Latin"));
    EXPECT_TRUE(Description().isEmpty());
    const QRect cell = Grid()->CellRect(u'A');
    // An empty rectangle would have no meaningful centre to move the mouse to.
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseMove(Grid()->viewport(), cell.center());
    EXPECT_EQ(Description(), QStringLiteral("U+0041:  Latin Capital Letter A"));
}

// The mouse over the visible part of a cell cut by the grid's bottom edge names that cell
// and leaves the grid where it is.
TEST_F(UnicodeMap, HoveringOverAHalfShownCellDoesNotScrollTheGrid) {
    ShowMap();
    QListView* grid = Grid();
    // Whole rows that fit into the viewport; the division drops the partly shown one.
    const int rows = grid->viewport()->height() / CShapeList::kCellSpacing;
    // Changes the height so that exactly half a row is left over at the bottom. With a spacing of
    // 32 and a viewport of 200, for example, 6 rows fit and 8 pixels remain, so the window grows
    // by 16 - 8 = 8 and the viewport becomes 208 = 6 * 32 + 16. This relies on the grid taking up
    // the whole change in height.
    map_->resize(map_->width(), map_->height() + CShapeList::kCellSpacing / 2 -
                                    (grid->viewport()->height() - rows * CShapeList::kCellSpacing));
    // Lets pending layout work finish before the scroll position and the cells are read.
    QCoreApplication::processEvents();
    const int scrolled = grid->verticalScrollBar()->value();
    // Three pixels above the lower edge, which is inside the half row made above.
    const QPoint bottom(grid->viewport()->width() / 2, grid->viewport()->height() - 3);
    const QModelIndex cell = grid->indexAt(bottom);
    ASSERT_TRUE(cell.isValid());
    ASSERT_GT(grid->visualRect(cell).bottom(), grid->viewport()->rect().bottom());  // cut by the edge
    QTest::mouseMove(grid->viewport(), bottom);
    EXPECT_EQ(grid->currentIndex(), cell);
    EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
}

TEST_F(UnicodeMap, GrowingTheWindowGrowsTheGridAndKeepsTheDescriptionAtTheBottom) {
    ShowMap();
    QWidget* grid = Grid();
    QWidget* description = GetDlgItem(map_, DlgUnicode::kDescriptionId);
    const QRect gridBefore = grid->geometry(), descriptionBefore = description->geometry();
    // QRect::bottom() is top + height - 1, so this is one more than the free pixels below the
    // label. The same formula is used after the resize, so the extra one cancels out.
    const int bottomGap = map_->height() - descriptionBefore.bottom();
    map_->resize(map_->width() + 100, map_->height() + 60);
    // The grid keeps its top left corner and takes all the growth, while the description moves
    // down by 60 with its height unchanged and only widens.
    EXPECT_EQ(grid->geometry(), gridBefore.adjusted(0, 0, 100, 60));
    EXPECT_EQ(description->geometry(), descriptionBefore.adjusted(0, 60, 100, 60));
    EXPECT_EQ(map_->height() - description->geometry().bottom(), bottomGap);
}

TEST_F(UnicodeMap, HanIdeographsWithoutTheHanFileShowTheirCodeOnly) {
    // The character data names only the ends of the ideograph range, so 0x4E00 has an entry as its
    // first code while 0x4E8C, inside the range, has none and shows its code alone.
    EXPECT_EQ(map_->Describe(0x4E8C), QStringLiteral("U+4E8C"));
    EXPECT_EQ(map_->Describe(0x4E00), QStringLiteral("U+4E00:  <CJK Ideograph, First>"));
    EXPECT_EQ(map_->Describe(0x20AC), QStringLiteral("U+20AC:  Euro Sign"));
}

TEST_F(UnicodeMap, ADoubleClickHandsTheCharacterToTheOwner) {
    ShowMap();
    QSignalSpy picked(map_, &DlgUnicode::characterPicked);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->CellRect(u'z').center());
    // Must hold before the first recorded signal is read below.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<char16_t>(), u'z');
}

TEST_F(UnicodeMap, ClosingHidesAndTheChosenBlockStays) {
    map_->show();
    QSignalSpy closed(map_, &DlgUnicode::closed);
    const int hebrew = Blocks()->findText(QStringLiteral("Hebrew"));
    Blocks()->setCurrentIndex(hebrew);
    ASSERT_FALSE(Grid()->Glyphs().empty());
    // Only the two ends are compared with the block's range, which covers the glyphs between them
    // as long as the list is in ascending order.
    EXPECT_GE(Grid()->Glyphs().front(), 0x590);
    EXPECT_LE(Grid()->Glyphs().back(), 0x5FF);

    QTest::keyClick(map_, Qt::Key_Escape);
    EXPECT_FALSE(map_->isVisible());
    EXPECT_EQ(closed.count(), 1);
    map_->show();
    EXPECT_EQ(Blocks()->currentIndex(), hebrew);
    EXPECT_GE(Grid()->Glyphs().front(), 0x590);
    map_->close();
    // The spy counts from the start of the test: one signal from Escape and one from close(), so
    // each way of closing reports exactly once.
    EXPECT_EQ(closed.count(), 2);
    EXPECT_FALSE(map_->isVisible());
}

}  // namespace

// The name read-out is kept out of the dialog's own background, so it paints its own: the
// screen under it shows the window's colour beside the name, never what was there before.
TEST_F(UnicodeMap, TheNameReadOutShowsOnTheWindowsColour) {
    ShowMap();
    auto* description = qobject_cast<QLabel*>(GetDlgItem(map_, DlgUnicode::kDescriptionId));
    description->setText(QStringLiteral("U+0041:  Latin Capital Letter A"));
    // Paints at once instead of waiting for the event loop, so that the new text is drawn before
    // the screen is captured.
    map_->repaint();
    // Grabs the window from the screen rather than rendering the widget, because only the screen
    // would show leftovers from earlier content under the label.
    const QImage shot = map_->screen()->grabWindow(map_->winId()).toImage();
    // Past the end of the text, and above and below it.
    const QRect box = description->geometry();
    const QColor window = map_->palette().color(QPalette::Window);
    for (const QPoint point :
         {box.topRight() + QPoint(-3, 2), box.bottomRight() - QPoint(3, 2), box.bottomLeft() + QPoint(3, -1)})
        EXPECT_EQ(shot.pixelColor(point), window) << point.x() << "," << point.y();
}
