#pragma once
// What screen readers learn of the program's owner-drawn buttons: a push button is a
// button (its own check state only draws it pressed), a check box or radio button is one;
// its name is its text, or for a button showing only a picture the tool-tip text of its
// command. Sculpted buttons likewise. Installed once, by the first such button made.

void InstallOwnerDrawButtonAccessibility();
