/*
 * Puts a panel of controls into a host dialog in place of a placeholder widget, taking over its
 * layout cell, tab position and control id. Create docks the panel first and then runs
 * OnInitDialog once, which loads the controls and registers the tips. SetTips has to come before
 * that, as tips set later are not registered.
 */
#include "controls/dialogs/SubDialog.h"

#include <vector>

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

CSubDialog::CSubDialog(int templateId, QWidget* parent) : QWidget(parent), templateId_(templateId) {
    MarkControlScope(this);
    // A panel keeps the size of its own controls, not the placeholder's.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CSubDialog::~CSubDialog() {
    // A shared control outlives the panel: it must keep no tools of it.
    if (toolTips_ && toolTips_ != ownToolTips_.get())
        for (const TipEntry& entry : tips_) toolTips_->RemoveTools(this, entry);
}

void CSubDialog::SetTips(const TipEntry* table, int count, int defaultTipId) {
    tips_.assign(table, table + count);
    defaultTip_ = defaultTipId;
}

bool CSubDialog::Create(QWidget* host, int placeholderId) {
    if (!host || !GetDlgItem(host, placeholderId)) return false;
    ReplacePlaceholder(host, placeholderId);
    // Only after docking, since the search for a shared tip control goes through the panel's new
    // ancestors.
    EnsureInitialized();
    return true;
}

bool CSubDialog::ReplacePlaceholder(QWidget* host, int placeholderId) {
    QWidget* placeholder = GetDlgItem(host, placeholderId);
    if (!placeholder) return false;
    QWidget* parent = placeholder->parentWidget();
    // The last control before the placeholder that the Tab key stops at.
    QWidget* before = nullptr;
    for (QWidget* w = placeholder->previousInFocusChain(); w && w != placeholder; w = w->previousInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            before = w;
            break;
        }
    }
    setParent(parent);
    bool placed = false;
    // The layout that holds the placeholder may belong to a widget further up, so the search
    // climbs as far as the host.
    for (QWidget* w = parent; w && !placed; w = w->parentWidget()) {
        if (!w->layout()) continue;
        if (QLayoutItem* old = w->layout()->replaceWidget(placeholder, this)) {
            // replaceWidget hands the old layout item to the caller; deleting it leaves the
            // placeholder widget itself alive.
            delete old;
            placed = true;
        }
        if (w == host) break;
    }
    if (!placed) move(placeholder->pos());
    // Into the placeholder's place in the tab order, with everything inside.
    if (before) {
        // Collected before any change, because setTabOrder relinks the very chain this loop walks.
        std::vector<QWidget*> inner;
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) inner.push_back(w);
        for (QWidget* w : inner) {
            QWidget::setTabOrder(before, w);
            before = w;
        }
    }
    stackUnder(placeholder);
    // The id and the stacking place are read from the placeholder, so both steps must come before
    // its deletion.
    SetControlId(this, GetControlId(placeholder));
    setEnabled(true);
    delete placeholder;
    // setParent hides a widget, so it has to be shown again.
    show();
    return true;
}

void CSubDialog::SetLabel(QLabel* label) {
    const QString name = StripMnemonic(label->text());
    bool first = true;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        // The label's mnemonic goes to the first control the Tab key reaches; the others share its
        // name unless they have their own.
        if (first) label->setBuddy(w);
        first = false;
        if (w->accessibleName().isEmpty()) w->setAccessibleName(name);
    }
}

void CSubDialog::EnsureInitialized() {
    if (initialized_) return;
    // Set before the call, so that OnInitDialog cannot be entered again from within itself.
    initialized_ = true;
    OnInitDialog();
}

void CSubDialog::OnInitDialog() {
    UpdateData(false);
    toolTips_ = FindAncestorToolTips(this);
    if (!toolTips_) {
        ownToolTips_ = std::make_unique<CToolTipCtrlEx>(nullptr);
        toolTips_ = ownToolTips_.get();
    }
    for (const TipEntry& entry : tips_) toolTips_->AddTip(this, entry);
}

void CSubDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        RequestContextHelp(this);
        // Not passed on, or an enclosing widget could answer the same key with a second help
        // request.
        return;
    }
    QWidget::keyPressEvent(e);
}
