/*
 * Edits the two web actions of the show, on a click and at its end, and a list of user variables.
 * One set of fields serves all variables: selected_ says which one they belong to, or is -1 for
 * none. A change of selection therefore saves the fields to the old variable before it moves
 * selected_ and loads the new one. The list widget is rebuilt from the variables on each load,
 * with its signals blocked so that this does not count as a selection by the user.
 */
#include "dialogs/show/PageWebProperties.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/links/EditMetaTag.h"
#include "dialogs/links/SubMouseAction.h"
#include "showcore/TextVariables.h"

namespace {

constexpr TipEntry kWebTips[] = {
    {CPageWebProperties::kListId, 374},   {CPageWebProperties::kNameId, 375},
    {CPageWebProperties::kValueId, 376},  {CPageWebProperties::kAddId, 377},
    {CPageWebProperties::kRemoveId, 378}, {CPageWebProperties::kSlideSpecificId, 405}};

constexpr int kAddImage = 3;
constexpr int kRemoveImage = 2;
// "User1" to "User99" are offered for new variables.
constexpr int kNewNameCount = 99;

TBButton24* ImageButton(QWidget* parent, int id, int image, const char* name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    // Lets the button take focus by Tab as well as by a click. It shows just an image, so the name
    // also serves as tooltip and accessible text.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(28, 28);
    SetAccessibleText(button, QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(name));
    return button;
}

// The index in except is left out of the search, so a variable does not collide with itself.
// Passing the size of the list, as OnAdd does, leaves nothing out. Names are compared exactly,
// including case.
bool HasName(const UserVariableList& variables, const std::wstring& name, std::size_t except) {
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (i != except && variables[i].name == name) return true;
    return false;
}

}  // namespace

CPageWebProperties::CPageWebProperties(ShowWebLink* actions, UserVariableList* variables,
                                       CTrevoltDoc* document)
    : CTipPage(kTemplateId, 0, L"Web"),
      actions_(actions),
      variables_(variables),
      document_(document),
      clickAction_(new CSubMouseAction),
      endAction_(new CSubMouseAction) {
    SetTips(kWebTips, int(std::size(kWebTips)), 239);
    auto* page = new QVBoxLayout(this);
    for (auto [id, title] : {std::pair{kClickActionId, L"On a mouse click"},
                             std::pair{kEndActionId, L"At the end of the show"}}) {
        QGroupBox* group = AddGroup(this, -1, title);
        (new QVBoxLayout(group))->addWidget(AddPlaceholder(group, id));
        page->addWidget(group);
    }

    QGroupBox* group = AddGroup(this, -1, L"User Variables");
    auto* grid = new QGridLayout(group);
    list_ = new QListWidget(group);
    SetControlId(list_, kListId);
    SetAccessibleText(list_, QStringLiteral("User Variable List"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ImageButton(group, kAddId, kAddImage, "Add Variable"));
    buttons->addWidget(ImageButton(group, kRemoveId, kRemoveImage, "Delete Variable"));
    buttons->addStretch(1);
    auto* fields = new QFormLayout;
    QLineEdit* name = AddEdit(group, kNameId);
    fields->addRow(AddLabel(group, -1, L"&Name:", name), name);
    auto* value = new CEditMetaTagMultiLine(group);
    SetControlId(value, kValueId);
    fields->addRow(AddLabel(group, -1, L"&Value:", value), value);
    fields->addRow(AddCheck(group, kSlideSpecificId, L"&Slide Specific Value"));
    grid->addWidget(list_, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addLayout(fields, 0, 2);
    grid->setColumnStretch(2, 1);
    page->addWidget(group, 1);

    // The panels are children of the page but in no layout yet, so they stay hidden until Create
    // is called; otherwise they would appear in the page's corner.
    clickAction_->setParent(this);
    clickAction_->hide();
    endAction_->setParent(this);
    endAction_->hide();
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(this, kAddId)), &QAbstractButton::clicked, this,
            [this] { OnAdd(); });
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(this, kRemoveId)), &QAbstractButton::clicked, this,
            [this] { OnRemove(); });
    // This signal also comes when code changes the row, which is why ShowSelection and
    // DoDataExchange block it.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { OnListSelection(row); });
}

