/*
 * Checks the context menu with which the one-line and the multi-line text box insert variables.
 * The menu is created but not popped up; its entries are found by their text and triggered. Its
 * variable list holds the built-in names and then the current document's own, so each test makes a
 * document current first.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "dialogs/links/EditMetaTag.h"
#include "document/TrevoltDoc.h"
#include "showcore/ShowDocumentLink.h"

namespace {

// Searches submenus too and gives the first match, or null. An entry is compared before its
// submenu is searched, so "Variables" finds the entry that opens the list.
QAction* Entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
        if (QMenu* sub = action->menu())
            if (QAction* inner = Entry(*sub, text)) return inner;
    }
    return nullptr;
}

// A current document with the user variables "Client" and "Venue".
struct CurrentShow {
    CurrentShow() {
        document.GetShowProperties().userVariables = {{L"Client", L"Acme"}, {L"Venue", L"Hall"}};
        SetCurrentDocument(&document);
    }
    // Withdraws the document before it is destroyed, since members go only after this body has
    // run.
    ~CurrentShow() { ForgetCurrentDocument(&document); }
    CTrevoltDoc document;
};

}  // namespace

TEST(EditMetaTag, VariablesGoInAtTheCaretAndUndoTakesThemOut) {
    CurrentShow show;
    CEditMetaTag oneLine;
    CEditMetaTagMultiLine lines;
    // Wraps the different text and caret calls of the two widgets, so that one loop runs the same
    // steps on both.
    struct Box {
        QWidget* widget;
        std::function<void(const QString&, int caret)> set;
        std::function<QString()> text;
        std::function<std::unique_ptr<QMenu>()> menu;
    };
    const Box boxes[] = {
        {&oneLine,
         [&](const QString& t, int caret) {
             oneLine.setText(t);
             oneLine.setCursorPosition(caret);
         },
         [&] { return oneLine.text(); }, [&] { return oneLine.CreateContextMenu(); }},
        {&lines,
         [&](const QString& t, int caret) {
             lines.setPlainText(t);
             QTextCursor cursor = lines.textCursor();
             cursor.setPosition(caret);
             lines.setTextCursor(cursor);
         },
         [&] { return lines.toPlainText(); }, [&] { return lines.CreateContextMenu(); }},
    };
    for (const Box& box : boxes) {
        // Caret 5 lies between "Dear " and the comma, where the variable must appear.
        box.set(QStringLiteral("Dear , welcome"), 5);
        std::unique_ptr<QMenu> menu = box.menu();
        ASSERT_NE(Entry(*menu, QStringLiteral("Venue")), nullptr);
        Entry(*menu, QStringLiteral("Venue"))->trigger();
        EXPECT_EQ(box.text(), QStringLiteral("Dear ^(Venue), welcome"));
        // Built again because the first menu was made before there was anything to undo.
        menu = box.menu();
        ASSERT_TRUE(Entry(*menu, QStringLiteral("Undo"))->isEnabled());
        Entry(*menu, QStringLiteral("Undo"))->trigger();
        EXPECT_EQ(box.text(), QStringLiteral("Dear , welcome"));
        // A built-in variable at the caret.
        box.set(QStringLiteral("Taken on "), 9);
        menu = box.menu();
        Entry(*menu, QStringLiteral("Date"))->trigger();
        EXPECT_EQ(box.text(), QStringLiteral("Taken on ^(Date)"));
    }
}

TEST(EditMetaTag, EmptyBoxGreysTheSelectionCommandsAndListsBuiltInsFirst) {
    CurrentShow show;
    CEditMetaTag box;
    std::unique_ptr<QMenu> menu = box.CreateContextMenu();
    for (const char* text : {"Undo", "Cut", "Copy", "Delete"})
        EXPECT_FALSE(Entry(*menu, QString::fromLatin1(text))->isEnabled()) << text;
    EXPECT_TRUE(Entry(*menu, QStringLiteral("Select All"))->isEnabled());
    QMenu* variables = Entry(*menu, QStringLiteral("Variables"))->menu();
    ASSERT_NE(variables, nullptr);
    const QList<QAction*> entries = variables->actions();
    // Twelve built-in names at 0 to 11, then the two user variables. An entry's data is
    // kFirstVariableCommand plus its place in the list.
    ASSERT_EQ(entries.size(), 14);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Name"));
    EXPECT_EQ(entries[11]->text(), QStringLiteral("Slide Index"));
    EXPECT_EQ(entries[12]->text(), QStringLiteral("Client"));
    EXPECT_EQ(entries[13]->data().toInt(), kFirstVariableCommand + 13);
}
