#pragma once
// The button an object becomes when it has a mouse action or a look of its own under the
// pointer: its records for the thirteen mouse-over styles, an invisible hit area of the
// object's size, and the action's script.

#include "swf/ActionList.h"

class FlashSlideShow;

// The style's zoom factor (Magnify, Magnify More, Magnify Max), 1 for the others; styles 10
// and 11 are also rendered larger by that factor.
double MouseOverZoom(int style);

// Defines the button of the character (w x h twips) and returns its id. The rollover
// character (0 for none) is shown over and down in styles 0 and 12. The actions run on
// release, for style 12 when the pointer rolls over; they are preceded by setTarget("/").
int MakeObjectButton(FlashSlideShow& movie, int style, const swf::FActionList& actions, int character,
                     int rollover, int width, int height);
