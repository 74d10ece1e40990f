/*
 * Edits one web site definition, either a local folder or a remote site reached by FTP. The
 * controls and working_ are kept in step by UpdateData: true reads the controls through
 * DoDataExchange, false writes them back. Two check boxes tie the name and the FTP host to the web
 * host, both while typing and at each save. The list is changed only in OnOK, after the addresses
 * and the name have passed their checks; Cancel and the Wizard button store nothing.
 */
#include "publish/dialogs/DlgDefineWebSite.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "publish/WebsiteTools.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/DlgTestWebsite.h"
#include "publish/dialogs/WebsiteListEdit.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/MessageBoxes.h"

namespace {

// Pairs of control and tip number; each check box shares the tip of the field it belongs to.
const TipEntry kTips[] = {{CDlgDefineWebSite::kNameId, 430},    {CDlgDefineWebSite::kWebHostId, 433},
                          {CDlgDefineWebSite::kFtpHostId, 434}, {CDlgDefineWebSite::kUserId, 435},
                          {CDlgDefineWebSite::kPasswordId, 436}, {CDlgDefineWebSite::kFolderId, 437},
                          {CDlgDefineWebSite::kUseWebHostId, 433}, {CDlgDefineWebSite::kSameAsWebHostId, 434}};

// Gives null when the id is missing or names a control of another type. Callers use the result
// untested, so every id passed here must have been created in the constructor with a fitting type.
template <class T>
T* Item(const QWidget* dialog, int id) {
    return qobject_cast<T*>(GetDlgItem(dialog, id));
}

}  // namespace

CDlgDefineWebSite::CDlgDefineWebSite(WebsiteList& list, bool editing, QWidget* parent)
    : CTipDialog(kTemplateId, parent), list_(list), editing_(editing) {
    setWindowTitle(QStringLiteral("Define Web Site"));
    SetTips(kTips, int(std::size(kTips)), 431);

    auto* grid = new QGridLayout;
    // The row number advances with the last item of each row, so a control added to a row must go
    // before the one that counts up.
    int row = 0;
    QLineEdit* name = AddEdit(this, kNameId);
    grid->addWidget(AddLabel(this, -1, L"&Name:", name), row, 0);
    grid->addWidget(name, row, 1);
    grid->addWidget(AddCheck(this, kUseWebHostId, L"&Use Web Host"), row++, 2);

    auto* place = new QButtonGroup(this);
    auto* radios = new QHBoxLayout;
    // Local is added before Remote, which matches the 0 and 1 DoDataExchange uses for the pair.
    radios->addWidget(AddRadio(this, kLocalId, L"&Local", place));
    radios->addWidget(AddRadio(this, kRemoteId, L"&Remote", place));
    radios->addStretch(1);
    grid->addLayout(radios, row++, 1, 1, 2);

    QLineEdit* folder = AddEdit(this, kFolderId);
    grid->addWidget(AddLabel(this, -1, L"&Folder:", folder), row, 0);
    grid->addWidget(folder, row, 1);
    grid->addWidget(AddButton(this, kBrowseId, L"&Browse..."), row++, 2);

    QLineEdit* webHost = AddEdit(this, kWebHostId);
    grid->addWidget(AddLabel(this, -1, L"&Web Host:", webHost), row, 0);
    grid->addWidget(webHost, row++, 1);
    grid->addWidget(AddLabel(this, kExampleId, L"Example: www.example.com/myshows"), row++, 1);

    QLineEdit* ftpHost = AddEdit(this, kFtpHostId);
    grid->addWidget(AddLabel(this, -1, L"F&tp Host:", ftpHost), row, 0);
    grid->addWidget(ftpHost, row, 1);
    grid->addWidget(AddCheck(this, kSameAsWebHostId, L"&Same as Web Host"), row++, 2);

    QLineEdit* user = AddEdit(this, kUserId);
    grid->addWidget(AddLabel(this, -1, L"User na&me:", user), row, 0);
    grid->addWidget(user, row++, 1);
    QLineEdit* password = AddEdit(this, kPasswordId);
    password->setEchoMode(QLineEdit::Password);
    grid->addWidget(AddLabel(this, -1, L"&Password:", password), row, 0);
    grid->addWidget(password, row++, 1);
    grid->addWidget(AddLabel(this, kPromptNoteId, L"(Leave blank to prompt when logging on)"), row++, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, kTestId, L"T&est..."));
    buttons->addWidget(AddButton(this, kWizardId, L"W&izard"));
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 1, 1, 2);
    Body()->addLayout(grid);
    AddOkCancelButtons();

    // Saving first also copies the web host into the name as soon as its box is ticked; then the
    // fields are enabled to suit the new choice.
    for (int id : {kLocalId, kRemoteId, kUseWebHostId})
        OnCheckChanged(Item<QAbstractButton>(this, id), this, [this] {
            UpdateData(true);
            UpdateEnabledStates();
        });
    OnCheckChanged(Item<QAbstractButton>(this, kSameAsWebHostId), this, [this] { OnSameAsWebHost(); });
    // textEdited comes only from the user's typing, not from setText, so texts set by the dialog
    // itself do not call the handler.
    connect(webHost, &QLineEdit::textEdited, this, [this](const QString& text) { OnWebHostEdited(text); });
    connect(Item<QAbstractButton>(this, kBrowseId), &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(Item<QAbstractButton>(this, kTestId), &QAbstractButton::clicked, this, [this] { OnTest(); });
    // Closes with a result of its own, by which the caller can tell this from OK and Cancel.
    connect(Item<QAbstractButton>(this, kWizardId), &QAbstractButton::clicked, this,
            [this] { EndDialog(kWizardResult); });
}

