/*
 * Drives a grid of character cells through its own calls, simulated keys and mouse, grabbed pixels
 * and the accessibility interface. What is listed follows from the font name and the code range,
 * while the selection is held as a character code and outlives a change of font. The fixture gives
 * each test a fresh, visible list.
 */
#include "app/widgets/ShapeList.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

#include "resources/tests/SymbolFontSuite.h"
#include "support/PathName.h"

namespace {

const std::wstring kSymbolFont = L"Quorvane Symbols";

class ShapeListTest : public SymbolFontSuite {
  protected:
    void SetUp() override {
        SymbolFontSuite::SetUp();
        // Cells are 26 pixels square: eight columns take 208 pixels, with 40 to spare, and six
        // rows take 156.
        list_.resize(26 * 8 + 40, 26 * 6);
        list_.show();
    }

    std::vector<std::uint16_t> Visible() const { return list_.Glyphs(); }

    CShapeList list_;
};

TEST_F(ShapeListTest, ASymbolFontListsOnlyTheCodesItDefinesInOrder) {
    list_.SetFontName(kSymbolFont);
    // Qt's own reading of the font file's character map is the reference: a symbol font
    // maps byte code c at U+F000 + c.
    QRawFont reference(QString::fromStdString(NativePath(SymbolFont().Path())), 24);
    // A font that failed to load would support no character at all, and the expected list would be
    // empty for the wrong reason.
    ASSERT_TRUE(reference.isValid());
    std::vector<std::uint16_t> expected;
    // The codes are tried in rising order, so the comparison also checks the list's order. Code
    // 33, for example, is looked up as U+F021.
    for (int code = 33; code <= 255; ++code)
        if (reference.supportsCharacter(char32_t(0xF000 + code))) expected.push_back(std::uint16_t(code));
    ASSERT_GE(expected.size(), 36u);
    EXPECT_EQ(Visible(), expected);
}

TEST_F(ShapeListTest, AFaceTheMachineLacksShowsNothingAndKeepsTheSelection) {
    list_.SetSelectedCharacter(u'A');
    list_.SetFontName(L"No Such Face Anywhere");
    EXPECT_TRUE(Visible().empty());
    EXPECT_EQ(list_.SelectedCharacter(), u'A');
    // The current index needs a cell to point at, so it is invalid while nothing is listed. It
    // returns to the kept character once a face that has it is set, as the Arial step below shows.
    EXPECT_FALSE(list_.currentIndex().isValid());

    // The face alias table stands in for Windows faces: "Arial" is a real face here.
    list_.SetFontName(L"Arial");
    ASSERT_FALSE(Visible().empty());
    EXPECT_EQ(list_.currentIndex().data().toString(), QStringLiteral("U+0041"));
}

TEST_F(ShapeListTest, TheSameNameTwiceRebuildsNothing) {
    // Each rebuild shows up as one model reset, so the count tells whether the second, identical
    // name was ignored.
    QSignalSpy resets(list_.model(), &QAbstractItemModel::modelReset);
    list_.SetFontName(L"Arial");
    list_.SetFontName(L"Arial");
    EXPECT_EQ(resets.count(), 1);
    // A new range does rebuild. Both ends belong to it: 0x5A - 0x41 + 1 = 26 letters.
    list_.SetCharRange(0x41, 0x5A);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(Visible().size(), 26u);
}

TEST_F(ShapeListTest, KeysAndClicksPickOnlyOtherCharactersAndEnterActivates) {
    list_.SetFontName(L"Arial");
    list_.SetCharRange(0x41, 0x5A);
    list_.SetSelectedCharacter(u'B');
    // The spies start after B has been selected, so the counts below come from the keys and clicks
    // alone.
    QSignalSpy picked(&list_, &CShapeList::selectionChanged);
    QSignalSpy activated(&list_, &CShapeList::characterActivated);
    QSignalSpy clicked(&list_, &CShapeList::characterClicked);

    list_.setFocus();
    QTest::keyClick(&list_, Qt::Key_Right);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<std::uint16_t>(), u'C');
    QTest::keyClick(&list_, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<std::uint16_t>(), u'C');

