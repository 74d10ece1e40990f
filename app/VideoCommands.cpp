/*
 * Runs the two dialogs with the main frame as an argument; the video export also needs an open
 * document and does nothing without one.
 */
#include "app/VideoCommands.h"

#include <QApplication>

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/WindowBuildObserver.h"

void OnPublishVideo(CTrevoltApp& app) {
    CTrevoltDoc* document = app.GetDocument();
    if (!document) return;
    WindowBuildObserver observer;
    // The beep sounds only when the dialog returns true, and the observer lives until after it.
    if (app.GetApplicationDialogs().RunPublishVideo(app.GetMainFrame(), *document, app.videoFolder,
                                                     app.GetWMProfilesFolder(), observer))
        QApplication::beep();
}

void OnInstallWindowsMedia(CTrevoltApp& app) {
    app.GetApplicationDialogs().RunInstallWindowsMedia(app.GetMainFrame());
}
