/*
 * Hands the open document, the app's web sites and its wizard setting to the publishing dialog,
 * with a build observer living for the call; without a document it does nothing.
 */
#include "app/PublishWebCommand.h"

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/WindowBuildObserver.h"

void OnPublishWebPage(CTrevoltApp& app) {
    CTrevoltDoc* document = app.GetDocument();
    if (!document) return;
    WindowBuildObserver build;
    app.GetApplicationDialogs().PublishWebPage(app.GetMainFrame(), *document, app.webSites, app.skipWebsiteWizard,
                                               build);
}
