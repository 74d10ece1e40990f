/*
 * Builds the context menu shared by the one-line and the multi-line edit box, and carries out its
 * entries. Templates hide the differences between QLineEdit and QPlainTextEdit, so both boxes
 * behave alike. Every entry carries a command number as its data: low numbers go to the edit
 * commands, and those from kFirstVariableCommand up become a variable's token that replaces the
 * selection.
 */
#include "dialogs/links/EditMetaTag.h"

#include <type_traits>
#include <vector>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "showcore/ShowDocumentLink.h"
#include "showcore/TextVariables.h"

namespace {

bool ClipboardHasText() {
    // Qt may return no mime data at all, hence the null test.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

template <class Edit>
constexpr bool kOneLine = std::is_base_of_v<QLineEdit, Edit>;

template <class Edit>
void RunEditCommand(Edit& edit, int command) {
    switch (command) {
        case kEditUndo:
            edit.undo();
            break;
        case kEditCut:
            edit.cut();
            break;
        case kEditCopy:
            edit.copy();
            break;
        case kEditPaste:
            edit.paste();
            break;
        // QLineEdit::del would remove the next character when nothing is selected, but the menu
        // enables Delete only with a selection. In the other box textCursor() returns a copy,
        // which still edits the document itself.
        case kEditDelete:
            if constexpr (kOneLine<Edit>)
                edit.del();
            else
                edit.textCursor().removeSelectedText();
            break;
        case kEditSelectAll:
            edit.selectAll();
            if constexpr (!kOneLine<Edit>) edit.ensureCursorVisible();
            break;
    }
}

template <class Edit>
void ReplaceSelection(Edit& edit, const QString& text) {
    if constexpr (kOneLine<Edit>)
        edit.insert(text);
    else
        edit.insertPlainText(text);
}

// Entries are enabled from the state of the box at this moment, so a menu is built for each
// showing and not kept. The menu is also a child of edit, so the caller must destroy it before the
// edit goes.
template <class Edit>
std::unique_ptr<QMenu> BuildEditBoxMenu(Edit& edit) {
    bool canUndo, hasSelection;
    if constexpr (kOneLine<Edit>) {
        canUndo = edit.isUndoAvailable();
        hasSelection = edit.hasSelectedText();
    } else {
        canUndo = edit.document()->isUndoAvailable();
        hasSelection = edit.textCursor().hasSelection();
    }
    auto menu = std::make_unique<QMenu>(&edit);
    auto add = [&](const char* text, int command, bool enabled) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(command);
        action->setEnabled(enabled);
    };
    add("Undo", kEditUndo, canUndo);
    menu->addSeparator();
    add("Cut", kEditCut, hasSelection);
    add("Copy", kEditCopy, hasSelection);
    add("Paste", kEditPaste, ClipboardHasText());
    add("Delete", kEditDelete, hasSelection);
    menu->addSeparator();
    add("Select All", kEditSelectAll, true);
    BuildVariablesMenu(*menu);

    auto handle = [&edit](int command) {
        if (command >= kFirstVariableCommand) {
            // The offset is the variable's place in the submenu: command 1003 asks for variable 3.
            // An empty token leaves the selection alone.
            const std::wstring token = TextVariableToken(UINT(command - kFirstVariableCommand));
            if (!token.empty()) ReplaceSelection(edit, QString::fromStdWString(token));
        } else {
            RunEditCommand(edit, command);
        }
    };
    // Each entry on its own: a submenu's entries triggered from the keyboard or by code do
    // not always reach the outer menu's signal.
    std::vector<QMenu*> menus{menu.get()};
    // Loops by index because submenus are appended to the vector on the way, which can move its
    // storage; the size is read again on each pass.
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (QAction* action : menus[i]->actions()) {
            if (action->menu()) {
                menus.push_back(action->menu());
                continue;
            }
            if (action->isSeparator()) continue;
            const int command = action->data().toInt();
            // The handler is copied into the connection because it must outlast this function.
            // With edit as context, the connection ends when the box is destroyed.
            QObject::connect(action, &QAction::triggered, &edit, [handle, command] { handle(command); });
        }
    return menu;
}

}  // namespace

void BuildVariablesMenu(QMenu& menu) {
    QMenu* variables = menu.addMenu(QStringLiteral("Variables"));
    // One counter runs through both lists, so the first user variable follows directly on the last
    // built-in one. The order must match the numbering TextVariableToken expects.
    int command = kFirstVariableCommand;
    for (UINT i = 0; i < kBuiltinVariableCount; ++i)
        variables->addAction(QString::fromWCharArray(BuiltinVariableName(i)))->setData(command++);
    if (ShowDocumentLink* document = FindCurrentDocument())
        for (const UserVariable& variable : document->GetUserVariables())
            variables->addAction(QString::fromStdWString(variable.name))->setData(command++);
}

CEditMetaTag::CEditMetaTag(QWidget* parent) : QLineEdit(parent) {}

std::unique_ptr<QMenu> CEditMetaTag::CreateContextMenu() {
    return BuildEditBoxMenu(*this);
}

void CEditMetaTag::contextMenuEvent(QContextMenuEvent* event) {
    // The temporary menu lives until exec returns, that is, until it has closed, and is then
    // deleted.
    CreateContextMenu()->exec(event->globalPos());
}

CEditMetaTagMultiLine::CEditMetaTagMultiLine(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab moves on to the next control, as in the dialog's other boxes.
    setTabChangesFocus(true);
}

std::unique_ptr<QMenu> CEditMetaTagMultiLine::CreateContextMenu() {
    return BuildEditBoxMenu(*this);
}

void CEditMetaTagMultiLine::contextMenuEvent(QContextMenuEvent* event) {
    CreateContextMenu()->exec(event->globalPos());
}
