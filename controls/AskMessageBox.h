#pragma once
// A yes/no question with a "Do not ask again" check box. Ticking it remembers the answer
// per question key in the "Ask" section of the program's settings (0: do not ask, answer
// No); from then on the question is answered No at once. Keys the program asks with:
// "TakeTutorial" and "UpgradeThumbs".

#include <string>

#include "platform/msgbox/MessageBoxHook.h"
#include "platform/wintypes.h"

class QWidget;

// The check box's caption.
const std::wstring& GetDoNotAskAgainText();

// The box that asks: a standard question box with the check box under the message,
// centred over its owner.
class CAskMessageBox {
  public:
    explicit CAskMessageBox(QWidget* owner);

    // Shows the box modally with the message-box type flags; returns the button pressed
    // (IDYES, IDNO ...). helpId is accepted for the callers' sake.
    int Show(const std::wstring& text, UINT type, UINT helpId = 0);
    bool IsChecked() const { return checked_; }

  private:
    QWidget* owner_;
    bool checked_ = false;
};

// Control id of the check box.
inline constexpr int kAskCheckBoxId = 666;

// IDNO at once when the key's "Ask" value is 0; otherwise asks (owned by the main window),
// stores 0 when the box was ticked and 1 when not, and returns IDYES or IDNO.
int AskMessageBox(const std::wstring& text, const std::wstring& key);
