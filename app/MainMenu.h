#pragma once
// The main window's menus as data: the menu bar (menu 128), the view-mode menu that the
// tool bar's drop-down opens (menu 180), the keys of the main window (accelerator table
// 128) and each command's prompt (its status-bar text and its tool tip). The frame makes
// its actions from them; every action carries its command id as data.

#include <functional>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

struct MenuItem {
    int id = 0;    // 0 with a text: a submenu of `items`; 0 without: a separator
    QString text;  // with its "&" mnemonic
    std::vector<MenuItem> items = {};
};

const std::vector<MenuItem>& MainMenuItems();
const std::vector<MenuItem>& ViewModeMenuItems();

// The keys of a command; the first is the one menus show.
QList<QKeySequence> ShortcutsOf(int commandId);

// The status-bar text of a command (empty when it has none) and its tool tip, which is
// also the name of a tool-bar button that shows only its picture.
QString StatusPromptOf(int commandId);
QString ToolTipOf(int commandId);

// Adds the items to the menu bar or menu; each action gets its id as data, its keys and its
// status-bar text, and is handed to `made`.
void AddMenuItems(QMenuBar* bar, const std::vector<MenuItem>& items, const std::function<void(QAction*)>& made);
void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, const std::function<void(QAction*)>& made);
