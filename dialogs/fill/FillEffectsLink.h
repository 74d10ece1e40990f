#pragma once
// How the fill button reaches the "Fill Effects" sheet without depending on it: the sheet's
// module sets the runner at start-up. Until then the button's "Fill Effects..." does nothing.

#include <functional>

class FillProps;
class QWidget;

// Runs the sheet modally over the owner on the fill: true on OK with the fill replaced by
// the sheet's, false on Cancel with the fill unchanged.
using FillEffectsRunner = std::function<bool(FillProps& fill, QWidget* owner)>;

// Sets the sheet; an empty function removes it.
void SetFillEffectsRunner(FillEffectsRunner runner);
// Runs the sheet that is set; false, with nothing done, when there is none.
bool RunFillEffects(FillProps& fill, QWidget* owner);
