#pragma once
// File > Publish > Web Page: the publish runs in the program's publishing windows with the
// program's web sites, its movie built with progress in the status bar (Escape cancels).

class CTrevoltApp;

void OnPublishWebPage(CTrevoltApp& app);
