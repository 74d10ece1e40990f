/*
 * Runs a tabbed sheet in which current_, not the tab widget, says which page is active. The tab
 * widget moves first and reports it; OnTabChanged then asks the page in current_ to let go and
 * either activates the new page or moves the tabs back. switching_ mutes that handler while the
 * sheet moves the tabs itself. Pages report changes through SetModified, which makes the sheet
 * work out the state of its Apply button again, and they show their tips through the sheet's
 * panel.
 */
#include "controls/dialogs/TipSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/dialogs/TipBox.h"
#include "platform/msgbox/MessageBoxHook.h"

CTipPage::CTipPage(int templateId, int captionStringId, const std::wstring& caption)
    : templateId_(templateId), caption_(caption) {
    // A string found for the id replaces the caption passed in; an unknown id leaves that caption
    // in place.
    if (captionStringId != 0) {
        std::wstring text;
        if (FindResourceString(static_cast<UINT>(captionStringId), text)) caption_ = text;
    }
    MarkControlScope(this);
}

CTipPage::~CTipPage() = default;

void CTipPage::SetTips(const TipEntry* table, int count, int defaultTipId) {
    tips_.assign(table, table + count);
    defaultTip_ = defaultTipId;
}

void CTipPage::EnsureInitialized() {
    if (initialized_) return;
    initialized_ = true;
    OnInitDialog();
}

void CTipPage::OnInitDialog() {
    UpdateData(false);
    // Looked up here and not in the constructor, because the page has the sheet among its
    // ancestors only after AddPage. Without a tool-tip control above it, the page registers no
    // tips.
    toolTips_ = FindAncestorToolTips(this);
    if (toolTips_)
        for (const TipEntry& entry : tips_) toolTips_->AddTip(this, entry);
}

void CTipPage::ShowTip(int stringId) {
    if (sheet_) sheet_->ShowTip(stringId);
}

bool CTipPage::OnSetActive() {
    // Each activation puts the panel back to the page's default tip, replacing whatever the page
    // before it showed last.
    ShowTip(defaultTip_);
    return true;
}

bool CTipPage::OnKillActive() { return UpdateData(true); }

// Saves through OnOK, then clears the changed mark, which also refreshes the sheet's Apply button.
// An override that returns false stops CTipSheet::Apply at this page.
bool CTipPage::OnApply() {
    OnOK();
    SetModified(false);
    return true;
}

void CTipPage::SetModified(bool changed) {
    modified_ = changed;
    if (sheet_) sheet_->UpdateApply();
}

void CTipPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        RequestContextHelp(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

CTipSheet::CTipSheet(const std::wstring& caption, QWidget* parent, int initialPage, bool showPanel,
                     bool resizable)
    : QDialog(parent),
      resizable_(resizable),
      initialPage_(initialPage),
      tabs_(new QTabWidget(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      apply_(new QPushButton(QStringLiteral("&Apply"), this)),
      toolTips_(this) {
    setWindowTitle(QString::fromStdWString(caption));
    SetControlId(ok_, IDOK);
    SetControlId(cancel_, IDCANCEL);
    SetControlId(apply_, kApplyId);
    ok_->setDefault(true);
    apply_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    if (showPanel) {
        panel_ = new CTipBox(this);
        layout->addWidget(panel_);
        connect(panel_, &CTipBox::moreClicked, this, [this] {
            if (CTipPage* page = GetActivePage()) RequestDialogHelp(page->TemplateId());
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    if (resizable_) {
        grip_ = new QSizeGrip(this);
        buttons->addWidget(grip_, 0, Qt::AlignBottom | Qt::AlignRight);
    } else {
        // Ties the sheet to the size its layout asks for, so the user cannot resize it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    layout->addLayout(buttons);
    // QDialog's own corner grip stays off; a resizable sheet has its grip in the button row.
    setSizeGripEnabled(false);

    connect(ok_, &QPushButton::clicked, this, &CTipSheet::accept);
    connect(cancel_, &QPushButton::clicked, this, &CTipSheet::reject);
    connect(apply_, &QPushButton::clicked, this, &CTipSheet::Apply);
    connect(tabs_, &QTabWidget::currentChanged, this, &CTipSheet::OnTabChanged);

    // The page keys, wherever the focus is; a control that needs one of them for itself
    // claims it first (a shortcut override), as the editors of the toolkit do.
    const struct {
        QKeyCombination key;
        int step;
    } pageKeys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                    {Qt::CTRL | Qt::Key_PageDown, 1},
                    {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                    {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
                    {Qt::CTRL | Qt::Key_PageUp, -1}};
    // The backward step is listed with both Tab and Backtab because Qt can report Shift+Tab as
    // Key_Backtab. Each lambda copies its step, since the table is gone once the constructor
    // returns.
    for (const auto& pageKey : pageKeys)
        connect(new QShortcut(QKeySequence(pageKey.key), this), &QShortcut::activated, this,
                [this, step = pageKey.step] { StepPage(step); });
}

CTipSheet::~CTipSheet() = default;

// QTabWidget makes the first page added current and signals it, so signals are blocked during the
// insertion and then put back to their former state. Add the first page before the sheet is
// initialised, since OnInitDialog is what activates it.
void CTipSheet::AddPage(CTipPage* page) {
    page->sheet_ = this;
    const bool quiet = tabs_->signalsBlocked();
    tabs_->blockSignals(true);
    tabs_->addTab(page, QString::fromStdWString(page->Caption()));
    tabs_->blockSignals(quiet);
}

void CTipSheet::SetTips(const TipEntry* table, int count, int defaultTipId) {
    tips_.assign(table, table + count);
    defaultTip_ = defaultTipId;
}

int CTipSheet::GetPageCount() const { return tabs_->count(); }

// Null for an index out of range, and for a tab that is not a CTipPage.
CTipPage* CTipSheet::GetPage(int index) const { return dynamic_cast<CTipPage*>(tabs_->widget(index)); }

int CTipSheet::GetActiveIndex() const { return current_; }

CTipPage* CTipSheet::GetActivePage() const { return current_ >= 0 ? GetPage(current_) : nullptr; }

bool CTipSheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (index == current_) return true;
    // The change signal runs OnTabChanged before this call returns, so current_ already tells
    // whether the old page let go. Before the sheet is initialised that handler does nothing, and
    // the result is false.
    tabs_->setCurrentIndex(index);
    return current_ == index;
}

int CTipSheet::DoModal() {
    EnsureInitialized();
    return exec();
}

void CTipSheet::EnsureInitialized() {
    if (initialized_) return;
    initialized_ = true;
    OnInitDialog();
}

void CTipSheet::OnInitDialog() {
    for (const TipEntry& entry : tips_) toolTips_.AddTip(this, entry);
    // An initial page out of range falls back to the first: with 3 pages, 5 gives 0.
    const int first = initialPage_ >= 0 && initialPage_ < GetPageCount() ? initialPage_ : 0;
    if (GetPageCount() > 0) {
        // The handler is muted and the page activated directly, because setCurrentIndex signals
        // nothing when that tab is already current, as page 0 usually is. Unmuted, any other page
        // would be activated twice.
        switching_ = true;
        tabs_->setCurrentIndex(first);
        switching_ = false;
        ActivatePage(first);
    }
    tabs_->tabBar()->setFocus(Qt::OtherFocusReason);
}

void CTipSheet::ShowTip(int stringId) {
    if (panel_) panel_->SetTip(stringId);
}

void CTipSheet::ActivatePage(int index) {
    // Set before the page's hooks run, so that GetActivePage names the new page inside them.
    // Initialising comes before OnSetActive, which can then rely on loaded controls.
    current_ = index;
    CTipPage* page = GetPage(index);
    if (!page) return;
    page->EnsureInitialized();
    page->OnSetActive();
}

// By now the tabs show the new page while current_ still holds the one being left.
void CTipSheet::OnTabChanged(int index) {
    if (switching_ || !initialized_) return;
    if (CTipPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive()) {
        // The page refused to let go: back to it.
        switching_ = true;
        tabs_->setCurrentIndex(current_);
        switching_ = false;
        return;
    }
    ActivatePage(index);
}

void CTipSheet::UpdateApply() {
    bool any = false;
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTipPage* page = GetPage(i); page && page->IsModified()) any = true;
    apply_->setEnabled(any);
}

// Checks the active page only; pages left earlier were checked by OnTabChanged. A refusal in the
// loop does not undo earlier pages: if page 1 of 0 to 2 returns false, page 0 stays applied and
// page 2 is not reached.
bool CTipSheet::Apply() {
    if (CTipPage* page = GetActivePage(); page && !page->OnKillActive()) return false;
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTipPage* page = GetPage(i); page && page->IsInitialized() && !page->OnApply()) return false;
    UpdateApply();
    return true;
}

void CTipSheet::accept() {
    // A failed check returns before any page's OnOK has run, and the sheet stays open.
    if (CTipPage* page = GetActivePage(); page && !page->OnKillActive()) return;
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTipPage* page = GetPage(i); page && page->IsInitialized()) page->OnOK();
    done(IDOK);
}

// Cancelling runs no validation, so a page with invalid input cannot hold the sheet open.
void CTipSheet::reject() {
    for (int i = 0; i < GetPageCount(); ++i)
        if (CTipPage* page = GetPage(i); page && page->IsInitialized()) page->OnCancel();
    done(IDCANCEL);
}

void CTipSheet::showEvent(QShowEvent* e) {
    EnsureInitialized();
    QDialog::showEvent(e);
    if (resizable_ && minimumSize().isNull()) setMinimumSize(size());
}

void CTipSheet::StepPage(int step) {
    // A page's own tab widget keeps its keys: the one nearest the focus steps.
    QTabWidget* tabs = tabs_;
    // Climbs from the focus towards the sheet's tabs. An inner tab widget with a single page is
    // passed over, as it has nowhere to step.
    for (QWidget* w = QApplication::focusWidget(); w && w != tabs_ && w != this; w = w->parentWidget())
        if (auto* inner = qobject_cast<QTabWidget*>(w); inner && inner->count() > 1) {
            tabs = inner;
            break;
        }
    const int count = tabs->count();
    int index = tabs->currentIndex();
    for (int tried = 1; tried < count; ++tried) {
        // Adding count keeps the result from going negative: with 4 tabs, stepping back from 0
        // gives (0 - 1 + 4) % 4 = 3. The loop tries each other tab at most once, skips disabled
        // ones and ends at the first enabled one, even if the active page then refuses to leave.
        index = (index + step + count) % count;
        if (!tabs->isTabEnabled(index)) continue;
        if (tabs == tabs_)
            SetActivePage(index);
        else
            tabs->setCurrentIndex(index);
        break;
    }
    // The focus was in the page that went away: the tabs take it.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible()) tabs->tabBar()->setFocus(Qt::TabFocusReason);
}

void CTipSheet::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        // Pages handle F1 themselves when the focus is inside them; from the tabs or buttons, help
        // is asked for on behalf of the active page.
        if (CTipPage* page = GetActivePage()) RequestContextHelp(page);
        return;
    }
    QDialog::keyPressEvent(e);
}
