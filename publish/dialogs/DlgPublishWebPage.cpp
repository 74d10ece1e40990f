/*
 * Edits one settings_ copy through the dialog's controls while working directly on the caller's
 * list of site definitions. DoDataExchange carries the plain fields; the site combo is handled
 * apart, by FillAndSelect, AddOrEdit, DeleteSelected and OnOK. The combo is filled in list order,
 * so its index also serves as the index into the list, and whoever changes one must keep the other
 * in step. The flag selected_ mirrors whether the combo has a current entry, and
 * UpdateEnabledStates turns it into usable or greyed buttons. Code that blocks the combo's signals
 * therefore has to set the flag and refresh the buttons itself.
 */
#include "publish/dialogs/DlgPublishWebPage.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgDefineWebSite.h"
#include "publish/WebNames.h"
#include "publish/dialogs/WebsiteWizard.h"
#include "support/MessageBoxes.h"

namespace {

using D = CDlgPublishWebPage;

// Pairs of control id and tip number. SetTips gets the count from std::size, so a new pair needs
// no other change.
const TipEntry kTips[] = {{D::kColourId, 263},         {D::kAddId, 428},        {D::kDeleteId, 427},
                          {D::kEditId, 439},           {D::kSitesId, 429},      {D::kHtmlNameId, 265},
                          {D::kSwfNameId, 266},        {D::kRelativeId, 267},   {D::kCopySwfId, 270},
                          {D::kDontPublishHtmlId, 271}, {D::kJavaScriptId, 393}, {D::kSwfSubFolderId, 268},
                          {D::kSmoothingId, 335}};

// The shared 24-pixel pictures: add, edit, delete.
TBButton24* ImageButton(QWidget* parent, int id, int image, const wchar_t* name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    // The button shows only a picture, so the same name serves screen readers and the tool tip.
    SetAccessibleText(button, QString::fromWCharArray(name));
    button->setToolTip(QString::fromWCharArray(name));
    return button;
}

}  // namespace

// Builds the controls row by row and connects them at the end, when every control that the
// handlers look up by id exists. Both references are kept, so the list and the flag must outlive
// the dialog.
CDlgPublishWebPage::CDlgPublishWebPage(WebsiteList& list, bool& dontShowWizard, QWidget* parent)
    : CTipDialog(kTemplateId, parent),
      list_(list),
      dontShowWizard_(dontShowWizard),
      sites_(AddCombo(this, kSitesId)),
      colour_(new COfficeColorCustom(this)) {
    setWindowTitle(QStringLiteral("Publish Web Page"));
    SetTips(kTips, int(std::size(kTips)), 264);

    auto* siteRow = new QHBoxLayout;
    siteRow->addWidget(sites_, 1);
    siteRow->addWidget(ImageButton(this, kAddId, 60, L"Add Website Definition"));
    siteRow->addWidget(ImageButton(this, kEditId, 61, L"Edit Website Definition"));
    siteRow->addWidget(ImageButton(this, kDeleteId, 2, L"Remove Website Definition"));
    Body()->addWidget(AddLabel(this, -1, L"&Web Site Definitions", sites_));
    Body()->addLayout(siteRow);

    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [id, text] : {std::pair{int(kFolderId), L"&Folder:"},
                                   std::pair{int(kHtmlNameId), L"&HTML File Name:"},
                                   std::pair{int(kSwfNameId), L"SWF File &Name:"},
                                   std::pair{int(kSwfSubFolderId), L"SWF S&ub-Folder:"},
                                   std::pair{int(kPhotoSubFolderId), L"&Photo Sub-Folder:"}}) {
        // The edit comes first because its label is tied to it. The label takes the current row,
        // and the edit's addWidget then moves on to the next: "&Folder:" is row 0, "&HTML File
        // Name:" row 1.
        QLineEdit* edit = AddEdit(this, id);
        grid->addWidget(AddLabel(this, -1, text, edit), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    Body()->addLayout(grid);

    Body()->addWidget(AddCheck(this, kRelativeId, L"Make &References Relative"));
    Body()->addWidget(AddCheck(this, kCopySwfId, L"&Copy To SWF Sub-Folder"));
    Body()->addWidget(AddCheck(this, kDontPublishHtmlId, L"&Don't Publish HTML"));
    // The page calls the script from its own folder; another page there may have put it there.
    QCheckBox* script = AddCheck(this, kJavaScriptId, L"Publish &JavaScript");
    auto* scriptNote = new QLabel(QString::fromWCharArray(kScriptNote), this);
    scriptNote->setWordWrap(true);
    script->setAccessibleDescription(scriptNote->text());
    auto* scriptRow = new QHBoxLayout;
    scriptRow->addWidget(script);
    scriptRow->addWidget(scriptNote, 1);
    Body()->addLayout(scriptRow);
    Body()->addWidget(AddCheck(this, kSmoothingId, L"Use Flash &8 Bitmap Smoothing"));
    // The colour button was made in the initialiser list without an id. DoDataExchange looks it up
    // by kColourId, so the id has to be set before the first exchange.
    SetControlId(colour_, kColourId);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(AddLabel(this, -1, L"HTML &Background Color", colour_));
    colourRow->addWidget(colour_);
    colourRow->addStretch(1);
    Body()->addLayout(colourRow);
    AddOkCancelButtons();

    // The state of "Copy To SWF Sub-Folder" hangs on this box, so each change is read into
    // settings_ and the enabling worked out again.
    OnCheckChanged(qobject_cast<QAbstractButton*>(GetDlgItem(this, kRelativeId)), this, [this] {
        UpdateData(true);
        UpdateEnabledStates();
    });
    // Runs for selections made by the user. FillAndSelect and DeleteSelected block this signal and
    // do the same two steps themselves.
    connect(sites_, &QComboBox::currentIndexChanged, this, [this] {
        selected_ = sites_->currentIndex() >= 0;
        UpdateEnabledStates();
    });
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(this, kAddId)), &QAbstractButton::clicked, this,
            [this] { AddOrEdit(false); });
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(this, kEditId)), &QAbstractButton::clicked, this,
            [this] { AddOrEdit(true); });
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(this, kDeleteId)), &QAbstractButton::clicked, this,
            [this] { DeleteSelected(); });
}

