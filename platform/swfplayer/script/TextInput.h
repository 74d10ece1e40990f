#pragma once
// The keyboard focus and typing into input text fields: which object has the focus (a
// text field, a button or a clip), moving it with the scripts told (the objects' own
// onKillFocus and onSetFocus, then Selection's listeners), Tab and Shift+Tab through the
// tab order, and the keys typed into a focused input field (its text, its bound variable,
// its onChanged).

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer::script {

// The object with the focus now; null when none (or it has gone).
DisplayObject* Focused(avm1::Interp& in);
// Whether the object may take the focus: input fields, buttons, clips acting as buttons or
// with focusEnabled.
bool CanTakeFocus(avm1::Interp& in, DisplayObject& object);
// Moves the focus (null takes it away); false when the object cannot take it. A text field
// that takes the focus has all its text selected.
bool SetFocus(avm1::Interp& in, DisplayObject* to);
// Whether the field is an input field (its type, else its character's read-only flag).
bool IsInputField(avm1::Interp& in, EditTextObject& field);
// The topmost input field under a stage point; null when none.
EditTextObject* InputFieldAt(avm1::Interp& in, Clip& root, QPointF stage);
// Tab: the focus to the next object of the tab order under root (backwards: Shift+Tab).
void TabFocus(avm1::Interp& in, Clip& root, bool backwards);
// A key for the focused input field; false when no input field has the focus.
bool TypeIntoFocus(avm1::Interp& in, int code, int character, bool shift);

}  // namespace swfplayer::script
