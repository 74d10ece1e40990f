/*
 * Exercises a dialog nested in another in the place of a placeholder. Panel is the nested one, and
 * Host, a tip page or a bare widget surrounds it. Create looks up the placeholder by id, and the
 * tests then check what the panel took over (id, parent, tab position) and whose tip control it
 * uses. Where a panel is made with new and not deleted, its parent widget deletes it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/SubDialog.h"
#include "controls/dialogs/TipBox.h"
#include "controls/dialogs/TipDialog.h"
#include "controls/dialogs/TipSheet.h"

namespace {

class Panel : public CSubDialog {
  public:
    Panel() : CSubDialog(235) {
        static const TipEntry tips[] = {{1001, 117}, {1002, 175}};
        SetTips(tips, 2, 0);
        edit = AddEdit(this, 1001);
        check = AddCheck(this, 1002, L"&Loop");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(check);
    }
    QLineEdit* edit;
    QCheckBox* check;
};

// A host with an edit before and after the placeholder, which is far larger than the panel.
class Host : public CTipDialog {
  public:
    Host() : CTipDialog(300, nullptr) {
        before = AddEdit(this, 2001);
        placeholder = AddPlaceholder(this, 1075);
        placeholder->setMinimumSize(600, 400);
        after = AddEdit(this, 2002);
        Body()->addWidget(before);
        Body()->addWidget(placeholder);
        Body()->addWidget(after);
    }
    QLineEdit* before;
    QWidget* placeholder;
    QLineEdit* after;
};

// Follows the tab order from start and collects up to count widgets that Tab can reach. Qt's focus
// chain is a ring that also holds widgets without tab focus, so those are passed over, and the
// walk ends when it is back at start. The result can therefore be shorter than count, which the
// caller checks before indexing.
std::vector<QWidget*> FocusChainFrom(QWidget* start, int count) {
    std::vector<QWidget*> chain;
    QWidget* w = start;
    while (static_cast<int>(chain.size()) < count) {
        w = w->nextInFocusChain();
        if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
        if (w == start) break;
    }
    return chain;
}

}  // namespace

TEST(SubDialog, TakesThePlaceholdersIdAndTabPlaceButKeepsItsOwnSize) {
    Host host;
    auto* panel = new Panel;
    ASSERT_TRUE(panel->Create(&host, 1075));
    host.show();

    EXPECT_EQ(GetDlgItem(&host, 1075), panel);
    EXPECT_EQ(panel->parentWidget(), &host);
    EXPECT_EQ(panel->size(), panel->sizeHint());
    EXPECT_LT(panel->height(), 400);
    // The host does not see into the panel: its controls have ids of their own.
    EXPECT_EQ(GetDlgItem(&host, 1001), nullptr);
    EXPECT_EQ(GetDlgItem(panel, 1001), panel->edit);

    const std::vector<QWidget*> chain = FocusChainFrom(host.before, 3);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], panel->edit);
    EXPECT_EQ(chain[1], panel->check);
    EXPECT_EQ(chain[2], host.after);
}

TEST(SubDialog, MissingPlaceholderFails) {
    Host host;
    Panel panel;
    EXPECT_FALSE(panel.Create(&host, 4444));
}

TEST(SubDialog, SharesTheDialogsTipsAndLeavesNoneBehind) {
    Host host;
    // The host's own tips have to be registered before the count is taken, or they would be
    // mistaken for tips the panel left behind.
    host.EnsureInitialized();
    const std::size_t before = host.ToolTips()->ToolCount();
    {
        auto* panel = new Panel;
        panel->Create(&host, 1075);
        EXPECT_EQ(panel->ToolTips(), host.ToolTips());
        ASSERT_NE(host.ToolTips()->Find(panel->edit), nullptr);
        host.ToolTips()->TrackFocus(panel->check);
        EXPECT_EQ(host.TipPanel()->TipId(), 175);
        // Deleted while the host still lives, so the panel's controls have to leave the shared tip
        // control at this point; the count below then returns to its start.
        delete panel;
    }
    EXPECT_EQ(host.ToolTips()->ToolCount(), before);
}

TEST(SubDialog, InsideAPageUsesTheSheetsTips) {
    CTipSheet sheet(L"Sheet", nullptr);
    auto* page = new CTipPage(500, 0, L"Page");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(AddPlaceholder(page, 1075));
    sheet.AddPage(page);
    sheet.EnsureInitialized();
    auto* panel = new Panel;
    panel->Create(page, 1075);
    EXPECT_EQ(panel->ToolTips(), sheet.ToolTips());
}

TEST(SubDialog, WithoutTipsAroundHasItsOwnControl) {
    QWidget plain;
    auto* layout = new QVBoxLayout(&plain);
    layout->addWidget(AddPlaceholder(&plain, 1075));
    auto* panel = new Panel;
    panel->Create(&plain, 1075);
    ASSERT_NE(panel->ToolTips(), nullptr);
    EXPECT_EQ(panel->edit->toolTip(), QStringLiteral("Unicode Character Map"));
}

TEST(SubDialog, DisablingGreysEveryControlInIt) {
    Host host;
    auto* panel = new Panel;
    panel->Create(&host, 1075);
    panel->setEnabled(false);
    EXPECT_FALSE(panel->edit->isEnabled());
    EXPECT_FALSE(panel->check->isEnabled());
    panel->setEnabled(true);
    EXPECT_TRUE(panel->check->isEnabled());
}
