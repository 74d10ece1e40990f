#pragma once
// The fill button's choice of a picture file, in the program's file dialog.

#include <string>

class QWidget;

// Asks for an existing picture file in a dialog with that title, starting from the path's
// file and folder (the user's home folder when the folder is gone). True with the chosen
// file's path (in the program's form) in `path`; false, `path` unchanged, when cancelled.
bool ChooseFillPicture(QWidget* owner, std::wstring& path, const std::wstring& title = L"Open Picture");
