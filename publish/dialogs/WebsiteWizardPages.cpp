/*
 * Implements the pages that lead through one website definition. They share the wizard's working
 * definition: DoDataExchange moves values between it and the controls, OnSetActive refreshes the
 * controls from it, and OnWizardNext picks the way on, with 0 for the next page in order, -1 to
 * stay, or a page's template id to jump. A folder site goes from page 1 to 10, 6 and the final
 * page. An FTP site takes 2, 3, 4 if it needs another address, then 5, 6, 7 and the final page.
 */
#include "publish/dialogs/WebsiteWizardPages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/WebsiteTools.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/DlgTestWebsite.h"
#include "publish/dialogs/FtpLoginDialog.h"
#include "publish/dialogs/WebsiteListEdit.h"
#include "publish/dialogs/WebsiteWizard.h"
#include "support/Format.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/net/FTPConnection.h"

namespace {

// For text that no code looks up again, hence the id -1 in place of a control id of its own.
QLabel* Explain(QWidget* page, const wchar_t* text) {
    QLabel* label = AddLabel(page, -1, text);
    label->setWordWrap(true);
    return label;
}

// A label above its edit, in the page's column.
QLineEdit* LabelledEdit(QWidget* page, QVBoxLayout* column, int id, const wchar_t* label) {
    // The edit is created first because its label takes it as an argument; the layout still puts
    // the label on top.
    QLineEdit* edit = AddEdit(page, id);
    column->addWidget(AddLabel(page, -1, label, edit));
    column->addWidget(edit);
    return edit;
}

// The context object ties the connection to its lifetime: once the page is destroyed, Qt drops the
// connection, and a slot that captured the page can't run any more.
void Connect(QAbstractButton* button, QObject* context, std::function<void()> slot) {
    QObject::connect(button, &QAbstractButton::clicked, context, std::move(slot));
}

}  // namespace

CDlgWebsiteWiz0::CDlgWebsiteWiz0(CWebsiteWizard& wizard)
    : CWizardPageWelcome(kTemplateId, kTitleId), wizard_(wizard) {
    auto* column = new QVBoxLayout(this);
    QLabel* title = AddLabel(this, kTitleId, L"Welcome to the Website Definition Wizard.");
    title->setWordWrap(true);
    column->addWidget(title);
    QLabel* text = AddLabel(this, kTextId,
                            L"This wizard will guide you through the process of defining a website to which "
                            L"your slide shows can be published: a folder on this computer or on a local "
                            L"network, or a web site on the Internet reached by FTP.");
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    QPushButton* skip = AddButton(this, kSkipId, L"&Skip");
    column->addWidget(skip, 0, Qt::AlignLeft);
    column->addWidget(AddCheck(this, kDontShowId, L"&In the future, don't show this wizard."));
    Connect(skip, this, [this] {
        // Brings the check box into the wizard's copy first; Skip() saves that copy, so without
        // this line a fresh tick would be lost.
        UpdateData(true);
        wizard_.Skip();
    });
}

void CDlgWebsiteWiz0::OnInitDialog() {
    // Has to happen before the later pages can change the name, because the overwrite question,
    // the storing and the summary compare against the name from the start.
    wizard_.RecordOpeningName();
    if (wizard_.Editing())
        qobject_cast<QLabel*>(GetDlgItem(this, kTextId))
            ->setText(QString::fromStdWString(FormatString(
                L"This wizard will guide you through the process of editing the website definition named %s.",
                wizard_.Working().name.c_str())));
    CWizardPageWelcome::OnInitDialog();
}

void CDlgWebsiteWiz0::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kDontShowId, wizard_.DontShow());
}

CDlgWebsiteWiz::CDlgWebsiteWiz(CWebsiteWizard& wizard, int templateId, const wchar_t* title,
                               const wchar_t* subtitle)
    : CWizardPageInterior(templateId, title, subtitle), wizard_(wizard) {}

bool CDlgWebsiteWiz::OnSetActive() {
    // Other pages may have changed the definition since this one was last shown.
    UpdateData(false);
    return CWizardPageInterior::OnSetActive();
}

// Gives a reference to the wizard's working definition, not to an entry of the list, so what one
// page writes is what the next one reads.
WebsiteDefinition& CDlgWebsiteWiz::Definition() { return wizard_.Working(); }

