/*
 * Carries a hyperlink from its stored URL to the controls and back. OnInitDialog splits link.url
 * into parts_, DoDataExchange moves parts_ and the target between members and controls, and each
 * save joins parts_ into link.url again. Choosing a kind and pressing Test both save first, so
 * link can change before OK is pressed and is the user's final answer only after OK.
 */
#include "dialogs/links/DlgEditHyperlink.h"

#include <iterator>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/links/EditMetaTag.h"
#include "dialogs/links/LinkAddress.h"
#include "showcore/ShowDocumentLink.h"
#include "showcore/TextVariables.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

constexpr TipEntry kHyperlinkTips[] = {{CDlgEditHyperlink::kKindId, 368},
                                       {CDlgEditHyperlink::kTargetId, 370},
                                       {CDlgEditHyperlink::kMethodId, 369},
                                       {CDlgEditHyperlink::kLocationId, 371},
                                       {CDlgEditHyperlink::kTestId, 372}};

const wchar_t* const kTargets[] = {L"_blank", L"_parent", L"_self", L"_top"};

}  // namespace

CDlgEditHyperlink::CDlgEditHyperlink(QWidget* parent, const TextVariableSlide* slide)
    : CTipDialog(kTemplateId, parent), slide_(slide) {
    SetTips(kHyperlinkTips, int(std::size(kHyperlinkTips)), 366);
    setWindowTitle(QStringLiteral("Hyperlink"));

    auto* form = new QFormLayout;
    auto* kind = AddCombo(this, kKindId);
    // Items go in table order, so the combo's index is the kind number that DoDataExchange stores.
    for (const HyperlinkKindName& k : kHyperlinkKinds) kind->addItem(QString::fromWCharArray(k.name));
    auto* method = AddEdit(this, kMethodId);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(kind, 1);
    kindRow->addWidget(AddLabel(this, -1, L"&Method:", method));
    kindRow->addWidget(method);
    form->addRow(AddLabel(this, -1, L"T&ype:", kind), kindRow);

    auto* location = new CEditMetaTag(this);
    SetControlId(location, kLocationId);
    form->addRow(AddLabel(this, -1, L"&Location:", location), location);

    auto* target = AddCombo(this, kTargetId, true);
    for (const wchar_t* t : kTargets) target->addItem(QString::fromWCharArray(t));
    form->addRow(AddLabel(this, -1, L"Target &window:", target), target);
    Body()->addLayout(form);

    auto* test = AddButton(this, kTestId, L"&Test");
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addStretch(1);
    Body()->addLayout(testRow);
    AddOkCancelButtons();

    // QComboBox sends activated only for a choice by the user, so loading the controls does not
    // call OnKindChosen.
    connect(kind, &QComboBox::activated, this, [this] { OnKindChosen(); });
    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
}

void CDlgEditHyperlink::OnInitDialog() {
    // Split before the base class starts, so that parts_ is ready for any loading done there.
    parts_ = SplitHyperlinkUrl(link.url);
    CTipDialog::OnInitDialog();
    EnableMethod();
}

void CDlgEditHyperlink::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, kKindId, parts_.kind);
    DDX_CBString(dx, kTargetId, link.target);
    DDX_Text(dx, kMethodId, parts_.method);
    DDX_Text(dx, kLocationId, parts_.location);
    if (dx.Saving()) {
        // No selection counts as Other, which also keeps the table index in OnKindChosen from
        // being negative.
        if (parts_.kind < 0) parts_.kind = kOtherLink;
        link.url = JoinHyperlinkUrl(parts_);
    }
}

void CDlgEditHyperlink::OnKindChosen() {
    // Saves first, because the load at the end would otherwise overwrite a location or target just
    // typed.
    if (!UpdateData(true)) return;
    // A listed kind brings its own method, so Secure Web Page sets "https:". Other keeps the
    // method already there as a start for editing.
    if (parts_.kind != kOtherLink) parts_.method = kHyperlinkKinds[std::size_t(parts_.kind)].method;
    EnableMethod();
    UpdateData(false);
}

void CDlgEditHyperlink::OnTest() {
    if (!UpdateData(true)) return;
    // Variables are expanded in a copy, so link.url keeps its tokens. This comes before the check
    // below, which must judge the address that will really be opened.
    std::wstring address = link.url;
    if (slide_) {
        if (FindCurrentDocument())
            ExpandTextVariables(address, *slide_);
        else
            ExpandTextVariables(address, *slide_, UserVariableList{});
    }
    // Addresses a test could turn into running a program or opening a local file stay here.
    if (!IsTestableLinkAddress(address)) {
        ShowMessageBox(L"Only web page and mail addresses can be opened for a test.",
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    OpenLinkAddress(address);
}

// Works from parts_ and not from the combo, so parts_ must be up to date when this is called.
void CDlgEditHyperlink::EnableMethod() {
    GetDlgItem(this, kMethodId)->setEnabled(parts_.kind == kOtherLink);
}
