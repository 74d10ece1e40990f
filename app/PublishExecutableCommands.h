#pragma once
// File > Publish > Self Playing Show, Screen Saver and Auto-Playing CD: enabled while the
// show holds a slide; each runs its dialogs through ApplicationDialogs with the build's
// progress in the main window's status bar, where Escape stops it.

class CTrevoltApp;
class CommandTable;

void RegisterExecutablePublishCommands(CTrevoltApp& app, CommandTable& table);
