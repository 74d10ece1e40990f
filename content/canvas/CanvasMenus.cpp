// The canvas's two context menus: the object menu, whose commands go to the page, and the
// text menu built on the spot while a text box is edited.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include "content/TagObjectList.h"
#include "content/canvas/CanvasClipboard.h"
#include "content/canvas/TagPlacement.h"
#include "document/core/ShowDocumentLink.h"
#include "document/core/TextVariables.h"
#include "platform/clipboard/SystemClipboard.h"

namespace {

// The id travels in the action's data, where contextMenuEvent reads it back once the user has
// chosen.
QAction* AddItem(QMenu& menu, const QString& text, int id, bool enabled = true) {
    QAction* action = menu.addAction(text);
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

// The built-in text variables (1000 up, in table order), then the document's own.
void AddVariableItems(QMenu& menu) {
    QMenu* variables = menu.addMenu(QStringLiteral("Variables"));
    int id = 1000;
    for (UINT i = 0; i < kBuiltinVariableCount; ++i)
        AddItem(*variables, QString::fromWCharArray(BuiltinVariableName(i)), id++);
    // The document's variables continue the numbering where the built-in ones stop, and those that
    // would go past 1100 are left out. With 20 built-in names, for instance, they get 1020 to
    // 1100, which is room for 81.
    if (ShowDocumentLink* document = FindCurrentDocument())
        for (const UserVariable& variable : document->GetUserVariables())
            if (id <= 1100) AddItem(*variables, QString::fromStdWString(variable.name), id++);
}

}  // namespace

std::unique_ptr<QMenu> CTagPlacement::CreateContextMenu() {
    ForgetRemovedObjects();
    return EditedBox() ? CreateTextMenu() : CreateObjectMenu();
}

std::unique_ptr<QMenu> CTagPlacement::CreateObjectMenu() {
    // Without the clipboard there is no object menu at all, not just disabled items;
    // contextMenuEvent takes the null as nothing to show.
    if (!clipboard::Available()) return nullptr;
    const bool recognised = ClipboardFormatThatCounts() != CanvasClip::kNone;
    bool anySelected = false;
    // One selected object is enough to enable Cut and Copy.
    for (const auto& object : objects_.GetObjects()) anySelected = anySelected || object->selected;
    auto menu = std::make_unique<QMenu>(this);
    AddItem(*menu, QStringLiteral("Cut"), kCut, anySelected);
    AddItem(*menu, QStringLiteral("Copy"), kCopy, anySelected);
    AddItem(*menu, QStringLiteral("Paste"), kPaste, recognised);
    menu->addSeparator();
    AddItem(*menu, QStringLiteral("Center Across"), kCenterAcross);
    // Qt reads a single ampersand as a shortcut mark; the doubled one shows as "Center Up & Down".
    AddItem(*menu, QStringLiteral("Center Up && Down"), kCenterUpDown);
    menu->addSeparator();
    AddItem(*menu, QStringLiteral("Load..."), kLoad);
    AddItem(*menu, QStringLiteral("Save..."), kSave);
    return menu;
}

// The ids set here, 100 to 107 and the variables' from 1000, are the numbers TextCommand receives,
// so a change to one has to be made there too.
std::unique_ptr<QMenu> CTagPlacement::CreateTextMenu() {
    const bool selection = edit_.HasSelection();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    auto menu = std::make_unique<QMenu>(this);
    AddItem(*menu, QStringLiteral("Undo"), 102, edit_.CanUndo());
    menu->addSeparator();
    AddItem(*menu, QStringLiteral("Cut"), 103, selection);
    AddItem(*menu, QStringLiteral("Copy"), 104, selection);
    // mimeData may return null, hence the test of clip before it is asked for text.
    AddItem(*menu, QStringLiteral("Paste Text"), 105, clip && clip->hasText());
    AddItem(*menu, QStringLiteral("Delete"), 106, selection);
    menu->addSeparator();
    AddItem(*menu, QStringLiteral("Select All"), 107);
    menu->addSeparator();
    QMenu* box = menu->addMenu(QStringLiteral("Text Box"));
    AddItem(*box, QStringLiteral("Center Across"), 100);
    AddItem(*box, QStringLiteral("Center Up && Down"), 101);
    AddVariableItems(*menu);
    return menu;
}

void CTagPlacement::contextMenuEvent(QContextMenuEvent* event) {
    ForgetRemovedObjects();
    // Noted before the menu opens, because exec runs its own event loop and the edited box may
    // have changed by the time it returns. The id must go to the handler of the menu it was chosen
    // from: 103 from the text menu is a text command, whatever is being edited by then.
    const bool textMode = EditedBox() != nullptr;
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (!menu) return;
    // The keyboard's menu opens where the user works, wherever the mouse is.
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(KeyboardMenuPoint());
    // Blocks until the menu closes and gives null when it is dismissed without a choice. The
    // chosen action belongs to the menu, so its id is read while menu still holds it.
    QAction* chosen = menu->exec(at);
    if (!chosen) return;
    const int id = chosen->data().toInt();
    if (textMode)
        TextCommand(id);
    else
        emit command(id);
}