CDlgWebsiteWiz1::CDlgWebsiteWiz1(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"Website Location", L"Choose the type of location for this website") {
    auto* column = new QVBoxLayout(this);
    column->addWidget(Explain(this, L"Where should the published slide shows go?"));
    auto* group = new QButtonGroup(this);
    column->addWidget(AddRadio(this, kFolderId, L"In a &folder on this computer or on a local network.", group));
    column->addWidget(AddRadio(this, kInternetId, L"On the &Internet", group));
    column->addStretch(1);
}

void CDlgWebsiteWiz1::DoDataExchange(DataExchange& dx) {
    // The flag is mapped to a button index and back in both directions. When loading, the last
    // line writes back the value just read; when saving, index 1 means FTP and any other index a
    // folder.
    int place = Definition().ftp ? 1 : 0;
    DDX_Radio(dx, kFolderId, place);
    Definition().ftp = place == 1;
}

int CDlgWebsiteWiz1::OnWizardNext() {
    if (!UpdateData(true)) return -1;
    // A folder site needs no address, server or credentials, so it jumps straight to the folder
    // page; an FTP site goes on to the address page.
    return Definition().ftp ? 0 : CDlgWebsiteWiz10::kTemplateId;
}

CDlgWebsiteWiz2::CDlgWebsiteWiz2(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"World Wide Web Address",
                     L"The WWW address is where Internet users can find your slide show.") {
    auto* column = new QVBoxLayout(this);
    LabelledEdit(this, column, kWebHostId, L"&WWW address:");
    column->addWidget(Explain(this, L"Example: www.example.com/myshows (without http://)"));
    column->addStretch(1);
}

void CDlgWebsiteWiz2::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kWebHostId, Definition().wwwAddress);
}

int CDlgWebsiteWiz2::OnWizardNext() {
    if (!UpdateData(true)) return -1;
    DialogPublishUi ui(this);
    WebsiteDefinition& site = Definition();
    // A refused address keeps the user on this page, and no name is derived from it.
    if (!CheckWebsiteAddress(site.wwwAddress, ui)) return -1;
    if (site.name.empty() && site.ftp) site.name = site.wwwAddress;
    UpdateData(false);
    return 0;
}

CDlgWebsiteWiz3::CDlgWebsiteWiz3(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"FTP Server", L"Is your server's FTP address the same as the WWW address?") {
    auto* column = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    column->addWidget(AddRadio(this, kSameId, L"&Yes, Use the WWW address for FTP transfers.", group));
    column->addWidget(AddRadio(this, kOtherId, L"&No, I need to specify a different FTP address.", group));
    column->addStretch(1);
}

// The answer lives in the page and not in the definition; it takes effect on the host when Next is
// pressed.
void CDlgWebsiteWiz3::DoDataExchange(DataExchange& dx) { DDX_Radio(dx, kSameId, choice_); }

int CDlgWebsiteWiz3::OnWizardNext() {
    if (!UpdateData(true)) return -1;
    // "No" leaves the host as it is, for the next page to edit. "Yes" writes the WWW address over
    // it and jumps past that page to the credentials.
    if (choice_ == 1) return CDlgWebsiteWiz4::kTemplateId;
    Definition().login.host = Definition().wwwAddress;
    return CDlgWebsiteWiz5::kTemplateId;
}

CDlgWebsiteWiz4::CDlgWebsiteWiz4(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"FTP Server Address", nullptr) {
    auto* column = new QVBoxLayout(this);
    LabelledEdit(this, column, kFtpHostId, L"&FTP address:");
    column->addWidget(Explain(this, L"Example: ftp.example.com/public_html (the folder that holds the web site)"));
    column->addStretch(1);
}

void CDlgWebsiteWiz4::DoDataExchange(DataExchange& dx) { DDX_Text(dx, kFtpHostId, Definition().login.host); }

int CDlgWebsiteWiz4::OnWizardNext() {
    if (!UpdateData(true)) return -1;
    DialogPublishUi ui(this);
    // The result is kept so that the edit is refreshed from the definition in both cases, before a
    // refused address holds the user on the page.
    const bool valid = CheckWebsiteAddress(Definition().login.host, ui);
    UpdateData(false);
    return valid ? 0 : -1;
}