void CDlgDefineWebSite::OnInitDialog() {
    useWebHost_ = working_.name == working_.wwwAddress;
    sameAsWebHost_ = working_.login.host == working_.wwwAddress;
    // Kept because the user may rename the definition, while OnOK still needs the name it was
    // opened under.
    openingName_ = working_.name;
    CTipDialog::OnInitDialog();
    UpdateEnabledStates();
}

void CDlgDefineWebSite::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNameId, working_.name);
    DDX_Check(dx, kUseWebHostId, useWebHost_);
    // The radio pair exchanges a number, 0 for Local and 1 for Remote, so the flag is converted
    // before and after.
    int place = working_.ftp ? 1 : 0;
    DDX_Radio(dx, kLocalId, place);
    working_.ftp = place == 1;
    DDX_PathText(dx, kFolderId, working_.publishFolder);
    DDX_Text(dx, kWebHostId, working_.wwwAddress);
    DDX_Text(dx, kFtpHostId, working_.login.host);
    DDX_Check(dx, kSameAsWebHostId, sameAsWebHost_);
    DDX_Text(dx, kUserId, working_.login.user);
    DDX_Text(dx, kPasswordId, working_.login.password);
    // The rest overrides what was just read from the edits, so it applies to saving only. The
    // edits are set too, to show what working_ now holds.
    if (!dx.Saving()) return;
    // The name follows the web host only where that box can be used: a folder keeps its name.
    if (useWebHost_ && working_.ftp) {
        working_.name = working_.wwwAddress;
        Item<QLineEdit>(this, kNameId)->setText(QString::fromStdWString(working_.name));
    }
    if (sameAsWebHost_) {
        working_.login.host = working_.wwwAddress;
        Item<QLineEdit>(this, kFtpHostId)->setText(QString::fromStdWString(working_.login.host));
    }
}

// Reads the buttons rather than working_, so it is right only once they show the current state;
// OnInitDialog therefore calls it last. Name stays enabled for both kinds, and is locked only for
// a remote site that takes its name from the web host.
void CDlgDefineWebSite::UpdateEnabledStates() {
    const bool remote = Item<QAbstractButton>(this, kRemoteId)->isChecked();
    Item<QLineEdit>(this, kNameId)->setReadOnly(remote && Item<QAbstractButton>(this, kUseWebHostId)->isChecked());
    Item<QLineEdit>(this, kFtpHostId)->setReadOnly(Item<QAbstractButton>(this, kSameAsWebHostId)->isChecked());
    for (int id : {kWebHostId, kFtpHostId, kUserId, kPasswordId, kUseWebHostId, kSameAsWebHostId, kTestId})
        GetDlgItem(this, id)->setEnabled(remote);
    for (int id : {kFolderId, kBrowseId}) GetDlgItem(this, id)->setEnabled(!remote);
}

void CDlgDefineWebSite::OnSameAsWebHost() {
    UpdateData(true);
    if (sameAsWebHost_) {
        working_.login.host = working_.wwwAddress;
        // Writes the copied host into its field at once.
        UpdateData(false);
    }
    UpdateEnabledStates();
}

// Follows each keystroke in the controls alone; working_ gets the new texts at the next
// UpdateData(true).
void CDlgDefineWebSite::OnWebHostEdited(const QString& text) {
    if (Item<QAbstractButton>(this, kSameAsWebHostId)->isChecked()) Item<QLineEdit>(this, kFtpHostId)->setText(text);
    if (Item<QAbstractButton>(this, kUseWebHostId)->isChecked()) Item<QLineEdit>(this, kNameId)->setText(text);
}

void CDlgDefineWebSite::OnBrowse() {
    std::wstring folder = working_.publishFolder;
    FileDialog dialog(L"Choose Folder", this);
    if (!dialog.GetFolderPath(folder)) return;
    // Saves what was typed in the other fields, which UpdateData(false) would otherwise reset to
    // older values. The chosen folder is set after this, or the old text of the folder field would
    // replace it.
    UpdateData(true);
    working_.publishFolder = folder;
    UpdateData(false);
}

void CDlgDefineWebSite::OnTest() {
    if (!UpdateData(true)) return;
    // Tests the values as they now stand in the dialog, before anything is stored in the list.
    CDlgTestWebsite test(working_, this);
    test.exec();
}

void CDlgDefineWebSite::Refuse(int editId) {
    // Shows working_ again, since an address may have been corrected before a later check failed:
    // the web host accepted in its new form appears even if the FTP host is then refused.
    UpdateData(false);
    QWidget* edit = GetDlgItem(this, editId);
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
}

void CDlgDefineWebSite::OnOK() {
    if (!UpdateData(true)) return;
    DialogPublishUi ui(this);
    // A local definition skips the address checks, as its host fields are disabled and cannot be
    // corrected there.
    if (working_.ftp) {
        if (!CheckWebsiteAddress(working_.wwwAddress, ui)) return Refuse(kWebHostId);
        if (!CheckWebsiteAddress(working_.login.host, ui)) return Refuse(kFtpHostId);
    }
    if (working_.name.empty()) {
        ErrorBoxF(L"You must give this website definition a name!");
        return Refuse(kNameId);
    }
    // On refusal the dialog stays open, so that another name can be typed.
    if (!MayTakeWebsiteName(list_, working_.name, openingName_, editing_, ui)) return;
    // The opening name goes along with the new one, so that an edited definition can be found
    // after a rename.
    StoreWebsiteDefinition(list_, working_, openingName_, editing_);
    EndDialog(IDOK);
}
