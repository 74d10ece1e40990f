#pragma once
// Edit boxes for texts that may hold text-variable tokens ("^(name)"): their right-click
// menu has the usual edit commands and a "Variables" submenu that puts a variable's token
// in place of the selection, as one step the box's Undo takes back. The menu lists the
// twelve built-in variables, then the user variables of the current document.

#include <memory>

#include <QLineEdit>
#include <QPlainTextEdit>

class QMenu;

// Command ids of the menu's entries (each action's data).
enum EditBoxCommand : int {
    kEditUndo = 102,
    kEditCut = 103,
    kEditCopy = 104,
    kEditPaste = 105,
    kEditDelete = 106,
    kEditSelectAll = 107,
    // Variable n of the "Variables" submenu is kFirstVariableCommand + n.
    kFirstVariableCommand = 1000,
};

// Appends the "Variables" submenu: the built-in names, then the current document's user
// variables (none without a current document).
void BuildVariablesMenu(QMenu& menu);

class CEditMetaTag : public QLineEdit {
    Q_OBJECT
  public:
    explicit CEditMetaTag(QWidget* parent = nullptr);
    // The menu a right click shows, owned by the caller; an entry's command runs when its
    // action is triggered.
    std::unique_ptr<QMenu> CreateContextMenu();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The same for several lines of text.
class CEditMetaTagMultiLine : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CEditMetaTagMultiLine(QWidget* parent = nullptr);
    std::unique_ptr<QMenu> CreateContextMenu();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
