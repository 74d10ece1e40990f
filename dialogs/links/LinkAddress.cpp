/*
 * Turns an address into a URL that is valid only if it may go to the desktop, so the check and the
 * opening share one rule.
 */
#include "dialogs/links/LinkAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

QUrl TestableUrl(const std::wstring& address) {
    QUrl url(QString::fromStdWString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mail = scheme == QLatin1String("mailto");
    if (!url.isValid() || !(web ? !url.host().isEmpty() : mail)) return {};
    return url;
}

}  // namespace

bool IsTestableLinkAddress(const std::wstring& address) {
    return TestableUrl(address).isValid();
}

bool OpenLinkAddress(const std::wstring& address) {
    const QUrl url = TestableUrl(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}
