/*
 * Builds the addresses of the web pages from the site setting and hands them to the desktop's
 * browser. The address functions read the setting on each call, so a changed value counts from the
 * next call on.
 */
#include "app/WebPages.h"

#include <QDesktopServices>
#include <QUrl>

#include "controls/MakerSite.h"
#include "controls/Profile.h"
#include "support/StringConvert.h"

std::string MakerSite() {
    std::string site = WideToUtf8(GetProfileString(L"Settings", L"MakerSite", Utf8ToWide(kDefaultMakerSite)));
    // The default passed above covers a missing setting, this line one that is stored empty. It
    // also has to come before back(), which must not be called on an empty string.
    if (site.empty()) site = kDefaultMakerSite;
    if (site.back() != '/') site += '/';
    return site;
}

std::string WebCommandAddress(int command, int setup) {
    return MakerSite() + "command?cmd=" + std::to_string(command) + "&setup=" + std::to_string(setup);
}

std::string ContextHelpAddress(int dialog, int control) {
    return MakerSite() + "help?dlg=" + std::to_string(dialog) + "&ctrl=" + std::to_string(control);
}

std::string UpdatePageAddress() {
    const std::string page = WideToUtf8(GetProfileString(L"Settings", L"UpdatePage", L""));
    return page.empty() ? MakerSite() + "update" : page;
}

bool OpenWebPage(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address without a scheme fails here too, since its scheme is empty.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
    return QDesktopServices::openUrl(url);
}

void OpenWebCommand(int command, int setup) {
    OpenWebPage(WebCommandAddress(command, setup));
}
