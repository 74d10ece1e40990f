/*
 * Shows a Windows-style message box as a modal QMessageBox and translates the pressed button back
 * to its Windows answer. The type's bits are split by masks: one part picks the icon, another the
 * list of buttons paired with answers. That list drives both the adding of buttons and the search
 * for the one clicked, so the two cannot drift apart.
 */
#include "platform/ui/WidgetMessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace {

QMessageBox::Icon IconOf(UINT type) {
    // The mask removes the button bits, so MB_YESNO | MB_ICONQUESTION still finds the question
    // icon.
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Buttons in the order Windows shows them, each with its answer; the last one answers
// Escape where the box has Cancel or No.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default:
            // Plain OK and unknown types end here, so the list is never empty, which the call to
            // front() relies on.
            return {{QMessageBox::Ok, IDOK}};
    }
}

}  // namespace

int ShowWidgetMessageBox(const std::wstring& text, UINT type) {
    QMessageBox box(IconOf(type), QGuiApplication::applicationDisplayName(), QString::fromStdWString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    auto buttons = ButtonsOf(type);
    for (const auto& [button, answer] : buttons) box.addButton(button);
    box.setDefaultButton(buttons.front().first);
    // Escape gives Cancel, or No in a Yes/No box. Abort, Retry, Ignore has no such answer, so no
    // escape button is named there, and a lone OK needs none.
    if (buttons.size() > 1 && (type & MB_TYPEMASK) != MB_ABORTRETRYIGNORE)
        box.setEscapeButton(buttons.back().first);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : buttons)
        if (clicked == box.button(button)) return answer;
    // Reached when the box closed without one of its listed buttons being clicked.
    return DefaultMessageBoxAnswer(type);
}

void InstallWidgetMessageBoxes() {
    SetMessageBoxHandler(ShowWidgetMessageBox);
}