CDlgWebsiteWiz5::CDlgWebsiteWiz5(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"FTP Credentials", L"Enter your User Name and Password for FTP") {
    auto* column = new QVBoxLayout(this);
    LabelledEdit(this, column, kUserId, L"&User name:");
    LabelledEdit(this, column, kPasswordId, L"&Password:")->setEchoMode(QLineEdit::Password);
    column->addWidget(Explain(this, L"Leave the password blank to be asked for it when logging on."));
    QPushButton* test = AddButton(this, kTestId, L"&Test");
    column->addWidget(test, 0, Qt::AlignLeft);
    column->addStretch(1);
    Connect(test, this, [this] { OnTest(); });
}

void CDlgWebsiteWiz5::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kUserId, Definition().login.user);
    DDX_Text(dx, kPasswordId, Definition().login.password);
}

void CDlgWebsiteWiz5::OnTest() {
    if (!UpdateData(true)) return;
    // Works on a copy, so a password typed at the prompt serves this test and the definition keeps
    // its blank one, which means "ask when logging on".
    FTPLogin login = Definition().login;
    if (login.password.empty()) {
        // The prompt appears just for a blank password; cancelling it ends the test before any
        // connection is tried.
        CDlgFtpLoginSettings prompt(login, this);
        if (prompt.exec() != QDialog::Accepted) return;
    }
    FTPConnection connection;
    // The missing folder has its own handler, placed before the general one, so that its message
    // can name the folder instead of giving the plain error text.
    try {
        connection.Connect(login);
        InfoBoxF(L"FTP logon to %s successful", login.host.c_str());
    } catch (const FtpFolderMissing& e) {
        QApplication::beep();
        // The host entry may carry a folder after the server, as in ftp.example.com/public_html,
        // so just its first component is passed on as the server.
        ErrorBoxF(L"%s", FtpFolderMissingText(e.Folder(), GetFirstPathComponent(login.host)).c_str());
    } catch (const std::exception& e) {
        QApplication::beep();
        ErrorBoxF(L"Error connecting to %s\n\n%s", login.host.c_str(), Utf8ToWide(e.what()).c_str());
    }
    // Both handlers fall through to this line, so it runs after a failed connection as well as
    // after a successful one.
    connection.Disconnect();
}

CDlgWebsiteWiz6::CDlgWebsiteWiz6(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"Website Name", L"Give this website definition a name") {
    auto* column = new QVBoxLayout(this);
    LabelledEdit(this, column, kNameId, L"&Name:");
    column->addWidget(Explain(this, L"The name identifies this website in the publishing dialogs."));
    column->addStretch(1);
}

void CDlgWebsiteWiz6::DoDataExchange(DataExchange& dx) { DDX_Text(dx, kNameId, Definition().name); }

int CDlgWebsiteWiz6::OnWizardNext() {
    if (!UpdateData(true)) return -1;
    const WebsiteDefinition& site = Definition();
    // The name is the key by which the list finds a definition, so an empty one is refused before
    // the check for duplicates.
    if (site.name.empty()) {
        ErrorBoxF(L"You must give this website a name!");
        return -1;
    }
    DialogPublishUi ui(this);
    // An edited site that keeps its opening name passes without a question. If the user declines
    // to overwrite another site, the page stays open for a different name; if the user agrees, the
    // other definition is still untouched until Finish.
    if (!MayTakeWebsiteName(wizard_.List(), site.name, wizard_.OpeningName(), wizard_.Editing(), ui)) return -1;
    // The test page is for FTP sites; a folder site goes directly to the final page.
    return site.ftp ? int(CDlgWebsiteWiz7::kTemplateId) : int(CDlgWebsiteWizComplete::kTemplateId);
}

CDlgWebsiteWiz7::CDlgWebsiteWiz7(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"Test Website", L"Test the website definition"),
      output_(new QPlainTextEdit(this)) {
    auto* column = new QVBoxLayout(this);
    QPushButton* test = AddButton(this, kTestId, L"&Test");
    column->addWidget(test, 0, Qt::AlignLeft);
    SetControlId(output_, kOutputId);
    output_->setReadOnly(true);
    SetAccessibleText(output_, QStringLiteral("Test output"));
    column->addWidget(output_, 1);
    QLabel* result = AddLabel(this, kResultId, L"Press Next to skip the test.");
    result->setWordWrap(true);
    column->addWidget(result);
    Connect(test, this, [this] { OnTest(); });
}

// Doesn't look at the test result: the test is optional, and a failed one doesn't keep the user
// from finishing.
int CDlgWebsiteWiz7::OnWizardNext() { return CDlgWebsiteWizComplete::kTemplateId; }

