/*
 * Checks when an update check is due, how its reply is read, and which addresses the web commands
 * and help use. Replies come from a Python server started on this machine, so no outside site is
 * needed. The address test writes profile strings that the address functions read, and resets them
 * at the end.
 */
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

#include "app/WebPages.h"
#include "controls/MakerSite.h"
#include "controls/Profile.h"
#include "support/net/tests/FtpServer.h"

namespace {
// In seconds, like the times given to IsUpdateCheckDue.
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kLast = 1'700'000'000;
}  // namespace

TEST(UpdateCheck, DueByKindAndWholeDays) {
    struct Case {
        DWORD kind;
        std::int64_t since;
        bool due;
    };
    // Kind 1 is due after one whole day, kind 2 after 15: at 1295999 seconds it is not, at 1296000
    // it is. Kinds 0 and 3 are never due here, nor is a last check that lies in the future.
    const Case cases[] = {
        {0, 0, false},          {0, 400 * kDay, false},   {1, kDay - 1, false},     {1, kDay, true},
        {1, 30 * kDay, true},   {2, 14 * kDay, false},    {2, 15 * kDay - 1, false}, {2, 15 * kDay, true},
        {1, -2 * kDay, false},  {3, 100 * kDay, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdateCheckDue(c.kind, kLast, kLast + c.since), c.due) << c.kind << " " << c.since;
}

TEST(UpdateCheck, RepliesAgainstALocalServer) {
    PeerProcess server({PythonPath(), "-u", TEST_SOURCE_DIR "/tests/update_server.py"});
    const std::string site = "http://127.0.0.1:" + std::to_string(server.Port());

    // The server sends the request back, so the reply's text shows what was asked.
    const UpdateReply echo = AskForUpdate(site + "/echo", 1234);
    ASSERT_TRUE(echo.answered);
    EXPECT_EQ(echo.status, 200);
    EXPECT_EQ(echo.text, "Build=1234&Product=5");

    const UpdateReply yes = AskForUpdate(site + "/yes", 1);
    EXPECT_EQ(yes.status, 200);
    EXPECT_TRUE(ReplyOffersUpdate(yes.text));
    // Status 200 alone offers nothing; the text decides.
    const UpdateReply half = AskForUpdate(site + "/half", 1);
    EXPECT_EQ(half.status, 200);
    EXPECT_FALSE(ReplyOffersUpdate(half.text));
    EXPECT_FALSE(ReplyOffersUpdate("|+++ then +++"));
    EXPECT_EQ(AskForUpdate(site + "/gone", 1).status, 404);

    // With no server listening, answered is false, but the text still says something.
    const UpdateReply closed = AskForUpdate("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 1);
    EXPECT_FALSE(closed.answered);
    EXPECT_FALSE(closed.text.empty());
}

TEST(WebPages, AddressesStartWithTheMakersSiteAndOnlyWebPagesOpen) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    WriteProfileString(L"Settings", L"MakerSite", L"");
    EXPECT_EQ(MakerSite(), std::string(kDefaultMakerSite));
    WriteProfileString(L"Settings", L"MakerSite", L"http://site.invalid");
    EXPECT_EQ(WebCommandAddress(3, 12), "http://site.invalid/command?cmd=3&setup=12");
    EXPECT_EQ(ContextHelpAddress(338, 1052), "http://site.invalid/help?dlg=338&ctrl=1052");
    // The update page: the site's unless a page of its own is set.
    WriteProfileString(L"Settings", L"UpdatePage", L"");
    EXPECT_EQ(UpdatePageAddress(), "http://site.invalid/update");
    WriteProfileString(L"Settings", L"UpdatePage", L"https://updates.invalid/check");
    EXPECT_EQ(UpdatePageAddress(), "https://updates.invalid/check");
    WriteProfileString(L"Settings", L"UpdatePage", L"");
    WriteProfileString(L"Settings", L"MakerSite", L"");
    // Refused by scheme: local files, bare paths, scripts and even FTP.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://x.invalid/"})
        EXPECT_FALSE(OpenWebPage(refused)) << refused;
}
