#pragma once
// Pop-up windows (menus, the colour palette, the shape chooser) on the accessibility bus.
// Qt leaves windows of the pop-up type out of the application's children, so a screen
// reader walking the program's tree never meets a menu or palette that is open. Here the
// application's node lists every shown pop-up after its other windows, as other toolkits
// list theirs, and tells the bus when one comes and goes.

// For the application that exists: its node, if Qt made one already, is made again.
// Programs get it from MakeApplicationOrExit; a second call changes nothing.
void InstallPopupAccessibility();
