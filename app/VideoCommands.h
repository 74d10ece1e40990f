#pragma once
// File > Publish > Video and Help > Install Windows Media: their dialogs come from the
// program's editor dialogs; the export shows its progress in the main window's status
// bar, where Escape cancels it.

class CTrevoltApp;

void OnPublishVideo(CTrevoltApp& app);
void OnInstallWindowsMedia(CTrevoltApp& app);
