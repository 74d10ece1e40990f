/*
 * Edits a slide's web link and its values of the show's slide-specific variables. LoadFromSlide
 * builds the variable list from the show and lays the slide's stored values over it; StoredValues
 * reduces it again to what differs from the show. One edit field serves the whole list, and
 * current_ says whose value it holds, so the field has to be read before the selection moves on.
 * The two action panels take part in the same data exchange through their own Exchange calls.
 */
#include "dialogs/slide/PageSlideWeb.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/links/SubMouseAction.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TrevoltDoc.h"

namespace {

constexpr TipEntry kWebTips[] = {{CPageSlideWeb::kFrameLabelId, 259},
                                 {CPageSlideWeb::kFrameLabelTextId, 260}};
constexpr int kWebDefaultTip = 272;

// The result points into the list and holds only as long as the list is not changed; null when no
// variable has the name.
const UserVariable* FindVariable(const UserVariableList& list, const std::wstring& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const UserVariable& v) { return v.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// Names and values; the flag a stored value carries says nothing to the user.
bool SameValues(const UserVariableList& a, const UserVariableList& b) {
    // With both ends given, lists of different length are unequal. The order counts too: the same
    // values in another order are a difference.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const UserVariable& x, const UserVariable& y) { return x.name == y.name && x.value == y.value; });
}

}  // namespace

CPageSlideWeb::CPageSlideWeb(slidesheet::SlideSheetServices* sheet)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Web"),
      clickAction_(new CSubMouseAction),
      endAction_(new CSubMouseAction) {
    SetTips(kWebTips, int(std::size(kWebTips)), kWebDefaultTip);
    auto* page = new QVBoxLayout(this);
    for (auto [id, title] : {std::pair{kClickActionId, L"On a Mouse click"},
                             std::pair{kEndActionId, L"At the end of the slide"}}) {
        QGroupBox* group = AddGroup(this, -1, title);
        (new QVBoxLayout(group))->addWidget(AddPlaceholder(group, id));
        page->addWidget(group);
    }

    auto* label = new QHBoxLayout;
    label->addWidget(AddCheck(this, kFrameLabelId, L"&Frame Label"));
    QLineEdit* labelText = AddEdit(this, kFrameLabelTextId);
    SetAccessibleText(labelText, QStringLiteral("Frame Label Text"));
    label->addWidget(labelText, 1);
    label->addWidget(AddCheck(this, kHtmlAnchorId, L"HTML &Anchor"));
    page->addLayout(label);

    QGroupBox* group = AddGroup(this, -1, L"User Variables");
    auto* fields = new QFormLayout(group);
    list_ = new QListWidget(group);
    SetControlId(list_, kVariablesId);
    fields->addRow(AddLabel(group, -1, L"Va&riables", list_), list_);
    QLineEdit* value = AddEdit(group, kValueId);
    fields->addRow(AddLabel(group, -1, L"&Value", value), value);
    page->addWidget(group, 1);

    // As children of the page the panels are destroyed with it, even when OnInitDialog never runs.
    // They stay hidden until then, as they have no place on the page yet.
    clickAction_->setParent(this);
    clickAction_->hide();
    endAction_->setParent(this);
    endAction_->hide();
    // Toggled, not clicked: a screen reader's toggle action sends no click.
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(this, kFrameLabelId)), &QAbstractButton::toggled, this,
            [this](bool on) { EnableFrameLabel(on); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { OnVariableSelected(row); });
}

void CPageSlideWeb::OnInitDialog() {
    clickAction_->Create(&SlideSheet().Document(), this, kClickActionId);
    endAction_->Create(&SlideSheet().Document(), this, kEndActionId);
    CPageSlideProperties::OnInitDialog();
    // The toggled signal comes only on a change, so a label that is off from the start has to
    // disable its fields here.
    EnableFrameLabel(webLink_.frameLabel);
}

