/*
 * Shows a group's options and writes them back through the base panel's exchange. Ticking the link
 * box takes a different path from the other check box: OnLink first looks for a slide-navigation
 * member and copies its behaviour to the group, and only then reports the change. Each method
 * fetches the group anew through Group(), which gives null when the panel's object is not a group.
 */
#include "dialogs/objects/SubDlgTAGGroupProps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "content/TAGShapes.h"
#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"

namespace {
constexpr TipEntry kTips[] = {{CSubDlgTAGGroupProps::kConstrainId, 485},
                              {CSubDlgTAGGroupProps::kLinkId, 486},
                              {CSubDlgTAGGroupProps::kModeOverId, 487},
                              {CSubDlgTAGGroupProps::kModeNotOverId, 488}};

// Both lists are filled from here because their positions are the stored modes: 0 shows
// everything, 1 hides the top object and 2 hides all. The order of the texts must therefore stay.
QComboBox* ModeList(QWidget* parent, int id) {
    QComboBox* list = AddCombo(parent, id);
    for (const char* text : {"Show all objects", "Hide the top object", "Hide all objects"})
        list->addItem(QString::fromLatin1(text));
    return list;
}
}  // namespace

CSubDlgTAGGroupProps::CSubDlgTAGGroupProps(const TagPropsContext& context, QWidget* parent)
    : CSubDlgTAGProps(kTemplateId, QStringLiteral("Group"), context, parent) {
    SetTips(kTips, int(std::size(kTips)), 0);
    auto* constrain = AddCheck(this, kConstrainId, L"Constrain Shape");
    auto* link = AddCheck(this, kLinkId, L"Link to slide navigation in group");
    QComboBox* over = ModeList(this, kModeOverId);
    QComboBox* notOver = ModeList(this, kModeNotOverId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(constrain);
    layout->addWidget(link);
    layout->addWidget(AddLabel(this, -1, L"When the cursor is over the group", over));
    layout->addWidget(over);
    layout->addWidget(AddLabel(this, -1, L"When the cursor is NOT over the group", notOver));
    layout->addWidget(notOver);
    layout->addStretch();

    OnCheckChanged(constrain, this, [this] { SendChange(kGeneralCategory); });
    OnCheckChanged(link, this, [this] { OnLink(); });
}

TAGGroup* CSubDlgTAGGroupProps::Group() const {
    return dynamic_cast<TAGGroup*>(Object());
}

void CSubDlgTAGGroupProps::ExchangeObject(DataExchange& dx) {
    TAGGroup* group = Group();
    if (!group) return;
    DDX_Check(dx, kConstrainId, group->keepAspect);
    DDX_Check(dx, kLinkId, group->linkedToNavigation);
    // The modes pass through local integers so that an index of -1, a list without a selection,
    // can be held back from the group when saving.
    int over = group->modeOver, notOver = group->modeNotOver;
    DDX_CBIndex(dx, kModeOverId, over);
    DDX_CBIndex(dx, kModeNotOverId, notOver);
    if (dx.Saving()) {
        if (over >= 0) group->modeOver = over;
        if (notOver >= 0) group->modeNotOver = notOver;
    }
    // Runs after the link flag and the modes are settled, and on loading as well as on saving.
    group->SyncNavigationAction();
}

void CSubDlgTAGGroupProps::UpdateEnabling() {
    TAGGroup* group = Group();
    // The box is disabled both when there is no group and when the group has no slide-navigation
    // member.
    GetDlgItem(this, kLinkId)->setEnabled(group && group->FindSlideNav());
}

void CSubDlgTAGGroupProps::OnLink() {
    TAGGroup* group = Group();
    if (!group) return;
    auto* link = qobject_cast<QCheckBox*>(GetDlgItem(this, kLinkId));
    if (link->isChecked()) {
        TandGObj* member = group->FindSlideNav();
        if (!member) {
            // Nothing to link to: the box goes back without a change to report.
            const QSignalBlocker quiet(link);
            link->setChecked(false);
            return;
        }
        // The group takes the member's style and action before the change is sent, so that linking
        // starts from what the navigation object already does. Unticking skips this and leaves
        // both as they are.
        group->mouseOverStyle = member->mouseOverStyle;
        group->action = member->action;
    }
    SendChange(kGeneralCategory);
}