// Moves every field but the web site, in the direction dx asks for. settings_.webSite has no line
// here: a value exchange alone neither reads nor changes the combo's selection.
void CDlgPublishWebPage::DoDataExchange(DataExchange& dx) {
    DDX_PathText(dx, kFolderId, settings_.folder);
    DDX_Text(dx, kHtmlNameId, settings_.htmlFileName);
    DDX_Text(dx, kSwfNameId, settings_.swfFileName);
    DDX_PathText(dx, kSwfSubFolderId, settings_.swfSubFolder);
    DDX_PathText(dx, kPhotoSubFolderId, settings_.photoSubFolder);
    DDX_Check(dx, kRelativeId, settings_.makeReferencesRelative);
    DDX_Check(dx, kCopySwfId, settings_.copyToSwfSubFolder);
    DDX_Check(dx, kDontPublishHtmlId, settings_.dontPublishHtml);
    DDX_Check(dx, kJavaScriptId, settings_.publishJavaScript);
    DDX_Check(dx, kSmoothingId, settings_.bitmapSmoothing);
    DDX_OfficeColor(dx, kColourId, settings_.htmlBackground);
}

// Rebuilds the combo from list_ and selects the entry that FindWebsite reports for
// settings_.webSite. An empty name selects nothing and still counts as success, so a show without
// a site opens without an error; false means a name that was not found.
bool CDlgPublishWebPage::FillAndSelect() {
    // Clearing and filling would emit currentIndexChanged for passing states, as Qt selects the
    // first item added to an empty combo. The explicit setCurrentIndex below replaces that choice,
    // with -1 when nothing was found.
    const QSignalBlocker quiet(sites_);
    sites_->clear();
    for (const WebsiteDefinition& site : list_) sites_->addItem(QString::fromStdWString(site.name));
    std::size_t position = 0;
    const bool found = !settings_.webSite.empty() && FindWebsite(list_, settings_.webSite, position);
    sites_->setCurrentIndex(found ? int(position) : -1);
    selected_ = found;
    UpdateEnabledStates();
    return found || settings_.webSite.empty();
}

// Greying the copy box leaves its tick alone, so the choice comes back when references are made
// relative again. Delete and edit need a selected site.
void CDlgPublishWebPage::UpdateEnabledStates() {
    GetDlgItem(this, kCopySwfId)
        ->setEnabled(qobject_cast<QAbstractButton*>(GetDlgItem(this, kRelativeId))->isChecked());
    GetDlgItem(this, kDeleteId)->setEnabled(selected_);
    GetDlgItem(this, kEditId)->setEnabled(selected_);
}

void CDlgPublishWebPage::OnInitDialog() {
    CTipDialog::OnInitDialog();
    // The name goes into the message before it is cleared. Once it is empty, OnOK insists on a
    // site being chosen.
    if (!FillAndSelect()) {
        ErrorBoxF(L"The website %s is not in the list of defined websites!", settings_.webSite.c_str());
        settings_.webSite.clear();
    }
}

int CDlgPublishWebPage::RunWizard(CWebsiteWizard& wizard) { return wizard.DoModal(); }

int CDlgPublishWebPage::RunDefineDialog(CDlgDefineWebSite& dialog) { return dialog.DoModal(); }

