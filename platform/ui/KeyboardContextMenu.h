#pragma once
// Shift+F10 opens the focused control's context menu, as the Menu key does: the control gets
// a context-menu event of the keyboard's reason at its cursor rectangle's centre (Qt's own
// point for the Menu key), and places the menu at its current item itself. Qt on X gives the
// Menu key alone; screen-reader users and keyboards without that key rely on Shift+F10.
// Pop-ups (open menus, the palette) keep the key.

// For the application that exists; the editor installs it (the players leave every key to
// the movie, which has no context menu). A second call changes nothing.
void InstallKeyboardContextMenu();
