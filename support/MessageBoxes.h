#pragma once
// printf-style message boxes (formatting as FormatString). They go through the message
// box hook (platform/msgbox), which the application points at its dialogs; without it the
// text goes to stderr and questions are answered No / Cancel.

#include "platform/msgbox/MessageBoxHook.h"
#include "platform/Win32Types.h"

// A box of the given type; returns the button pressed (IDOK, IDYES ...).
int MessageBoxF(UINT type, const wchar_t* format, ...);
void InfoBoxF(const wchar_t* format, ...);
void ErrorBoxF(const wchar_t* format, ...);
// A yes/no question; true when Yes was pressed.
bool AskYesNoF(const wchar_t* format, ...);
