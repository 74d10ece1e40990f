/*
 * Puts each address through both the check and the opening, with a recorder in place of the
 * desktop, so the two must agree and a refused address must not arrive there.
 */
#include <gtest/gtest.h>

#include "dialogs/links/LinkAddress.h"
#include "dialogs/links/tests/DesktopRecorder.h"

namespace {

struct AddressCase {
    const wchar_t* address;
    bool opened;
};

const AddressCase kAddresses[] = {
    {L"http://x", true},
    {L"https://example.com/a?b=1", true},
    {L"mailto:a@b", true},
    {L"file:///etc/passwd", false},
    {L"ftp://files.example", false},
    {L"javascript:alert(1)", false},
    {L"www.example.com", false},
    {L"http://", false},
    {L"", false},
};

}  // namespace

TEST(LinkAddress, OnlyWebAndMailAddressesReachTheDesktop) {
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.address)));
        // Made anew for each address, so the count below is 0 or 1.
        DesktopRecorder desktop;
        EXPECT_EQ(IsTestableLinkAddress(c.address), c.opened);
        EXPECT_EQ(OpenLinkAddress(c.address), c.opened);
        EXPECT_EQ(desktop.opened.size(), c.opened ? 1 : 0);
    }
}
