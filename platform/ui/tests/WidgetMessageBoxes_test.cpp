/*
 * Opens message boxes through the installed hook and lets a timer press a button in each, since
 * the call blocks until its box closes. The helper records what the box showed before it clicks,
 * and the test compares that and the returned answer with a table of types.
 */
#include "platform/ui/WidgetMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Presses the button with the given text in the next modal box, and notes what it showed.
struct Presser {
    QString buttonText;
    QString shownText, title;
    int buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    void Arm() {
        // Must be armed before the box opens: the timer fires in the box's own event loop. The
        // callback writes to this object, which therefore has to outlive the box.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shownText = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = int(box->buttons().size());
            // The mark for the keyboard shortcut is taken out first, so "&Yes" matches "Yes".
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == buttonText) b->click();
        });
    }
};

TEST(WidgetMessageBoxes, ButtonsAnswerAsOnWindows) {
    int argc = 1;
    char name[] = "widget_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName("Trevolt");
    InstallWidgetMessageBoxes();
    struct {
        UINT type;
        const char* press;
        int answer;
        int buttons;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, "Yes", IDYES, 2, QMessageBox::Question},
        {MB_YESNO | MB_ICONQUESTION, "No", IDNO, 2, QMessageBox::Question},
        {MB_YESNOCANCEL, "Cancel", IDCANCEL, 3, QMessageBox::NoIcon},
        {MB_ICONERROR, "OK", IDOK, 1, QMessageBox::Critical},
        {MB_ABORTRETRYIGNORE | MB_ICONWARNING, "Retry", IDRETRY, 3, QMessageBox::Warning},
    };
    for (const auto& c : cases) {
        Presser presser;
        presser.buttonText = c.press;
        presser.Arm();
        // Calls the general entry point, not the Qt function, so the installed handler is tested
        // along with the box.
        EXPECT_EQ(ShowMessageBox(L"Caf\u00e9?", c.type), c.answer) << c.type << " " << c.press;
        // The accented letter is one wide character going in and two UTF-8 bytes in the expected
        // text, so a wrong conversion would show.
        EXPECT_EQ(presser.shownText, QString::fromUtf8("Caf\xc3\xa9?"));
        EXPECT_EQ(presser.buttons, c.buttons);
        EXPECT_EQ(presser.icon, c.icon);
        EXPECT_TRUE(presser.title.startsWith("Trevolt"));
    }
    // The handler is removed while the application still exists, so that later tests do not open
    // Qt boxes without one.
    SetMessageBoxHandler({});
}

}  // namespace
