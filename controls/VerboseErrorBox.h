#pragma once
// The error box for the system's own exceptions: an error message box with an extra
// "Details..." button. Details shows where the exception was thrown and caught and offers
// to copy that, with a description of the machine, to the clipboard for a support request.
//
// Without a widget application the box goes through the message-box hook (the text only).

#include <string>

#include "support/Exceptions.h"

class QMessageBox;
class QPushButton;
class QWidget;

class VerboseErrorBox {
  public:
    // The box is owned by (centred over) the owner; null for none.
    explicit VerboseErrorBox(QWidget* owner);

    // Shows the box modally; returns the button pressed (IDOK). function and file name the
    // catching code (either may be null: then no "Caught:" line).
    int Show(const std::wstring& message, const verbose_exception& e, const char* function, const char* file,
             int line);

    // Message, a blank line and the exception's text.
    const std::wstring& GetFullText() const { return fullText_; }
    // "Caught:\t<function>, <file name>:<line>", or empty when function or file is missing.
    static std::wstring FormatCaughtAt(const char* function, const char* file, int line);
    // The question Details asks: the full text, the caught-at and thrown-at lines, and the
    // question whether to copy.
    std::wstring GetDetailsText() const;
    // The details text followed by the version line and the machine description.
    std::wstring GetClipboardText() const;

    // Details: asks and, on Yes, copies the clipboard text; true when it copied.
    bool OnDetails();

  private:
    void AddDetailsButton(QMessageBox& box);

    QWidget* owner_;
    std::wstring fullText_;
    std::wstring thrownAt_;
    std::wstring caughtAt_;
};

// Control id of the Details button (its object name is "details").
inline constexpr int kVerboseErrorDetailsId = 666;

// Shows the box owned by the main window; returns the button pressed.
int ShowVerboseError(const std::wstring& message, const verbose_exception& e, const char* function = nullptr,
                     const char* file = nullptr, int line = 0);
