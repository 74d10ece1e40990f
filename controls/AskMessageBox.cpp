/*
 * Asks a question with a "Do not ask again" box and remembers the choice per key in the profile.
 * AskMessageBox reads the stored flag first and shows the dialog only if it is not 0, then stores
 * the state of the tick.
 */
#include "controls/AskMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

#include "controls/MainWindow.h"
#include "controls/Profile.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {
constexpr const wchar_t* kAskSection = L"Ask";
}

const std::wstring& GetDoNotAskAgainText() {
    static const std::wstring text = L"Do not ask again";
    return text;
}

CAskMessageBox::CAskMessageBox(QWidget* owner) : owner_(owner) {}

int CAskMessageBox::Show(const std::wstring& text, UINT type, UINT /*helpId*/) {
    // Without widgets nobody can tick the box: the question goes through the hook.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return ShowMessageBox(text, type);

    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    QMessageBox box((type & MB_ICONMASK) == MB_ICONQUESTION ? QMessageBox::Question : QMessageBox::NoIcon,
                    QGuiApplication::applicationDisplayName(), QString::fromStdWString(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner_);
    if (yesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the window counts as No.
        box.setEscapeButton(QMessageBox::No);
    }
    // The message box takes ownership of the check box, so its state must be read before the box
    // goes out of scope.
    auto* check = new QCheckBox(QString::fromStdWString(GetDoNotAskAgainText()));
    check->setObjectName(QStringLiteral("doNotAskAgain"));
    check->setChecked(checked_);
    box.setCheckBox(check);
    box.exec();
    checked_ = check->isChecked();
    if (!yesNo) return IDOK;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
}

int AskMessageBox(const std::wstring& text, const std::wstring& key) {
    // A key never stored reads as 1, which means ask. Once silenced, the answer is IDNO whatever
    // was clicked before.
    if (GetProfileInt(kAskSection, key, 1) == 0) return IDNO;
    CAskMessageBox box(GetMainWindow());
    const int result = box.Show(text, MB_YESNO | MB_ICONQUESTION);
    WriteProfileInt(kAskSection, key, box.IsChecked() ? 0 : 1);
    return result;
}
