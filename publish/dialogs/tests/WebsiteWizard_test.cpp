/*
 * Walks the website wizard page by page, as a user would, and checks the path taken, the messages
 * shown and the resulting website list. A walk is a list of steps, each giving the expected page
 * id and what to do there before Next is pressed. The wizard works on a definition of its own and
 * changes the caller's list on Finish, so the list is checked after that. The last test runs the
 * wizard's connection test against FTP and HTTP servers on the local machine.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <random>

#include "controls/tests/BoxRecorder.h"
#include "controls/ControlId.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/WebsiteWizard.h"
#include "publish/dialogs/WebsiteWizardPages.h"
#include "support/AppPaths.h"
#include "support/net/tests/FtpServer.h"

namespace fs = std::filesystem;

namespace {

using Boxes = BoxRecorder;

// The wizard's active page's control.
template <class T>
T* Active(CWizard& wizard, int id) {
    // The lookup starts from the active page, so the wizard must already have been brought there.
    // The failure text gives both the control id and the page id, to tell a wrong id from a wrong
    // page.
    T* item = qobject_cast<T*>(GetDlgItem(wizard.GetActivePage(), id));
    EXPECT_NE(item, nullptr) << id << " on " << wizard.GetActivePage()->TemplateId();
    return item;
}

void Type(CWizard& wizard, int id, const std::wstring& text) {
    // setText replaces the whole content, including a proposal the page filled in, so an empty
    // text clears the field.
    Active<QLineEdit>(wizard, id)->setText(QString::fromStdWString(text));
}

int Page(CWizard& wizard) { return wizard.GetActivePage()->TemplateId(); }

// Walks through a new definition, typing `typed` on the pages that ask; the pages seen.
struct Step {
    // The page that must be active before the step acts. An empty `act` accepts the page as it
    // stands and just presses Next.
    int page;
    std::function<void(CWizard&)> act;
};

// The result has one entry more than there are steps, the last being the page reached: steps on
// 479, 471, 478 and 477 give those four and then 480. A page that refuses Next appears twice in a
// row.
std::vector<int> Walk(CWebsiteWizard& wizard, const std::vector<Step>& steps) {
    wizard.show();
    std::vector<int> seen{Page(wizard)};
    for (const Step& step : steps) {
        // Has to be EXPECT, as ASSERT works only in functions that return void. A wrong page is
        // reported and the walk goes on.
        EXPECT_EQ(Page(wizard), step.page);
        if (step.act) step.act(wizard);
        wizard.Next();
        seen.push_back(Page(wizard));
    }
    return seen;
}

auto Click(int id) {
    // The control is looked up when the step runs, not when the list of steps is built, since its
    // page is not active until then.
    return [id](CWizard& w) { Active<QAbstractButton>(w, id)->click(); };
}
auto Text(int id, std::wstring text) {
    // Id and text are captured by value because the step outlives this call.
    return [id, text](CWizard& w) { Type(w, id, text); };
}

}  // namespace

TEST(WebsiteWizard, NewFolderAndNewInternetSiteTakeTheirOwnPaths) {
    // Both wizards below share this list, so the second definition must be added after the first
    // without disturbing it.
    WebsiteList list;
    bool dontShow = false;
    {
        CWebsiteWizard wizard(list, dontShow, false);
        const std::vector<int> seen =
            Walk(wizard, {{479, {}},
                          {471, Click(CDlgWebsiteWiz1::kFolderId)},
                          {478, Text(CDlgWebsiteWiz10::kFolderId, L"/srv/shows")},
                          {477, Text(CDlgWebsiteWiz6::kNameId, L"Shows")}});
        EXPECT_EQ(seen, (std::vector<int>{479, 471, 478, 477, 480}));
        EXPECT_EQ(Active<QLabel>(wizard, CDlgWebsiteWizComplete::kSummaryId)->text(),
                  QStringLiteral("Created the new website definition Shows"));
        // Back follows the pages visited.
        wizard.Back();
        EXPECT_EQ(Page(wizard), 477);
        wizard.Back();
        EXPECT_EQ(Page(wizard), 478);
        // Going back twice led from 480 to 478, so two Nexts return to the last page with the
        // values typed earlier.
        wizard.Next();
        wizard.Next();
        wizard.Finish();
        EXPECT_EQ(wizard.result(), ID_WIZFINISH);
    }
    {
        CWebsiteWizard wizard(list, dontShow, false);
        // Page 474 is left as it is, and 475, which asks for another FTP host, is passed over.
        // Page 481 comes after the name on this path but not on the folder path above.
        const std::vector<int> seen =
            Walk(wizard, {{479, {}},
                          {471, Click(CDlgWebsiteWiz1::kInternetId)},
                          {472, Text(CDlgWebsiteWiz2::kWebHostId, L"www.example.org/shows")},
                          {474, {}},
                          {476, Text(CDlgWebsiteWiz5::kUserId, L"author")},
                          {477, {}},
                          {481, {}}});
        EXPECT_EQ(seen, (std::vector<int>{479, 471, 472, 474, 476, 477, 481, 480}));
        wizard.Finish();
    }
    // Stops the test if an entry is missing, since the lines below index both.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, L"Shows");
    EXPECT_EQ(list[0].publishFolder, L"/srv/shows");
    EXPECT_FALSE(list[0].ftp);
    // The name and the FTP host came from the WWW address.
    EXPECT_EQ(list[1].name, L"www.example.org/shows");
    EXPECT_TRUE(list[1].ftp);
    EXPECT_EQ(list[1].login.host, L"www.example.org/shows");
    EXPECT_EQ(list[1].login.user, L"author");
}

TEST(WebsiteWizard, PagesStayOnBadInput) {
    // One bad or borderline input: the steps to its page, what is typed, the answer given to a
    // message box, the page expected after Next, and how the first message must begin.
    struct Case {
        const char* what;
        std::vector<Step> to;  // from the welcome page to the page tested
        std::function<void(CWizard&)> type;
        int answer;
        int after;
        const wchar_t* message;
    };
    // Each path stops on the page to be tested, because a walk presses Next after its last step:
    // `toWww` ends on 472, `toFtp` on 475 and `toName` on 477.
    const std::vector<Step> toWww = {{479, {}}, {471, Click(CDlgWebsiteWiz1::kInternetId)}};
    const std::vector<Step> toFtp = {{479, {}},
                                     {471, Click(CDlgWebsiteWiz1::kInternetId)},
                                     {472, Text(CDlgWebsiteWiz2::kWebHostId, L"www.a.org")},
                                     {474, Click(CDlgWebsiteWiz3::kOtherId)}};
    const std::vector<Step> toName = {{479, {}}, {471, Click(CDlgWebsiteWiz1::kFolderId)}, {478, {}}};
    const std::vector<Case> cases = {
        {"scheme declined", toWww, Text(CDlgWebsiteWiz2::kWebHostId, L"http://www.a.org/x"), IDNO, 472,
         L"The address http://www.a.org/x is not formatted correctly.\n\nChange the address to www.a.org/x?"},
        {"scheme taken", toWww, Text(CDlgWebsiteWiz2::kWebHostId, L"http://www.a.org/x"), IDYES, 474, nullptr},
        {"bad FTP host", toFtp, Text(CDlgWebsiteWiz4::kFtpHostId, L"_ftp.a.org"), IDNO, 475,
         L"The address _ftp.a.org is not formatted correctly."},
        {"other FTP host", toFtp, Text(CDlgWebsiteWiz4::kFtpHostId, L"ftp.a.org"), IDNO, 476, nullptr},
        {"empty name", toName, Text(CDlgWebsiteWiz6::kNameId, L""), IDNO, 477,
         L"You must give this website a name!"},
        {"name in use, No", toName, Text(CDlgWebsiteWiz6::kNameId, L"Old"), IDNO, 477,
         L"The website name Old is already in use."},
        {"name in use, Yes", toName, Text(CDlgWebsiteWiz6::kNameId, L"Old"), IDYES, 480, nullptr},
    };
    for (const Case& c : cases) {
        // The single entry "Old" is what the two "name in use" cases collide with.
        WebsiteList list(1);
        list[0].name = L"Old";
        bool dontShow = false;
        CWebsiteWizard wizard(list, dontShow, false);
        Walk(wizard, c.to);
        c.type(wizard);
        // Created after the walk, so the first recorded text belongs to the Next being tested and
        // not to a page on the way.
        Boxes boxes(c.answer);
        wizard.Next();
        EXPECT_EQ(Page(wizard), c.after) << c.what;
        // A null message leaves the boxes unchecked. It does not claim that none came up.
        if (c.message) {
            ASSERT_FALSE(boxes.texts.empty()) << c.what;
            // Only the beginning is compared, so the message may go on, for instance with a
            // question.
            EXPECT_TRUE(boxes.texts[0].starts_with(c.message)) << c.what;
        }
    }
}

TEST(WebsiteWizard, EditingNamesTheDefinitionAndRenamingReplacesTheOtherOne) {
    WebsiteList list(2);
    list[0].name = L"Mine";
    list[0].publishFolder = L"/old";
    list[1].name = L"Other";
    bool dontShow = false;
    CWebsiteWizard wizard(list, dontShow, true);
    // Set before the wizard is shown, because the welcome text already names the definition being
    // edited.
    wizard.Working() = list[0];
    wizard.show();
    EXPECT_EQ(Active<QLabel>(wizard, CDlgWebsiteWiz0::kTextId)->text(),
              QStringLiteral("This wizard will guide you through the process of editing the website definition "
                             "named Mine."));
    Walk(wizard, {{479, {}}, {471, {}}, {478, Text(CDlgWebsiteWiz10::kFolderId, L"/new")}});
    {
        // The name "Mine" is in the list, but it belongs to the definition being edited, so
        // keeping it must not count as a clash. A question would be recorded here and answered No.
        Boxes none(IDNO);
        wizard.Next();  // the name kept: no question
        EXPECT_TRUE(none.texts.empty());
        EXPECT_EQ(Page(wizard), 480);
        // Composed on the first visit only.
        EXPECT_EQ(Active<QLabel>(wizard, CDlgWebsiteWizComplete::kSummaryId)->text(),
                  QStringLiteral("Changed the definition of website Mine"));
    }
    wizard.Back();
    Type(wizard, CDlgWebsiteWiz6::kNameId, L"Other");
    // "Other" belongs to a different entry, so this Next must ask once, and Yes allows that entry
    // to be replaced.
    Boxes yes(IDYES);
    wizard.Next();
    ASSERT_EQ(yes.texts.size(), 1u);
    wizard.Finish();
    // Two entries become one: the edited definition takes the name "Other" and the earlier holder
    // of that name is gone. The folder "/new" shows which of the two survived.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, L"Other");
    EXPECT_EQ(list[0].publishFolder, L"/new");

    // Renamed before the summary is first shown, it says so.
    CWebsiteWizard renaming(list, dontShow, true);
    // The list now holds just "Other", so the summary below gives that as the old name and "Third"
    // as the new one.
    renaming.Working() = list[0];
    Walk(renaming, {{479, {}}, {471, {}}, {478, {}}, {477, Text(CDlgWebsiteWiz6::kNameId, L"Third")}});
    EXPECT_EQ(Active<QLabel>(renaming, CDlgWebsiteWizComplete::kSummaryId)->text(),
              QStringLiteral("Changed the definition of website Other\nRenamed the definition to Third"));
}

TEST(WebsiteWizard, DontShowChoiceChangesOnSkipAndFinishNotOnCancel) {
    for (const char* end : {"cancel", "skip", "finish"}) {
        WebsiteList list;
        bool dontShow = false;
        CWebsiteWizard wizard(list, dontShow, false);
        wizard.show();
        // The choice is made on the first page in all three rounds, so the rounds differ only in
        // how the wizard is left.
        Active<QAbstractButton>(wizard, CDlgWebsiteWiz0::kDontShowId)->click();
        const std::string how = end;
        if (how == "cancel") {
            wizard.reject();
        } else if (how == "skip") {
            Active<QAbstractButton>(wizard, CDlgWebsiteWiz0::kSkipId)->click();
            EXPECT_EQ(wizard.result(), CWebsiteWizard::kSkipResult);
        } else {
            // The walk starts on the welcome page again and does nothing there, so the choice
            // clicked above stays as it was.
            Walk(wizard, {{479, {}},
                          {471, Click(CDlgWebsiteWiz1::kFolderId)},
                          {478, {}},
                          {477, Text(CDlgWebsiteWiz6::kNameId, L"N")}});
            wizard.Finish();
        }
        // Skip stores the choice without adding a website, Finish does both, and cancel does
        // neither.
        EXPECT_EQ(dontShow, how != "cancel") << end;
        EXPECT_EQ(list.size(), how == "finish" ? 1u : 0u) << end;
    }
}

TEST(WebsiteWizard, TestPageRunsTheRoundTripAgainstTheServers) {
    // A random number in the name keeps runs apart, so the emptiness checks at the end see just
    // this run's files.
    const fs::path dir = fs::temp_directory_path() / ("wizard-site-" + std::to_string(std::random_device()()));
    fs::create_directories(dir / "root");
    fs::create_directories(dir / "temp");
    // `TempFolder` is shared by the whole program. It is pointed at an empty folder for the test
    // and put back at the end.
    const std::wstring savedTemp = TempFolder;
    TempFolder = (dir / "temp").wstring();
    {
        // Both servers use the same root, so what is uploaded by FTP can be fetched by HTTP. The
        // inner block ends their lifetime before the folder is removed.
        PeerProcess ftp({PythonPath(), FTP_SERVER_SCRIPT, (dir / "root").string(), "author", "pw"});
        // Port 0 lets the system pick a free port. With -u Python does not buffer its output, so
        // the line naming that port is not held back.
        PeerProcess http({PythonPath(), "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                          (dir / "root").string()});
        WebsiteList list;
        bool dontShow = false;
        CWebsiteWizard wizard(list, dontShow, false);
        const std::wstring www = L"127.0.0.1:" + std::to_wstring(http.Port());
        Walk(wizard, {{479, {}},
                      {471, Click(CDlgWebsiteWiz1::kInternetId)},
                      {472, Text(CDlgWebsiteWiz2::kWebHostId, www)},
                      {474, Click(CDlgWebsiteWiz3::kOtherId)},
                      {475, Text(CDlgWebsiteWiz4::kFtpHostId, L"127.0.0.1:" + std::to_wstring(ftp.Port()))},
                      {476,
                       [](CWizard& w) {
                           // The user and password must match those the FTP server was started
                           // with above.
                           Type(w, CDlgWebsiteWiz5::kUserId, L"author");
                           Type(w, CDlgWebsiteWiz5::kPasswordId, L"pw");
                       }},
                      {477, Text(CDlgWebsiteWiz6::kNameId, L"Here")}});
        ASSERT_EQ(Page(wizard), 481);
        // The output is read straight after the click without running an event loop here, so the
        // whole connection test has to finish inside the click.
        Active<QAbstractButton>(wizard, CDlgWebsiteWiz7::kTestId)->click();
        // Only the end is compared. The full output is printed on failure, to show which step went
        // wrong.
        EXPECT_TRUE(Active<QPlainTextEdit>(wizard, CDlgWebsiteWiz7::kOutputId)
                        ->toPlainText()
                        .endsWith(QStringLiteral("OK\nTest Complete - No Errors")))
            << Active<QPlainTextEdit>(wizard, CDlgWebsiteWiz7::kOutputId)->toPlainText().toStdString();
        EXPECT_EQ(Active<QLabel>(wizard, CDlgWebsiteWiz7::kResultId)->text(),
                  QStringLiteral("The test was successful.\n\nPress Next to continue."));
        wizard.Next();
        wizard.Finish();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].wwwAddress, www);
        // The round trip must clean up after itself on both sides: no file left on the server and
        // none in the temporary folder.
        EXPECT_TRUE(fs::is_empty(dir / "root"));
        EXPECT_TRUE(fs::is_empty(dir / "temp"));
    }
    TempFolder = savedTemp;
    fs::remove_all(dir);
}