    // A click on the selected character tells nobody of a change, but is a click.
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.CellRect(u'C').center());
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.CellRect(u'Q').center());
    EXPECT_EQ(picked.count(), 2);
    EXPECT_EQ(list_.SelectedCharacter(), u'Q');
}

TEST_F(ShapeListTest, TrackingSelectsTheCellUnderTheMouse) {
    list_.SetFontName(L"Arial");
    list_.SetTrackSelect(true);
    QSignalSpy picked(&list_, &CShapeList::selectionChanged);
    QTest::mouseMove(list_.viewport(), list_.CellRect(u'A').center());
    // The count is only bounded from below; what has to be exact is the character selected in the
    // end.
    ASSERT_GE(picked.count(), 1);
    EXPECT_EQ(list_.SelectedCharacter(), u'A');
}

TEST_F(ShapeListTest, CellsAreWhiteWithABlackGlyphAndTheSelectedFrame) {
    list_.SetFontName(L"Arial");
    list_.SetSelectedCharacter(u'%');
    // CellRect is in viewport coordinates, so the viewport is grabbed and not the whole widget.
    const QImage shot = list_.viewport()->grab().toImage();
    const QRect cell = list_.CellRect(u'%');
    ASSERT_EQ(cell.size(), QSize(26, 26));
    EXPECT_EQ(shot.pixel(cell.topLeft()), qRgb(255, 255, 255));
    // The 2-pixel frame lies inside the centred 22 x 22 cell, inset by 1.
    const QPoint frame = cell.topLeft() + QPoint(2 + 1, 2 + 1);
    // The centred 22-pixel cell starts 2 pixels in and the inset adds 1, which puts the frame's
    // corner at (3, 3). The pixel at (4, 4) is the second of its thickness, and (2, 2) is still
    // white.
    EXPECT_EQ(shot.pixel(frame), qRgb(160, 160, 180));
    EXPECT_EQ(shot.pixel(frame + QPoint(1, 1)), qRgb(160, 160, 180));
    EXPECT_EQ(shot.pixel(frame - QPoint(1, 1)), qRgb(255, 255, 255));
    // Counts the pixels of an unselected cell whose grey is below 64; an empty white cell would
    // give 0.
    int dark = 0;
    const QRect other = list_.CellRect(u'W');
    for (int y = other.top(); y <= other.bottom(); ++y)
        for (int x = other.left(); x <= other.right(); ++x) dark += qGray(shot.pixel(x, y)) < 64;
    EXPECT_GT(dark, 20);
    // The spot where the selected cell has its frame corner must not have the frame's colour here.
    EXPECT_NE(shot.pixel(other.topLeft() + QPoint(3, 3)), qRgb(160, 160, 180));
}

TEST_F(ShapeListTest, AScreenReaderHearsEachCellsCode) {
    list_.SetFontName(L"Arial");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&list_);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->tableInterface(), nullptr);
    const int columns = node->tableInterface()->columnCount();
    ASSERT_GT(columns, 0);
    QAccessibleInterface* first = node->tableInterface()->cellAt(0, 0);
    ASSERT_NE(first, nullptr);
    // Code 0x21 is 33, the first one after the space.
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("U+0021"));
}

TEST_F(ShapeListTest, TheIdeographBlockListsWhatTheWideFaceHas) {
    list_.SetFontName(L"WenQuanYi Micro Hei");
    list_.SetCharRange(0x4E00, 0x9FFF);
    // The range holds 0x9FFF - 0x4E00 + 1 = 20992 codes, so fewer than a thousand may be absent.
    EXPECT_GT(Visible().size(), 20000u);
    list_.SetSelectedCharacter(0x4E8C);
    // This character lies 140 codes into the block, while the view has room for fewer than sixty
    // cells, so its cell is expected to meet the viewport only after selecting it has scrolled the
    // list.
    EXPECT_TRUE(list_.viewport()->rect().intersects(list_.CellRect(0x4E8C)));
}

}  // namespace
