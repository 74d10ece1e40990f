/*
 * Publishes a show as a web page, with one dialog object serving every attempt. Each round stores
 * the dialog's settings in the show, looks up the site by name and lets its ftp flag choose
 * between PublishToWeb and PublishLocal. If the site is unknown or the publish returns false, the
 * loop shows the dialog again.
 */
#include "publish/dialogs/PublishWebPageCommand.h"

#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgPublishWebPage.h"
#include "support/MessageBoxes.h"

bool RunPublishWebPage(CTrevoltDoc& document, const WebPageCommandContext& context, PublishReport& report) {
    CDlgPublishWebPage dialog(*context.sites, *context.dontShowWizard, context.owner);
    // Must precede the copy below, so that the dialog opens with the proposed names.
    ProposeWebNames(document);
    dialog.Settings() = document.GetShowProperties().web;
    const std::wstring title = GetDocumentTitle(document);
    for (;;) {
        const int answer = context.runDialog ? context.runDialog(dialog) : dialog.DoModal();
        if (answer != IDOK) return false;
        const WebPublishSettings settings = dialog.Settings();
        // Comparing first keeps an unchanged show from being marked as modified. The settings are
        // stored before the publish, so they stay even if it fails or the user cancels in a later
        // round.
        if (!(settings == document.GetShowProperties().web)) {
            document.GetShowProperties().web = settings;
            document.SetModifiedFlag();
        }
        std::size_t position = 0;
        if (!FindWebsite(*context.sites, settings.webSite, position)) {
            ErrorBoxF(L"The website %s was not in the list of defined websites!", settings.webSite.c_str());
            continue;
        }
        // A copy: the list may change while the dialog comes back.
        const WebsiteDefinition site = (*context.sites)[position];
        // Each attempt starts with an empty report, so nothing from a failed round is carried into
        // the next.
        report = PublishReport{};
        const bool went = site.ftp
                              ? PublishToWeb(site, settings, document, title, *context.build, *context.ui, report)
                              : PublishLocal(settings, document, title, site, *context.build, *context.ui, report);
        if (went) return true;
    }
}
