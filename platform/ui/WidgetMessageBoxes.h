#pragma once
// Message boxes as Qt dialogs, for executables (this library uses QtWidgets). Installing
// points the message box hook at modal QMessageBoxes over the active window, titled with
// the application's display name.

#include "platform/msgbox/MessageBoxHook.h"

// Requires a QApplication; call on the user-interface thread.
void InstallWidgetMessageBoxes();
// Shows one modal box and returns the button pressed (Escape answers Cancel or No).
int ShowWidgetMessageBox(const std::wstring& text, UINT type);
