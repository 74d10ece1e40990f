/*
 * Builds a two-page sheet whose pages and sample work from one copy of the caller's fill. Both
 * pages get a pointer to that copy, and their change signals lead to ShowSample, which hands it to
 * the sample. Accepting first writes the active page's kind into the copy; RunFillEffectsSheet
 * then assigns it to the caller's fill.
 */
#include "dialogs/fill/DlgFillEffects.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "controls/ControlId.h"
#include "dialogs/fill/FillSampleWnd.h"
#include "dialogs/fill/PageFillGradient.h"
#include "dialogs/fill/PageFillTexture.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

constexpr int kButtonGap = 10;  // pixels between OK and Cancel

// The page a fill opens on: its kind's, else the first.
int StartPage(const FillProps& fill) {
    return fill.type == FillProps::kGradient || fill.type == FillProps::kTexture ? int(fill.type) - 1 : 0;
}

}  // namespace

// The base class is built before fill_, so StartPage reads the argument. fill_ must stay declared
// ahead of the pages, which take its address.
CDlgFillEffects::CDlgFillEffects(const FillProps& fill, QWidget* owner)
    : CTipSheet(L"Fill Effects", owner, StartPage(fill), false),
      fill_(fill),
      gradient_(new CPageFillGradient(&fill_)),
      texture_(new CPageFillTexture(&fill_)),
      sample_(new FillSampleWnd(this)) {
    AddPage(gradient_);
    AddPage(texture_);
    sample_->setFocusPolicy(Qt::NoFocus);
    sample_->setAccessibleName(QStringLiteral("Sample"));
    TabControl()->setAccessibleName(QStringLiteral("Fill Effects"));
    connect(gradient_, &CPageFillGradient::fillChanged, this, &CDlgFillEffects::ShowSample);
    connect(texture_, &CPageFillTexture::fillChanged, this, &CDlgFillEffects::ShowSample);

    // OK and Cancel go to a column right of the pages, the sample at its foot, level with
    // the pages' bottom; there is no Apply.
    ApplyButton()->hide();
    auto* top = qobject_cast<QBoxLayout*>(layout());
    QPushButton* ok = OkButton();
    auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(this, IDCANCEL));
    // The row to empty is recognised by the OK button in it.
    for (int i = 0; i < top->count(); ++i)
        if (QLayout* row = top->itemAt(i)->layout(); row && row->indexOf(ok) >= 0) {
            row->removeWidget(ok);
            if (cancel) row->removeWidget(cancel);
        }
    // The index is read before the tabs are removed, so that the new row can take their place.
    const int tabsAt = top->indexOf(TabControl());
    top->removeWidget(TabControl());
    auto* column = new QVBoxLayout;
    column->addWidget(ok);
    column->addSpacing(kButtonGap);
    if (cancel) column->addWidget(cancel);
    column->addStretch();
    const int side = ok->sizeHint().width();
    sample_->setFixedSize(side, side);
    column->addWidget(sample_);
    auto* row = new QHBoxLayout;
    row->addWidget(TabControl(), 1);
    row->addLayout(column);
    top->insertLayout(tabsAt, row);
}

CDlgFillEffects::~CDlgFillEffects() = default;

void CDlgFillEffects::OnInitDialog() {
    CTipSheet::OnInitDialog();
    ShowSample();
}

void CDlgFillEffects::accept() {
    // Reverses StartPage: page 0 gives type 1 and page 1 gives type 2, so the order of the AddPage
    // calls must match the type values.
    fill_.type = DWORD(GetActiveIndex() + 1);
    CTipSheet::accept();
}

void CDlgFillEffects::ShowSample() {
    sample_->ShowFill(fill_);
}

bool RunFillEffectsSheet(FillProps& fill, QWidget* owner) {
    CDlgFillEffects sheet(fill, owner);
    if (sheet.DoModal() != IDOK) return false;
    fill = sheet.Fill();
    return true;
}
