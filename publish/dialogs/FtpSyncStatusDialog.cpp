/*
 * Shows what a synchronisation is about to do, as lists of names grouped by outcome, and lets the
 * user overrule two of the outcomes with check boxes. The constructor fills everything from the
 * caller's SyncChoice, and accept writes back just the two flags. The name lists are for display
 * and are not changed.
 */
#include "publish/dialogs/FtpSyncStatusDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"

namespace {

constexpr int kRefusedGroupId = 1234;
constexpr int kRefusedListId = 1181;

// Adds the names in the order given; an empty vector gives an empty list.
QListWidget* NameList(const std::vector<std::wstring>& names, int id, QWidget* parent) {
    auto* list = new QListWidget(parent);
    SetControlId(list, id);
    for (const std::wstring& name : names) list->addItem(QString::fromStdWString(name));
    return list;
}

// Puts the content, and below it the optional extra widget, into a titled frame. The layout makes
// them children of the group, so disabling the group disables them too. A null extra is left out.
QGroupBox* Group(const char* title, int id, QWidget* content, QWidget* extra, QWidget* parent) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    SetControlId(group, id);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(content);
    if (extra) layout->addWidget(extra);
    return group;
}

}  // namespace

// Keeps a reference to choice, which must outlive the dialog. The upload list needs no member
// because nothing touches it after construction, whereas the other two lists are needed again by
// EnableControls.
CDlgFtpSyncStatus::CDlgFtpSyncStatus(SyncChoice& choice, QWidget* parent) : QDialog(parent), choice_(choice) {
    setWindowTitle(QStringLiteral("Sync Status"));
    QListWidget* toUpload = NameList(choice.toUpload, 1178, this);
    upToDateList_ = NameList(choice.upToDate, 1179, this);
    obsoleteList_ = NameList(choice.obsolete, 1180, this);
    copyAnyway_ = new QCheckBox(QStringLiteral("Copy anyway"), this);
    SetControlId(copyAnyway_, 1007);
    copyAnyway_->setChecked(choice.copyAnyway);
    dontDelete_ = new QCheckBox(QStringLiteral("Don't Delete"), this);
    SetControlId(dontDelete_, 1006);
    dontDelete_->setChecked(choice.dontDelete);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group("These files will be created or overwritten", 1177, toUpload, nullptr, this));
    upToDateGroup_ =
        Group("These files are up to date and will not be copied", 1231, upToDateList_, copyAnyway_, this);
    layout->addWidget(upToDateGroup_);
    obsoleteGroup_ = Group("These files are no longer needed and will be deleted", 1232, obsoleteList_,
                           dontDelete_, this);
    layout->addWidget(obsoleteGroup_);
    // Names from the server's list that the publish will not touch; only when there are some.
    if (!choice.refused.empty())
        layout->addWidget(
            Group("These names from the server's list lie outside the folder and will not be deleted",
                  kRefusedGroupId, NameList(choice.refused, kRefusedListId, this), nullptr, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last because it uses the lists, boxes and groups created above.
    EnableControls();
}

// Greys a group that has no names, as its check box would have nothing to act on. With three files
// up to date and none obsolete, "Copy anyway" can be used and "Don't Delete" cannot.
void CDlgFtpSyncStatus::EnableControls() {
    const bool upToDate = !choice_.upToDate.empty(), obsolete = !choice_.obsolete.empty();
    // The casts give the braced list a single element type; the three different pointer types
    // would not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(upToDateList_), static_cast<QWidget*>(copyAnyway_),
                       static_cast<QWidget*>(upToDateGroup_)})
        w->setEnabled(upToDate);
    for (QWidget* w : {static_cast<QWidget*>(obsoleteList_), static_cast<QWidget*>(dontDelete_),
                       static_cast<QWidget*>(obsoleteGroup_)})
        w->setEnabled(obsolete);
}

// Writes both flags even if a box is greyed, in which case it still holds the value it was opened
// with. Cancelling leaves the caller's flags unchanged.
void CDlgFtpSyncStatus::accept() {
    choice_.copyAnyway = copyAnyway_->isChecked();
    choice_.dontDelete = dontDelete_->isChecked();
    QDialog::accept();
}
