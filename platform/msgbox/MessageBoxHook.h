#pragma once
// Where message boxes go. Libraries below the application show boxes through this hook;
// the application installs a handler that shows real dialogs (platform/ui). Until then the
// default handler writes the text to stderr and answers without asking: OK for
// information, No for yes/no questions, Cancel where there is one, so that nothing is
// overwritten or deleted on a question nobody saw.

#include <functional>
#include <string>

#include "platform/Win32Types.h"

// Box types (the low four bits choose the buttons, the next four the icon).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;

// Buttons pressed.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows text in a modal box of the given type and returns the button pressed.
using MessageBoxHandler = std::function<int(const std::wstring& text, UINT type)>;

// Installs a handler (an empty one restores the default) and returns the previous one.
// Call on the user-interface thread.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(const std::wstring& text, UINT type);

// The answer the default handler gives for a box type.
int DefaultMessageBoxAnswer(UINT type);