// Gets a definition from the wizard or the definition dialog and selects it by name. Both windows
// receive list_, and this method stores nothing in it itself. Leaving by any route that yields no
// definition returns early, with settings_ and the combo as they were.
void CDlgPublishWebPage::AddOrEdit(bool editing) {
    const int selection = sites_->currentIndex();
    // Editing without a selection is adding.
    if (editing && (selection < 0 || selection >= int(list_.size()))) editing = false;
    CWebsiteWizard wizard(list_, dontShowWizard_, editing, this);
    CDlgDefineWebSite dialog(list_, editing, this);
    std::wstring openingName;
    if (editing) {
        // Both windows start from the same copy of the definition, whichever opens first. The name
        // is remembered apart because the user may change it in a working copy before the second
        // wizard opens.
        wizard.Working() = dialog.Working() = list_[std::size_t(selection)];
        openingName = wizard.Working().name;
    }

    const WebsiteDefinition* result = nullptr;
    // The flag is sampled before the wizard runs. The wizard holds a reference to the same flag,
    // so a change made there cannot alter the path taken this time.
    bool useDialog = dontShowWizard_;
    if (!useDialog) {
        const int answer = RunWizard(wizard);
        if (answer == IDCANCEL) return;
        if (answer == ID_WIZFINISH) result = &wizard.Working();
        useDialog = answer == CWebsiteWizard::kSkipResult;
    }
    // Goes round while the user switches between the two windows. Dialog, then wizard, then skip
    // leads back to the dialog, which still holds its own working copy; finishing in either window
    // sets result and ends the loop.
    while (useDialog && !result) {
        const int answer = RunDefineDialog(dialog);
        if (answer == IDOK) {
            result = &dialog.Working();
        } else if (answer == CDlgDefineWebSite::kWizardResult) {
            // A wizard of its own: one is initialised only once.
            CWebsiteWizard again(list_, dontShowWizard_, editing, this);
            again.Working() = dialog.Working();
            again.SetOpeningName(openingName);
            const int back = RunWizard(again);
            if (back == ID_WIZFINISH) {
                // The wizard named again dies at the end of this branch, so its definition is
                // copied into dialog, which lives until the method returns. Pointing result at
                // again would leave it dangling.
                dialog.Working() = again.Working();
                result = &dialog.Working();
            } else if (back != CWebsiteWizard::kSkipResult) {
                return;
            }
        } else {
            return;
        }
    }
    if (!result) return;
    UpdateData(true);
    // FillAndSelect looks for settings_.webSite, so the new name must be in place before the call.
    settings_.webSite = result->name;
    FillAndSelect();
}

void CDlgPublishWebPage::DeleteSelected() {
    const int selection = sites_->currentIndex();
    // Public and callable with nothing selected, where the index is -1; the check keeps that out
    // of the list access and the erase.
    if (selection < 0 || selection >= int(list_.size())) return;
    if (!AskYesNoF(L"Are you sure you want to delete the website definition\n%s?",
                   list_[std::size_t(selection)].name.c_str()))
        return;
    // List and combo lose the same position, which keeps their indexes matched. The entry before
    // the deleted one is selected: deleting index 2 selects 1, while deleting index 0 selects the
    // new index 0. An empty list gives -1.
    list_.erase(list_.begin() + selection);
    {
        // removeItem may move the current index by itself, so the signal stays blocked until the
        // final selection is set.
        const QSignalBlocker quiet(sites_);
        sites_->removeItem(selection);
        sites_->setCurrentIndex(list_.empty() ? -1 : std::max(selection - 1, 0));
    }
    selected_ = sites_->currentIndex() >= 0;
    UpdateEnabledStates();
}

// Closes the dialog only when the exchange succeeds, both file names pass and a site name is
// present. Each refusal shows one message, moves the focus to the control concerned where it is
// known, and leaves the dialog open.
void CDlgPublishWebPage::OnOK() {
    if (!UpdateData(true)) return;
    // The pointers refer to the values just read by UpdateData. The HTML name is checked first, so
    // when both names are bad only that one is reported.
    for (const auto& [id, name] :
         {std::pair{kHtmlNameId, &settings_.htmlFileName}, std::pair{kSwfNameId, &settings_.swfFileName}}) {
        const std::wstring problem = WebFileNameProblem(*name);
        if (problem.empty()) continue;
        // The text is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        ErrorBoxF(L"%s", problem.c_str());
        GetDlgItem(this, id)->setFocus();
        return;
    }
    // A site selected in the combo takes precedence over the name already in settings_.
    if (sites_->currentIndex() >= 0) settings_.webSite = list_[std::size_t(sites_->currentIndex())].name;
    if (settings_.webSite.empty()) {
        ErrorBoxF(L"You must add a Web site or select one from the list to publish");
        sites_->setFocus();
        return;
    }
    EndDialog(IDOK);
}
