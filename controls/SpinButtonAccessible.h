#pragma once
// What screen readers learn of the program's up-downs (CSpinButton): a spin box named as
// its owner names it, whose Increase and Decrease actions step it as Up and Down do, with
// the owner's value to read and set when the owner lent one. Installed once, by the first
// up-down made.

void InstallSpinButtonAccessibility();