void CDlgWebsiteWiz7::OnTest() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DialogPublishUi ui(this);
    // Gives the test two callbacks into this page's output box, one to append text and one to
    // clear it, so the tester itself needs no knowledge of the widget.
    const TestOutput output{[this](const std::wstring& text) { AppendTestOutput(*output_, text); },
                            [this] { output_->clear(); }};
    const bool passed = TestWebsite(Definition(), output, ui);
    QApplication::restoreOverrideCursor();
    // The label is found by its id, so the constructor must have created a QLabel under kResultId.
    // The outcome changes this text and nothing in the definition.
    qobject_cast<QLabel*>(GetDlgItem(this, kResultId))
        ->setText(passed ? QStringLiteral("The test was successful.\n\nPress Next to continue.")
                         : QStringLiteral("Errors were detected!\n\nPress Back to correct the website definition."));
    QApplication::beep();
}

CDlgWebsiteWiz10::CDlgWebsiteWiz10(CWebsiteWizard& wizard)
    : CDlgWebsiteWiz(wizard, kTemplateId, L"Publish Folder", L"The Slide Show files will be copied to this folder") {
    auto* column = new QVBoxLayout(this);
    LabelledEdit(this, column, kFolderId, L"&Folder:");
    QPushButton* browse = AddButton(this, kBrowseId, L"&Browse...");
    column->addWidget(browse, 0, Qt::AlignLeft);
    column->addStretch(1);
    Connect(browse, this, [this] { OnBrowse(); });
}

void CDlgWebsiteWiz10::DoDataExchange(DataExchange& dx) {
    DDX_PathText(dx, kFolderId, Definition().publishFolder);
}

// Leads back to the name page, which was added earlier than this one, so its template id is
// needed; 0 would go on to the final page with the site unnamed.
int CDlgWebsiteWiz10::OnWizardNext() { return CDlgWebsiteWiz6::kTemplateId; }

void CDlgWebsiteWiz10::OnBrowse() {
    // Takes over the typed text first, so that browsing starts from it and not from an older
    // value.
    UpdateData(true);
    // A local copy receives the chosen folder, so a cancelled browse leaves the definition
    // unchanged.
    std::wstring folder = Definition().publishFolder;
    FileDialog dialog(L"Choose Folder", this);
    if (!dialog.GetFolderPath(folder)) return;
    Definition().publishFolder = folder;
    UpdateData(false);
}

CDlgWebsiteWizComplete::CDlgWebsiteWizComplete(CWebsiteWizard& wizard)
    : CWizardPageComplete(kTemplateId, kTitleId), wizard_(wizard) {
    auto* column = new QVBoxLayout(this);
    QLabel* title = AddLabel(this, kTitleId, L"Website Definition Complete");
    title->setWordWrap(true);
    column->addWidget(title);
    QLabel* summary = AddLabel(this, kSummaryId, L"");
    summary->setWordWrap(true);
    column->addWidget(summary);
    column->addStretch(1);
    column->addWidget(Explain(this, L"Press Finish to keep this website definition."));
}

bool CDlgWebsiteWizComplete::OnSetActive() {
    if (!summarised_) {
        summarised_ = true;
        const std::wstring& name = wizard_.Working().name;
        std::wstring text;
        // A new site is reported by its current name, an edited one by the name it was opened
        // with. If Shows was renamed to Photos, the text says that Shows was changed and adds a
        // second line with the new name Photos.
        if (!wizard_.Editing()) {
            text = FormatString(L"Created the new website definition %s", name.c_str());
        } else {
            text = FormatString(L"Changed the definition of website %s", wizard_.OpeningName().c_str());
            if (name != wizard_.OpeningName()) text += FormatString(L"\nRenamed the definition to %s", name.c_str());
        }
        qobject_cast<QLabel*>(GetDlgItem(this, kSummaryId))->setText(QString::fromStdWString(text));
    }
    return CWizardPageComplete::OnSetActive();
}

bool CDlgWebsiteWizComplete::OnWizardFinish() {
    // The base class decides first; if it refuses, the list and the "don't show" choice stay
    // untouched. StoreResult() is the point where the working definition enters the list.
    if (!CWizardPageComplete::OnWizardFinish()) return false;
    wizard_.StoreResult();
    return true;
}
