/*
 * Tests the tabbed sheet and its pages: sharing one tip panel, checking a page before it is left,
 * saving on OK, sizing, context help and the keys that switch pages. NumberPage binds an integer
 * of the test to an edit through DoDataExchange, so a value outside 1 to 10 makes the page refuse
 * to be left. A page is initialized when it is first opened, which the tests on tips and on saving
 * rely on. Refusals bring up a message box, and QuietBoxes answers it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/SubDialog.h"
#include "controls/dialogs/TipBox.h"
#include "controls/dialogs/TipSheet.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// A page editing one integer from 1 to 10.
class NumberPage : public CTipPage {
  public:
    // Keeps a reference to value, so the integer must outlive the page. The tests declare their
    // integers before the sheet, which is then destroyed first.
    NumberPage(int templateId, int& value, int defaultTip) : CTipPage(templateId, 0, L"Page"), value_(value) {
        static const TipEntry tips[] = {{1001, 176}};
        SetTips(tips, 1, defaultTip);
        edit = AddEdit(this, 1001);
        (new QVBoxLayout(this))->addWidget(edit);
    }
    QLineEdit* edit;
    int saves = 0;

  protected:
    void DoDataExchange(DataExchange& dx) override {
        DDX_Text(dx, 1001, value_);
        DDV_MinMaxInt(dx, value_, 1, 10);
        // Stays 0 on a page whose exchange never ran in the saving direction, which is how a test
        // tells that OK left an unopened page alone.
        if (dx.Saving()) ++saves;
    }

  private:
    int& value_;
};

// Answers each message box with OK for as long as the object lives and then puts the earlier
// handler back, so a refused check does not wait for a user and later tests are not affected.
class QuietBoxes {
  public:
    QuietBoxes() { previous_ = SetMessageBoxHandler([](const std::wstring&, UINT) { return IDOK; }); }
    ~QuietBoxes() { SetMessageBoxHandler(previous_); }

  private:
    MessageBoxHandler previous_;
};

}  // namespace

TEST(TipSheet, PagesShowTheirTipsInTheSheetsPanel) {
    int a = 1, b = 2;
    CTipSheet sheet(L"Properties", nullptr);
    auto* first = new NumberPage(600, a, 175);
    auto* second = new NumberPage(601, b, 0);
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.show();
    EXPECT_EQ(sheet.TipPanel()->TipId(), 175);
    ASSERT_NE(sheet.ToolTips()->Find(first->edit), nullptr);
    EXPECT_EQ(sheet.ToolTips()->Find(second->edit), nullptr);  // not yet opened
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_NE(sheet.ToolTips()->Find(second->edit), nullptr);
    EXPECT_EQ(sheet.TipPanel()->Text(), QString());  // default tip 0 empties the panel
    EXPECT_EQ(GetDlgItem(&sheet, CTipSheet::kApplyId), sheet.ApplyButton());
}

TEST(TipSheet, APageThatFailsItsCheckKeepsTheFocus) {
    int a = 1, b = 2;
    CTipSheet sheet(L"Properties", nullptr);
    auto* first = new NumberPage(600, a, 0);
    sheet.AddPage(first);
    sheet.AddPage(new NumberPage(601, b, 0));
    sheet.show();
    first->edit->setText(QStringLiteral("11"));
    QuietBoxes boxes;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.TabControl()->currentIndex(), 0);
    // OK is refused too, and the sheet stays open.
    sheet.OkButton()->click();
    EXPECT_TRUE(sheet.isVisible());
    first->edit->setText(QStringLiteral("7"));
    // Leaving a page is itself a save: 7 passes the check and reaches a although OK has not closed
    // the sheet.
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(a, 7);
}

TEST(TipSheet, OkSavesOnlyPagesThatWereOpened) {
    int a = 1, b = 2;
    CTipSheet sheet(L"Properties", nullptr);
    auto* first = new NumberPage(600, a, 0);
    auto* second = new NumberPage(601, b, 0);
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.show();
    first->edit->setText(QStringLiteral("3"));
    sheet.OkButton()->click();
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(second->saves, 0);
    EXPECT_FALSE(second->IsInitialized());
}

TEST(TipSheet, ResizableSheetKeepsItsFirstSizeAsMinimum) {
    int a = 1;
    CTipSheet sheet(L"Properties", nullptr, 0, true, true);
    sheet.AddPage(new NumberPage(600, a, 0));
    sheet.show();
    ASSERT_NE(sheet.Grip(), nullptr);
    EXPECT_EQ(sheet.minimumSize(), sheet.size());
    // The last two constructor arguments decide about the tip panel and the size grip; with both
    // false neither exists and the getters return null.
    CTipSheet fixed(L"Fixed", nullptr, 0, false, false);
    EXPECT_EQ(fixed.Grip(), nullptr);
    EXPECT_EQ(fixed.TipPanel(), nullptr);
}

TEST(ContextHelp, NamesTheDialogAndTheControlOrSubDialog) {
    std::vector<std::pair<int, int>> asked;
    // The handler writes to a local vector by reference, so it has to be replaced before the test
    // returns; the empty handler below does that.
    SetContextHelpHandler([&](int dlg, int ctrl) { asked.emplace_back(dlg, ctrl); });
    int a = 1;
    CTipSheet sheet(L"Properties", nullptr);
    auto* page = new NumberPage(600, a, 0);
    page->layout()->addWidget(AddPlaceholder(page, 1075));
    sheet.AddPage(page);
    sheet.show();
    auto* panel = new CSubDialog(235);
    auto* inner = AddEdit(panel, 1001);
    (new QVBoxLayout(panel))->addWidget(inner);
    panel->Create(page, 1075);
    QApplication::setActiveWindow(&sheet);

    page->edit->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(page->edit, &f1);
    inner->setFocus();
    QApplication::sendEvent(inner, &f1);
    sheet.TipPanel()->findChild<CMoreButton*>()->click();
    SetContextHelpHandler({});

    // In the page's own edit the control is named by its id, 1001. The inner edit has the same id,
    // but the sub-dialog answers for it with its own number, 235. The button in the tip panel asks
    // about the page as a whole, with control 0.
    const std::vector<std::pair<int, int>> expected{{600, 1001}, {600, 235}, {600, 0}};
    EXPECT_EQ(asked, expected);
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch pages wherever the focus
// is, OK among them, around both ends and past a disabled page; a tab widget inside a page
// steps its own pages.
TEST(TipSheet, PageKeysSwitchPagesFromAnyFocus) {
    int a = 1, b = 2, c = 3, d = 4;
    CTipSheet sheet(L"Properties", nullptr);
    auto* first = new NumberPage(600, a, 0);
    auto* inner = new QTabWidget;
    inner->addTab(new QLineEdit, QStringLiteral("One"));
    inner->addTab(new QLineEdit, QStringLiteral("Two"));
    first->layout()->addWidget(inner);
    auto* choice = new QComboBox;
    choice->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // B has a neighbour on both sides, so a PageDown that reached the combo box would visibly
    // change the choice.
    choice->setCurrentIndex(1);
    first->layout()->addWidget(choice);
    sheet.AddPage(first);
    sheet.AddPage(new NumberPage(601, b, 0));
    sheet.AddPage(new NumberPage(602, c, 0));
    sheet.AddPage(new NumberPage(603, d, 0));
    sheet.TabControl()->setTabEnabled(2, false);
    sheet.show();
    QApplication::setActiveWindow(&sheet);

    // Each step starts on the page where the previous one ended. From page 0 the sheet goes to 1,
    // 3, 0, 3, 1, 0 and stays at 0, so the table can run again for the second focus widget, and
    // the checks after the loop begin on the first page. Qt reports Tab with Shift as Key_Backtab.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 3},  // page 2 is disabled
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_PageDown, Qt::ShiftModifier, 0},  // not a page key
    };
    for (QWidget* focus :
         {static_cast<QWidget*>(sheet.OkButton()), static_cast<QWidget*>(sheet.TabControl()->tabBar())}) {
        for (const auto& step : steps) {
            focus->setFocus();
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            EXPECT_EQ(sheet.GetActiveIndex(), step.expected)
                << step.key << " from " << focus->metaObject()->className();
        }
    }
    // In the first page: its own tab widget steps, the sheet stays.
    auto* innerEdit = inner->widget(0);
    innerEdit->setFocus();
    QTest::keyClick(innerEdit, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // From a page's own field the sheet steps, unless the page fails its check; a list
    // that pages with PageDown keeps its choice.
    first->edit->setFocus();
    first->edit->setText(QStringLiteral("11"));
    {
        QuietBoxes boxes;
        QTest::keyClick(first->edit, Qt::Key_PageDown, Qt::ControlModifier);
    }
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    first->edit->setText(QStringLiteral("5"));
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(choice->currentIndex(), 1);
}
