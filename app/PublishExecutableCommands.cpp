/*
 * Fills three command-table entries, each pairing an action with the same enabling test. An action
 * makes a new build observer on its stack and passes it, with the main frame and the open
 * document, to the application's dialogs, so the observer lives just as long as that call.
 */
#include "app/PublishExecutableCommands.h"

#include "app/ApplicationDialogs.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/WindowBuildObserver.h"
#include "document/TrevoltDoc.h"

void RegisterExecutablePublishCommands(CTrevoltApp& app, CommandTable& table) {
    // The app is captured by reference, here and in the actions, so it has to outlive the table's
    // entries.
    const auto needsSlides = [&app](CommandUi& ui) { ui.enabled = app.GetDocument()->GetSlideCount() > 0; };
    table.Set(
        cmd::kPublishSelfPlaying,
        [&app] {
            WindowBuildObserver observer;
            app.GetApplicationDialogs().PublishSelfPlayingShow(app.GetMainFrame(), *app.GetDocument(),
                                                               app.publishFolder, observer);
        },
        needsSlides);
    table.Set(
        cmd::kPublishScreenSaver,
        [&app] {
            WindowBuildObserver observer;
            app.GetApplicationDialogs().PublishScreenSaver(app.GetMainFrame(), *app.GetDocument(), observer);
        },
        needsSlides);
    table.Set(
        cmd::kPublishAutoPlayCd,
        [&app] {
            WindowBuildObserver observer;
            app.GetApplicationDialogs().PublishAutoPlayCd(app.GetMainFrame(), *app.GetDocument(), observer);
        },
        needsSlides);
}
