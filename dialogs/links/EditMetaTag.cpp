#include "dialogs/links/EditMetaTag.h"

#include <functional>
#include <vector>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "document/core/ShowDocumentLink.h"
#include "document/core/TextVariables.h"

namespace {

// What the menu needs of a one-line or a many-line box.
struct EditBoxOps {
    bool canUndo;
    bool hasSelection;
    std::function<void(int command)> run;
    std::function<void(const QString& text)> replaceSelection;
};

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

std::unique_ptr<QMenu> BuildEditBoxMenu(QWidget* edit, const EditBoxOps& ops) {
    auto menu = std::make_unique<QMenu>(edit);
    auto add = [&](const char* text, int command, bool enabled) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(command);
        action->setEnabled(enabled);
    };
    add("Undo", kEditUndo, ops.canUndo);
    menu->addSeparator();
    add("Cut", kEditCut, ops.hasSelection);
    add("Copy", kEditCopy, ops.hasSelection);
    add("Paste", kEditPaste, ClipboardHasText());
    add("Delete", kEditDelete, ops.hasSelection);
    menu->addSeparator();
    add("Select All", kEditSelectAll, true);
    BuildVariablesMenu(*menu);

    auto handle = [run = ops.run, replace = ops.replaceSelection](int command) {
        if (command >= kFirstVariableCommand) {
            const std::wstring token = TextVariableToken(UINT(command - kFirstVariableCommand));
            if (!token.empty()) replace(QString::fromStdWString(token));
        } else {
            run(command);
        }
    };
    // Each entry on its own: a submenu's entries triggered from the keyboard or by code do
    // not always reach the outer menu's signal.
    std::vector<QMenu*> menus{menu.get()};
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (QAction* action : menus[i]->actions()) {
            if (action->menu()) {
                menus.push_back(action->menu());
                continue;
            }
            if (action->isSeparator()) continue;
            const int command = action->data().toInt();
            QObject::connect(action, &QAction::triggered, edit, [handle, command] { handle(command); });
        }
    return menu;
}

}  // namespace

void BuildVariablesMenu(QMenu& menu) {
    QMenu* variables = menu.addMenu(QStringLiteral("Variables"));
    int command = kFirstVariableCommand;
    for (UINT i = 0; i < kBuiltinVariableCount; ++i)
        variables->addAction(QString::fromWCharArray(BuiltinVariableName(i)))->setData(command++);
    if (ShowDocumentLink* document = FindCurrentDocument())
        for (const UserVariable& variable : document->GetUserVariables())
            variables->addAction(QString::fromStdWString(variable.name))->setData(command++);
}

CEditMetaTag::CEditMetaTag(QWidget* parent) : QLineEdit(parent) {}

std::unique_ptr<QMenu> CEditMetaTag::CreateContextMenu() {
    EditBoxOps ops{isUndoAvailable(), hasSelectedText(),
                   [this](int command) {
                       switch (command) {
                           case kEditUndo:
                               undo();
                               break;
                           case kEditCut:
                               cut();
                               break;
                           case kEditCopy:
                               copy();
                               break;
                           case kEditPaste:
                               paste();
                               break;
                           case kEditDelete:
                               del();
                               break;
                           case kEditSelectAll:
                               selectAll();
                               break;
                       }
                   },
                   [this](const QString& text) { insert(text); }};
    return BuildEditBoxMenu(this, ops);
}

void CEditMetaTag::contextMenuEvent(QContextMenuEvent* event) {
    CreateContextMenu()->exec(event->globalPos());
}

CEditMetaTagMultiLine::CEditMetaTagMultiLine(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab moves on to the next control, as in the dialog's other boxes.
    setTabChangesFocus(true);
}

std::unique_ptr<QMenu> CEditMetaTagMultiLine::CreateContextMenu() {
    EditBoxOps ops{document()->isUndoAvailable(), textCursor().hasSelection(),
                   [this](int command) {
                       switch (command) {
                           case kEditUndo:
                               undo();
                               break;
                           case kEditCut:
                               cut();
                               break;
                           case kEditCopy:
                               copy();
                               break;
                           case kEditPaste:
                               paste();
                               break;
                           case kEditDelete:
                               textCursor().removeSelectedText();
                               break;
                           case kEditSelectAll:
                               selectAll();
                               ensureCursorVisible();
                               break;
                       }
                   },
                   [this](const QString& text) { insertPlainText(text); }};
    return BuildEditBoxMenu(this, ops);
}

void CEditMetaTagMultiLine::contextMenuEvent(QContextMenuEvent* event) {
    CreateContextMenu()->exec(event->globalPos());
}
