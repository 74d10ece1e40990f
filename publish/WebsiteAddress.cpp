/*
 * Brings a typed host address into its plain form, changing the caller's text only when the user
 * agrees.
 */
#include "publish/WebsiteTools.h"
#include "support/net/URL.h"

bool CheckWebsiteAddress(std::wstring& address, PublishUi& ui) {
    URL url(address);
    // With scheme and query emptied, the rebuilt text differs from an address typed with either,
    // and that difference prompts the question below.
    url.scheme.clear();
    url.query.clear();
    if (!IsValidHostName(url.host)) {
        ui.ShowErrorText(
            L"The address " + address +
            L" is not formatted correctly.The host address may contain only the characters 'a-z', "
            L"'0-9', '.' and '_'\nand may not begin or end with '_'.\n\nPlease correct the address and "
            L"try again.");
        return false;
    }
    const std::wstring rebuilt = url.ToString();
    if (rebuilt == address) return true;
    if (!ui.AskYesNo(L"The address " + address + L" is not formatted correctly.\n\nChange the address to " +
                     rebuilt + L"?"))
        return false;
    address = rebuilt;
    return true;
}
