#pragma once
// printf-style message boxes (formatting as FormatString). They go through the message
// box hook (platform/msgbox), which the application points at its dialogs; without it the
// text goes to stderr and questions are answered No / Cancel.

#include <string>

#include "platform/msgbox/MessageBoxHook.h"
#include "platform/Win32Types.h"

// A box of the given type; returns the button pressed (IDOK, IDYES ...).
int MessageBoxF(UINT type, const wchar_t* format, ...);
void InfoBoxF(const wchar_t* format, ...);
void ErrorBoxF(const wchar_t* format, ...);
// A yes/no question; true when Yes was pressed.
bool AskYesNoF(const wchar_t* format, ...);

// A Yes/No/Cancel question with the icon (MB_ICON...), its text shown as it is; the answer in
// the asker's own type (an enum with kYes, kNo and kCancel). A box closed otherwise is Cancel.
template <class Answer>
Answer YesNoCancelBox(const std::wstring& text, UINT icon) {
    switch (ShowMessageBox(text, MB_YESNOCANCEL | icon)) {
        case IDYES:
            return Answer::kYes;
        case IDNO:
            return Answer::kNo;
        default:
            return Answer::kCancel;
    }
}
