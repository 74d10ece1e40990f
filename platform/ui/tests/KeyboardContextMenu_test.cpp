/*
 * Drives the Shift+F10 filter with real key clicks and counts the context-menu events that reach a
 * focused widget. Clicks go to the window rather than the widget, so Qt finds the focused control
 * itself, as it does for a user's key. One case must open the menu, the others must not, and a
 * last click goes to an open pop-up.
 */
#include "platform/ui/KeyboardContextMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

namespace {

// Counts its context-menu events with their reason and point.
class MenuTarget : public QWidget {
  public:
    using QWidget::QWidget;
    // Filled by contextMenuEvent and cleared before each click, so its size is the number of
    // events from that click alone.
    std::vector<std::pair<QContextMenuEvent::Reason, QPoint>> menus;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        menus.push_back({event->reason(), event->pos()});
    }
};

TEST(KeyboardContextMenu, ShiftF10IsTheMenuKeyOfTheFocusedControl) {
    int argc = 1;
    char name[] = "keyboard_menu_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InstallKeyboardContextMenu();
    // The second call takes the path on which the application already has its filter.
    InstallKeyboardContextMenu();
    QWidget window;
    auto* target = new MenuTarget(&window);
    target->setGeometry(10, 10, 100, 40);
    target->setFocusPolicy(Qt::StrongFocus);
    window.show();
    // A widget gets the keyboard focus only while its window is active, so the wait must come
    // before the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    target->setFocus();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const Case cases[] = {
        {Qt::Key_F10, Qt::ShiftModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, false},
        {Qt::Key_F9, Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        target->menus.clear();
        QTest::keyClick(window.windowHandle(), c.key, c.modifiers);
        ASSERT_EQ(target->menus.size(), c.opens ? 1u : 0u) << c.key << " " << c.modifiers;
        if (c.opens) {
            EXPECT_EQ(target->menus[0].first, QContextMenuEvent::Keyboard);
            // Qt's default cursor rectangle is one pixel wide at half the width and as high as the
            // widget: x is 100 / 2 = 50, and y runs from 0 to 39, whose integer middle is 19.
            EXPECT_EQ(target->menus[0].second,
                      QPoint(50, 19));  // the control's middle, as Qt gives the Menu key
        }
    }

    // An open menu keeps the key.
    target->menus.clear();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Flag Slide"));
    menu.popup(window.mapToGlobal(QPoint(0, 0)));
    // The menu is now the active pop-up, so the filter lets the key pass although the target had
    // the focus.
    QTest::keyClick(menu.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(target->menus.empty());
    menu.close();
}

}  // namespace