void CPageSlideWeb::LoadFromSlide() {
    const SlideRecord& slide = SlideSheet().LoadedSlide();
    webLink_ = slide.webLink;
    variables_.clear();
    for (const UserVariable& variable : SlideSheet().ShowProps().userVariables)
        if (variable.slideSpecific) variables_.push_back(variable);
    // The slide's value replaces the show's under the same name: with "A" in the show and "B" in
    // the slide, the list holds "B". A stored value whose name is not among the listed variables
    // is passed over, and so is gone from the slide after the next save that changes it.
    for (const UserVariable& own : slide.variableValues)
        for (UserVariable& listed : variables_)
            if (listed.name == own.name) listed.value = own.value;
    current_ = variables_.empty() ? -1 : 0;
    clickAction_->SetSlide(&slide);
    endAction_->SetSlide(&slide);
    UpdateData(false);
    EnableFrameLabel(webLink_.frameLabel);
}

void CPageSlideWeb::DoDataExchange(DataExchange& dx) {
    clickAction_->Exchange(dx, webLink_.clickAction);
    endAction_->Exchange(dx, webLink_.endAction);
    // An empty list gives -1, which stands for no variable; the value field is then cleared on
    // loading and ignored on saving.
    current_ = std::min(current_, int(variables_.size()) - 1);
    if (current_ >= 0) {
        DDX_Text(dx, kValueId, variables_[std::size_t(current_)].value);
    } else if (!dx.Saving()) {
        std::wstring empty;
        DDX_Text(dx, kValueId, empty);
    }
    if (!dx.Saving()) {
        // Clearing and refilling the list changes its current row. Without the blocker
        // OnVariableSelected would run in the middle of the exchange and read half-filled controls
        // back into the page.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const UserVariable& variable : variables_)
            list_->addItem(QString::fromStdWString(variable.name));
        list_->setCurrentRow(current_);
    }
    DDX_Check(dx, kFrameLabelId, webLink_.frameLabel);
    DDX_Check(dx, kHtmlAnchorId, webLink_.htmlAnchor);
    DDX_Text(dx, kFrameLabelTextId, webLink_.label);
}

void CPageSlideWeb::OnVariableSelected(int row) {
    if (row == current_) return;
    // The exchange runs while current_ still names the old variable, so the typed value goes to
    // the one it was typed for. Only then does current_ move and the field show the new value.
    if (UpdateData(true)) {
        current_ = row;
        UpdateData(false);
    } else {
        // The input was refused, so the list goes back to the old row, quietly, and the user can
        // correct the value.
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(current_);
    }
}

void CPageSlideWeb::EnableFrameLabel(bool labelled) {
    for (int id : {kFrameLabelTextId, kHtmlAnchorId}) GetDlgItem(this, id)->setEnabled(labelled);
    // The value field does not depend on the label: it is usable whenever there is a variable to
    // edit.
    GetDlgItem(this, kValueId)->setEnabled(current_ >= 0);
}

UserVariableList CPageSlideWeb::StoredValues() const {
    const UserVariableList& show = SlideSheet().ShowProps().userVariables;
    UserVariableList stored;
    // A variable the show no longer has is dropped here, as is one whose value equals the show's.
    for (const UserVariable& variable : variables_)
        if (const UserVariable* shown = FindVariable(show, variable.name);
            shown && shown->value != variable.value)
            stored.push_back(variable);
    return stored;
}

bool CPageSlideWeb::SaveToSlide(SlideRecord& target, bool current) {
    const UserVariableList values = StoredValues();
    if (current) {
        if (webLink_ == target.webLink && SameValues(values, target.variableValues)) return false;
        target.webLink = webLink_;
    } else {
        // Compares just the parts that are copied to other slides, so a different frame label
        // alone does not count as a change.
        if (webLink_.clickAction == target.webLink.clickAction &&
            webLink_.endAction == target.webLink.endAction && SameValues(values, target.variableValues))
            return false;
        target.webLink.clickAction = webLink_.clickAction;
        target.webLink.endAction = webLink_.endAction;
    }
    // The whole list is replaced, so a value set back to the show's disappears from the slide.
    target.variableValues = values;
    return true;
}
