#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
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
        if (dx.Saving()) ++saves;
    }

  private:
    int& value_;
};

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
    CTipSheet fixed(L"Fixed", nullptr, 0, false, false);
    EXPECT_EQ(fixed.Grip(), nullptr);
    EXPECT_EQ(fixed.TipPanel(), nullptr);
}

TEST(ContextHelp, NamesTheDialogAndTheControlOrSubDialog) {
    std::vector<std::pair<int, int>> asked;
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

    const std::vector<std::pair<int, int>> expected{{600, 1001}, {600, 235}, {600, 0}};
    EXPECT_EQ(asked, expected);
}