void CPageWebProperties::OnInitDialog() {
    clickAction_->Create(document_, this, kClickActionId);
    endAction_->Create(document_, this, kEndActionId);
    if (variables_->empty()) selected_ = -1;
    CTipPage::OnInitDialog();
    // Follows the base initialisation, because a row can be selected only once the list has been
    // filled.
    ShowSelection();
    EnableControls();
}

void CPageWebProperties::DoDataExchange(DataExchange& dx) {
    clickAction_->Exchange(dx, actions_->clickAction);
    endAction_->Exchange(dx, actions_->endAction);
    // The list may have shrunk under the page (a copy assigned anew).
    selected_ = std::min(selected_, int(variables_->size()) - 1);
    if (selected_ >= 0) {
        // The fields are read into a copy, so a refused name leaves the stored variable as it was.
        UserVariable edited = (*variables_)[std::size_t(selected_)];
        DDX_Text(dx, kNameId, edited.name);
        DDX_Text(dx, kValueId, edited.value);
        DDX_Check(dx, kSlideSpecificId, edited.slideSpecific);
        if (dx.Saving()) {
            // The check box was exchanged last, so the name field is looked up again before a
            // failure about the name is reported.
            dx.Control(kNameId);
            if (IsBuiltinVariableName(edited) || HasName(*variables_, edited.name, std::size_t(selected_)))
                dx.Fail(L"The variable name is already in use.\nPlease type a different name");
            (*variables_)[std::size_t(selected_)] = edited;
            // A save ends here: the list is rebuilt only when loading, so a changed name appears
            // there with the next load.
            return;
        }
    } else if (dx.Saving()) {
        return;
    } else {
        // With nothing selected the fields are emptied, so they do not keep the text of a removed
        // variable.
        std::wstring empty;
        DDX_Text(dx, kNameId, empty);
        DDX_Text(dx, kValueId, empty);
    }
    // Clearing and refilling changes the current row. Unblocked, that would call OnListSelection,
    // which would start a save in the middle of this load.
    const QSignalBlocker quiet(list_);
    list_->setUpdatesEnabled(false);
    // Taken before clear(), which drops the current row. If row 4 was current and four items
    // remain, row 3 is chosen below.
    const int previous = list_->currentRow();
    list_->clear();
    for (const UserVariable& variable : *variables_) list_->addItem(QString::fromStdWString(variable.name));
    list_->setCurrentRow(std::min(previous, list_->count() - 1));
    list_->setUpdatesEnabled(true);
}

void CPageWebProperties::OnAdd() {
    // Stores the edits of the current variable before the selection moves on; if its name is
    // refused, nothing is added.
    if (!UpdateData(true)) return;
    for (int n = 1; n <= kNewNameCount; ++n) {
        const std::wstring name = L"User" + std::to_wstring(n);
        // Takes the first free number: with User1 and User3 present the new variable is User2. If
        // all 99 are taken, none is added and the last variable is selected.
        if (!HasName(*variables_, name, variables_->size())) {
            variables_->push_back(UserVariable{name, L""});
            break;
        }
    }
    selected_ = int(variables_->size()) - 1;
    UpdateData(false);
    ShowSelection();
    EnableControls();
}

// Does not save first, since the fields belong to the variable being erased. The index then points
// at the one that moved up: removing index 0 of three keeps 0, removing index 2 gives 1, and
// removing the only one gives -1.
void CPageWebProperties::OnRemove() {
    if (selected_ < 0) return;
    variables_->erase(variables_->begin() + selected_);
    selected_ = std::min(selected_, int(variables_->size()) - 1);
    UpdateData(false);
    ShowSelection();
    EnableControls();
}

void CPageWebProperties::OnListSelection(int row) {
    if (row == selected_) return;
    // The fields still hold the variable at the old selected_, so the save has to come before the
    // index changes. If it is refused, the list goes back to the old row and the user can correct
    // the name.
    if (UpdateData(true)) {
        selected_ = row;
        UpdateData(false);
        EnableControls();
    } else {
        ShowSelection();
    }
}

void CPageWebProperties::ShowSelection() {
    const QSignalBlocker quiet(list_);
    list_->setCurrentRow(selected_);
}

void CPageWebProperties::EnableControls() {
    // Add is not in the list below, because it has to work with an empty list too.
    const bool selected = selected_ >= 0;
    for (int id : {kNameId, kValueId, kSlideSpecificId, kRemoveId})
        GetDlgItem(this, id)->setEnabled(selected);
}
