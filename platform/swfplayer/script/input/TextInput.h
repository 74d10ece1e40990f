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
// Whether a script may give the object the focus: text fields, buttons, clips acting as
// buttons or with focusEnabled.
bool CanTakeFocus(avm1::Interp& in, DisplayObject& object);
// Moves the focus (null takes it away); false when the object cannot take it. A text field
// that takes the focus has all its text selected; a button or clip shows the focus rectangle.
bool SetFocus(avm1::Interp& in, DisplayObject* to);
// Moves the focus to any object (a selectable field the mouse pressed on too), with the
// scripts told.
void MoveFocus(avm1::Interp& in, DisplayObject* to);
// The focus leaves an object going away or hidden (with its handlers and listeners told)
// when the object or one of its children has it.
void LoseFocusWith(avm1::Interp& in, DisplayObject& leaving);
// Whether the field is an input field (its type, else its character's read-only flag).
bool IsInputField(avm1::Interp& in, EditTextObject& field);
// A press of the mouse button at a stage point on a selectable field (input or dynamic): the
// field takes the focus and the caret goes to the character boundary under the pointer
// (with shift the selection grows to it; a second press soon after at the same place
// selects the word), and the field is selected in until the button comes up. False when no
// selectable field lies there (one with selectable false lets the press through).
bool PressOnField(avm1::Interp& in, Clip& root, QPointF stage, bool shift);
// The pointer moved while the button is down: the selection follows it.
void DragSelection(avm1::Interp& in, QPointF stage);
// Tab: the focus to the next object of the tab order under root (backwards: Shift+Tab).
void TabFocus(avm1::Interp& in, Clip& root, bool backwards);
// _focusrect read and written on an object: before SWF 6 the movie's one setting (1 or 0);
// from SWF 6 a level's root holds the movie's (true or false) and a button or clip its own
// (null: the movie's).
avm1::Value FocusRectProperty(avm1::Interp& in, DisplayObject& object);
void SetFocusRectProperty(avm1::Interp& in, DisplayObject& object, const avm1::Value& value);
// Whether the yellow rectangle shows around the focused object: the keyboard put the focus
// there, and its own _focusrect, else the movie's, is on.
bool ShowsFocusRect(avm1::Interp& in, DisplayObject& focused);
// A key for the focused input field; false when no input field has the focus.
bool TypeIntoFocus(avm1::Interp& in, int code, int character, bool shift);

}  // namespace swfplayer::script
