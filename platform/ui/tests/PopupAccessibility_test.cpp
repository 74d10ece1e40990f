/*
 * Follows the application's accessibility node while two pop-ups, a menu and a plain widget of the
 * pop-up type, are shown and hidden. Qt's own node is made before installing, so the test also
 * covers its replacement. After each change the children are read afresh from the same node.
 */
#include "platform/ui/PopupAccessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QWidget>

namespace {

// A set, because the order among the pop-ups follows Qt's window list and is not part of what is
// checked.
QSet<QObject*> ChildObjects(QAccessibleInterface* node) {
    QSet<QObject*> objects;
    for (int i = 0; i < node->childCount(); ++i) objects.insert(node->child(i)->object());
    return objects;
}

TEST(PopupAccessibility, ShownPopupsAreTheApplicationsChildrenAfterItsWindows) {
    int argc = 1;
    char name[] = "popup_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    // Qt's own node, made first, leaves pop-ups out; installing makes the node again.
    ASSERT_NE(QAccessible::queryAccessibleInterface(&app), nullptr);
    InstallPopupAccessibility();
    InstallPopupAccessibility();
    // Fetched after installing, since a node obtained earlier has been deleted by then.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&app);

    QMenu menu;
    menu.addAction(QStringLiteral("Flag Slide"));
    QWidget palette(&window, Qt::Popup);
    palette.resize(40, 40);
    // Both pop-ups exist but are not shown yet, so the window is the sole child.
    EXPECT_EQ(ChildObjects(node), (QSet<QObject*>{&window}));

    menu.popup(QPoint(10, 10));
    palette.show();
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(node->child(0)->object(), &window);
    EXPECT_EQ(ChildObjects(node), (QSet<QObject*>{&window, &menu, &palette}));
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // child() and indexOfChild() must undo each other over the ordinary window and the pop-ups
        // alike.
        EXPECT_EQ(node->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), node) << i;
    }
    // The menu's items are there to press.
    QAccessibleInterface* menuNode = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_EQ(menuNode->childCount(), 1);
    EXPECT_EQ(menuNode->child(0)->text(QAccessible::Name), QStringLiteral("Flag Slide"));

    menu.hide();
    EXPECT_EQ(ChildObjects(node), (QSet<QObject*>{&window, &palette}));
    // The menu's own node outlives its hiding, but no longer counts as a child of the application.
    EXPECT_EQ(node->indexOfChild(menuNode), -1);
    palette.hide();
    EXPECT_EQ(node->childCount(), 1);
}

}  // namespace
