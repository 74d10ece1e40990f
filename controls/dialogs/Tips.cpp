/*
 * Splits tip strings and ties them to widgets. AddTip stores each widget's string id and sets its
 * tool-tip text; after that, an event filter on the widget and the application's focusChanged
 * signal both look the widget up and pass its id to the owner's ShowTip. The two Find functions
 * climb the parent chain to reach the control or host that serves a widget.
 */
#include "controls/dialogs/Tips.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "controls/ControlId.h"
#include "controls/StringTable.h"

TipText SplitTipString(const std::wstring& text) {
    TipText parts;
    // Only the last backslash divides: "Opens C:\temp\Open" gives the panel "Opens C:\temp" and
    // the tool tip "Open".
    const std::size_t slash = text.rfind(L'\\');
    if (slash == std::wstring::npos) {
        parts.panel = text;
        return parts;
    }
    parts.panel = text.substr(0, slash);
    parts.toolTip = text.substr(slash + 1);
    parts.hasToolTip = true;
    return parts;
}

CToolTipCtrlEx* FindAncestorToolTips(QWidget* widget) {
    for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget()) {
        // A host that answers null does not end the search; the climb goes on to its parents.
        if (auto* host = dynamic_cast<TipHost*>(p))
            if (CToolTipCtrlEx* tips = host->ToolTips()) return tips;
    }
    return nullptr;
}

TipHost* FindTipHost(QWidget* widget) {
    for (QWidget* p = widget; p; p = p->parentWidget())
        if (auto* host = dynamic_cast<TipHost*>(p)) return host;
    return nullptr;
}

CToolTipCtrlEx::CToolTipCtrlEx(TipHost* owner, QObject* parent) : QObject(parent), owner_(owner) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { TrackFocus(now); });
}

void CToolTipCtrlEx::AddTip(QWidget* host, const TipEntry& entry) {
    QWidget* control = entry.controlId == 0 ? host : GetDlgItem(host, entry.controlId);
    if (!control) return;
    const TipText text = SplitTipString(LoadResourceString(static_cast<UINT>(entry.stringId)));
    AddTool(control, entry.stringId, text);
    // Direct children take the same string, so order matters: an entry for the host (id 0)
    // replaces the tips its direct children already have. Put it before the entries for those
    // controls.
    for (QObject* child : control->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            AddTool(widget, entry.stringId, text);
}

void CToolTipCtrlEx::AddTool(QWidget* widget, int stringId, const TipText& text) {
    const bool known = tools_.count(widget) != 0;
    tools_[widget] = Tool{stringId, !text.hasToolTip};
    widget->setToolTip(QString::fromStdWString(text.toolTip));
    // A widget registered again only has its entry and text replaced; the filter and the
    // connection are already there.
    if (!known) {
        widget->installEventFilter(this);
        // The map holds plain pointers, so a destroyed widget must leave it before its address can
        // be used again.
        connect(widget, &QObject::destroyed, this, [this, widget] { tools_.erase(widget); });
    }
}

void CToolTipCtrlEx::RemoveTools(QWidget* host, const TipEntry& entry) {
    QWidget* control = entry.controlId == 0 ? host : GetDlgItem(host, entry.controlId);
    if (!control) return;
    for (QObject* child : control->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) RemoveTool(widget);
    RemoveTool(control);
}

void CToolTipCtrlEx::RemoveTool(QWidget* widget) {
    // A widget that was never registered keeps its own tool-tip text.
    if (tools_.erase(widget) == 0) return;
    widget->removeEventFilter(this);
    widget->setToolTip(QString());
    disconnect(widget, &QObject::destroyed, this, nullptr);
}

const CToolTipCtrlEx::Tool* CToolTipCtrlEx::Find(const QWidget* widget) const {
    auto it = tools_.find(widget);
    return it == tools_.end() ? nullptr : &it->second;
}

void CToolTipCtrlEx::TrackFocus(QWidget* focused) {
    // Losing the focus altogether leaves lastFocus_ as it is, so coming back to the same control
    // does not show its tip again.
    if (!focused || focused == lastFocus_) return;
    auto* ownerWidget = dynamic_cast<QWidget*>(owner_);
    if (ownerWidget && focused->window() != ownerWidget->window()) return;
    // Unregistered widgets are remembered too, so returning from one to a registered control shows
    // that control's tip again.
    lastFocus_ = focused;
    if (const Tool* tool = Find(focused); tool && owner_) owner_->ShowTip(tool->stringId);
}

bool CToolTipCtrlEx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    const Tool* tool = Find(static_cast<QWidget*>(watched));
    if (!tool) return false;
    if (owner_) owner_->ShowTip(tool->stringId);
    // A string without a tool-tip part shows only in the panel.
    return tool->noToolTip;
}
