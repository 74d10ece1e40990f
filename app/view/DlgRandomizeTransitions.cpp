/*
 * Builds a dialog with a range choice and a checkable list of transitions, and turns the list into
 * numbers on OK. The list is filled when the dialog is initialised, and the two buttons only
 * change check marks. Nothing reaches the result vector until OK reads the marks back. Row
 * positions tie the two steps together: row 0 is prototype 1, so filling and reading must keep the
 * same order.
 */
#include "app/view/DlgRandomizeTransitions.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "content/SlideTransition.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

namespace {

constexpr TipEntry kTips[] = {{1009, 300}, {1010, 305}, {1163, 306}, {1016, 307}, {1017, 308}};
constexpr int kIntroTip = 309;

}  // namespace

CDlgRandomizeTransitions::CDlgRandomizeTransitions(QWidget* parent)
    : CTipDialog(kTemplateId, parent), tree_(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Randomize Transitions"));
    SetTips(kTips, int(std::size(kTips)), kIntroTip);

    auto* group = new QButtonGroup(this);
    auto* ranges = new QHBoxLayout;
    ranges->addWidget(AddRadio(this, kAllSlidesId, L"A&ll Slides", group));
    ranges->addWidget(AddRadio(this, kSelectedSlidesId, L"&Selected Slides", group));
    ranges->addStretch();
    Body()->addLayout(ranges);

    SetControlId(tree_, kTransitionsId);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetAccessibleText(tree_, QStringLiteral("Transitions"));
    auto* lists = new QHBoxLayout;
    lists->addWidget(tree_, 1);
    auto* side = new QVBoxLayout;
    QPushButton* all = AddButton(this, kCheckAllId, L"&All");
    QPushButton* none = AddButton(this, kCheckNoneId, L"&None");
    connect(all, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { CheckAll(false); });
    side->addWidget(all);
    side->addWidget(none);
    side->addStretch();
    lists->addLayout(side);
    Body()->addLayout(lists);

    AddOkCancelButtons();
}

// Only the range goes through the exchange; the check marks are read in OnOK.
void CDlgRandomizeTransitions::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, kAllSlidesId, range);
}

// Every opening starts with all transitions checked; what an earlier OK left in transitions is not
// restored.
void CDlgRandomizeTransitions::OnInitDialog() {
    CTipDialog::OnInitDialog();
    tree_->clear();
    // "None" (prototype 0) is never drawn.
    for (int i = 1; i < kTransitionCount; ++i) {
        auto* item = new QTreeWidgetItem(tree_, QStringList(QString::fromWCharArray(GetTransitionName(i))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    if (tree_->topLevelItemCount()) tree_->setCurrentItem(tree_->topLevelItem(0));
}

void CDlgRandomizeTransitions::CheckAll(bool checked) {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        tree_->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Adding 1 undoes the skipped prototype 0: rows 0 and 2 checked give 1 and 3. With nothing checked
// the vector ends up empty, so callers must expect that. It is filled before the base handler
// runs.
void CDlgRandomizeTransitions::OnOK() {
    transitions.clear();
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        if (tree_->topLevelItem(i)->checkState(0) == Qt::Checked) transitions.push_back(i + 1);
    CTipDialog::OnOK();
}
