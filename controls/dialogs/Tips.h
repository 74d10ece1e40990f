#pragma once
// Tips of dialogs, sheets, pages and sub-dialogs: each control's string has a text for the
// dialog's tip panel and, after its last backslash, a short text for the tool tip. One
// CToolTipCtrlEx serves a dialog or sheet with every page and sub-dialog inside it; it
// tells its owner (the dialog or sheet with the panel) which tip to show whenever the
// tool tip of a registered control is about to appear or such a control takes the focus.
// User-interface thread only.

#include <cstdint>
#include <map>
#include <string>

#include <QObject>
#include <QPointer>

class QWidget;

struct TipEntry {
    std::int32_t controlId;  // 0: the host itself
    std::int32_t stringId;
};

// The parts of a tip string: the text before the last backslash (the whole string when it
// has none) and the text after it (none without a backslash).
struct TipText {
    std::wstring panel;
    std::wstring toolTip;
    bool hasToolTip = false;
};
TipText SplitTipString(const std::wstring& text);

class CToolTipCtrlEx;

// What a dialog, sheet or page answers to the windows inside it.
class TipHost {
  public:
    virtual ~TipHost() = default;
    // The shared tool-tip control, or null (pages answer null so that a search goes on to
    // their sheet).
    virtual CToolTipCtrlEx* ToolTips() = 0;
    // Shows the tip of that string id in the panel (nothing without a panel).
    virtual void ShowTip(int stringId) = 0;
};

// The nearest ancestor of the widget (not the widget itself) that answers a tool-tip
// control; null when none does.
CToolTipCtrlEx* FindAncestorToolTips(QWidget* widget);
// The nearest ancestor, or the widget itself, that is a TipHost; null when there is none.
TipHost* FindTipHost(QWidget* widget);

class CToolTipCtrlEx : public QObject {
  public:
    struct Tool {
        int stringId;
        bool noToolTip;
    };

    // The owner shows the tips; null: tool tips only.
    explicit CToolTipCtrlEx(TipHost* owner, QObject* parent = nullptr);

    // Registers the host's control of the entry's id (the host for id 0) and its direct
    // child widgets (an editable combo box's edit); a missing control is skipped. A
    // control registered again takes the new string.
    void AddTip(QWidget* host, const TipEntry& entry);
    // Removes the entry's control and its direct children; a control never registered
    // leaves the others as they are.
    void RemoveTools(QWidget* host, const TipEntry& entry);

    const Tool* Find(const QWidget* widget) const;
    std::size_t ToolCount() const { return tools_.size(); }

    // Tells the owner the tip of the focused widget when the focus moved to a registered
    // control of the owner's window.
    void TrackFocus(QWidget* focused);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AddTool(QWidget* widget, int stringId, const TipText& text);
    void RemoveTool(QWidget* widget);

    TipHost* owner_;
    std::map<const QWidget*, Tool> tools_;
    QPointer<QWidget> lastFocus_;
};
