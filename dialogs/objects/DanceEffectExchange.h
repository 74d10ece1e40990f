#pragma once
// The timing of an entry or exit effect in a dialog: its start time as seconds in an edit
// box and its start mode as the selected entry of a list.

#include "controls/dialogs/DataExchange.h"

class DanceEffect;

// Loading shows start time / 1000 and selects the start mode. Saving takes the typed
// seconds v as v x 1000 + 0.5 milliseconds, rounded down, refusing text that is not a
// number and times outside 0 to 4,294,967 seconds (what the file's milliseconds hold) with
// the range message; a list without a selection keeps the mode.
void DDX_DanceEffect(DataExchange& dx, int editId, int comboId, DanceEffect& effect);
