#pragma once
// File > Publish > Web Page: proposes the page's file names, shows "Publish Web Page" until
// the user cancels or a publish to the chosen web site (a folder, or an FTP site) gets
// going, and keeps the dialog's settings in the show. The movie is built under the
// observer (progress and Escape in the window's status bar).

#include <functional>

#include "publish/PublishWeb.h"

class BuildObserver;
class CDlgPublishWebPage;
class CTrevoltDoc;
class QWidget;

struct WebPageCommandContext {
    QWidget* owner = nullptr;
    WebsiteList* sites = nullptr;
    bool* dontShowWizard = nullptr;
    BuildObserver* build = nullptr;
    PublishUi* ui = nullptr;
    // Runs the dialog (default: modally); tests answer it.
    std::function<int(CDlgPublishWebPage&)> runDialog;
};

// True when a publish ran (report then tells how it went); false when the user cancelled.
bool RunPublishWebPage(CTrevoltDoc& document, const WebPageCommandContext& context, PublishReport& report);
