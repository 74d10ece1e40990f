/*
 * Shows the template library in one of two uses, chosen by forNewShow: starting a new show, or
 * opening a template. OnInitDialog picks the starting tab from the last template's path, and OnOK
 * records the selection both in the dialog and in the caller's string. That string is held by
 * reference, so it must outlive the dialog.
 */
#include "app/templates/DlgSelectTemplate.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

namespace {

constexpr int kNewShowIntroTip = 108;
constexpr int kOpenIntroTip = 109;
constexpr TipEntry kTips[] = {{1040, 421}};

}  // namespace

CDlgSelectTemplate::CDlgSelectTemplate(bool forNewShow, const std::wstring& templatesFolder,
                                       std::wstring& lastTemplate, QWidget* parent)
    : CTemplatePreviewDialog(kTemplateId, templatesFolder, parent),
      forNewShow_(forNewShow),
      lastTemplate_(lastTemplate),
      newGroup_(AddGroup(this, kNewGroupId, L"New")) {
    setWindowTitle(QStringLiteral("Select Template"));
    SetTips(kTips, int(std::size(kTips)), forNewShow ? kNewShowIntroTip : kOpenIntroTip);

    auto* kinds = new QButtonGroup(this);
    auto* groupLayout = new QHBoxLayout(newGroup_);
    groupLayout->addWidget(AddRadio(newGroup_, kSlideShowId, L"&Slide Show", kinds));
    groupLayout->addWidget(AddRadio(newGroup_, kTemplateRadioId, L"&Template", kinds));
    // The group is only hidden, not left out, so the radio buttons that DoDataExchange refers to
    // exist in both uses.
    newGroup_->setVisible(forNewShow);

    QPushButton* ok = AddButton(this, IDOK, L"OK");
    QPushButton* cancel = AddButton(this, IDCANCEL, L"Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(Tabs(), &CTemplateTabs::templateActivated, this, [this] { OnOK(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(newGroup_);
    bottom->addStretch();
    bottom->addWidget(ok, 0, Qt::AlignBottom);
    bottom->addWidget(cancel, 0, Qt::AlignBottom);
    Body()->addLayout(BrowserLayout(), 1);
    Body()->addLayout(bottom);
}

void CDlgSelectTemplate::OnInitDialog() {
    CTemplatePreviewDialog::OnInitDialog();
    CTemplateTabs& tabs = *Tabs();
    tabs.FillCategories(TemplatesFolder());
    // The category is the name of the folder holding the file: "C:\T\Business\Plan.trt" gives
    // "Business".
    const std::wstring lastCategory = PathName(PathName(lastTemplate_).GetFolder()).GetFileName();
    // With no last template, or one whose category has no tab, the index is negative and the first
    // tab is shown.
    const int tab = lastTemplate_.empty() ? -1 : tabs.FindCategory(lastCategory);
    tabs.ShowCategory(tab < 0 ? 0 : tab);
}

void CDlgSelectTemplate::OnOK() {
    if (!UpdateData(true)) return;
    selected_ = Tabs()->SelectedPath();
    // Writes through to the caller's string, on OK only; a cancel keeps the earlier path. With
    // nothing selected the path is empty and OK still closes the dialog.
    lastTemplate_ = selected_;
    EndDialog(IDOK);
}

void CDlgSelectTemplate::DoDataExchange(DataExchange& dx) {
    // Names the first button of the pair; newKind_ receives the position of the checked one, and
    // its initial 0 stands for "Slide Show".
    DDX_Radio(dx, kSlideShowId, newKind_);
}
