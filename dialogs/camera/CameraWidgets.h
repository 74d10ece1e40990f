#pragma once
// The camera editors' picture buttons: the Preview push button and the key-frame tool
// buttons, each with its control id and the name a screen reader says.

#include <initializer_list>
#include <string>

class PushButton24;
class TBButton24;
class QWidget;

// The Preview button: image 52 with its caption.
PushButton24* MakePreviewButton(QWidget* parent, int id, const std::wstring& caption);
// A 26 x 24 tool button showing only its picture, named by its command.
TBButton24* MakeToolButton(QWidget* parent, int id, int image, const std::wstring& name);
// The widgets a preview hides keep their room in the editor's layout, so the editor keeps
// its size and the play panel gets the picture's place.
void KeepRoomWhenHidden(std::initializer_list<QWidget*> widgets);
