#pragma once
// The desktop's settings that complete the machine description once the program has a GUI
// application. Kept apart from SystemInfo so that programs without a GUI need no QtGui.

class SystemInfo;

// Reads the lines per wheel notch from the desktop's style hints. Does nothing when no
// QGuiApplication exists.
void ReadDesktopSettings(SystemInfo& info);
