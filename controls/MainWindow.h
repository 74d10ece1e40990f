#pragma once
// The program's main window, which owns the error and question boxes and receives the
// status and progress messages. Null while there is none (before the frame exists,
// after it is gone, and in programs without windows). User-interface thread only.

class QWidget;

QWidget* GetMainWindow();
// The window is watched: once it is destroyed GetMainWindow gives null again.
void SetMainWindow(QWidget* window);
