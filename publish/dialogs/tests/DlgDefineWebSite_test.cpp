/*
 * Tests the dialog that defines a web site and the window that tries one out. The first group
 * works on a list in memory: it sets controls, calls accept() and compares the list, the message
 * boxes and the focus with what is expected. The second group runs against real FTP and HTTP
 * servers on this machine. Both servers use the same root folder, so a file sent by FTP can be
 * fetched back by HTTP.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <random>

#include "controls/tests/BoxRecorder.h"
#include "controls/ControlId.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgDefineWebSite.h"
#include "publish/dialogs/DlgTestWebsite.h"
#include "support/AppPaths.h"
#include "support/net/tests/FtpServer.h"

namespace fs = std::filesystem;

namespace {

using D = CDlgDefineWebSite;

// An ASSERT macro cannot be used in a function that returns a value, so a wrong id is reported
// here by number and the caller still gets the null pointer.
template <class T>
T* Item(QWidget& dialog, int id) {
    T* item = qobject_cast<T*>(GetDlgItem(&dialog, id));
    EXPECT_NE(item, nullptr) << id;
    return item;
}

// Answers every box with `answer` and keeps the texts.
using Boxes = BoxRecorder;

// The folder is derived from the name, L"A" giving L"/srv/A", so a test can tell whose data an
// entry holds after a rename.
WebsiteDefinition Folder(const std::wstring& name) {
    WebsiteDefinition d;
    d.name = name;
    d.publishFolder = L"/srv/" + name;
    return d;
}

// Name, web address and FTP host are all the same text, which is what the dialog produces while
// both of its "same as" boxes are ticked.
WebsiteDefinition Remote(const std::wstring& host) {
    WebsiteDefinition d;
    d.name = host;
    d.ftp = true;
    d.wwwAddress = host;
    d.login.host = host;
    return d;
}

}  // namespace

TEST(DlgDefineWebSite, NewDefinitionFollowsTheWebHostAndEnablesByPlace) {
    WebsiteList list;
    D dialog(list, false);
    dialog.EnsureInitialized();
    // Empty texts are equal: both boxes start ticked.
    EXPECT_TRUE(Item<QAbstractButton>(dialog, D::kUseWebHostId)->isChecked());
    EXPECT_TRUE(Item<QAbstractButton>(dialog, D::kSameAsWebHostId)->isChecked());
    // Goes to remote and then back to local, so both directions of the enabling are checked.
    for (const bool remote : {true, false}) {
        Item<QAbstractButton>(dialog, remote ? D::kRemoteId : D::kLocalId)->click();
        for (int id : {D::kWebHostId, D::kFtpHostId, D::kUserId, D::kPasswordId, D::kUseWebHostId,
                       D::kSameAsWebHostId, D::kTestId})
            EXPECT_EQ(Item<QWidget>(dialog, id)->isEnabled(), remote) << id;
        for (int id : {D::kFolderId, D::kBrowseId}) EXPECT_EQ(Item<QWidget>(dialog, id)->isEnabled(), !remote) << id;
        EXPECT_EQ(Item<QLineEdit>(dialog, D::kNameId)->isReadOnly(), remote);
    }
    // The loop ended on local, which disables the web host edit; it must be enabled again before
    // keys can reach it.
    Item<QAbstractButton>(dialog, D::kRemoteId)->click();
    // Real key events are used, so the name and FTP host have to follow the typing as they would
    // for a user.
    QTest::keyClicks(Item<QLineEdit>(dialog, D::kWebHostId), QStringLiteral("www.example.org"));
    EXPECT_EQ(Item<QLineEdit>(dialog, D::kNameId)->text(), QStringLiteral("www.example.org"));
    EXPECT_EQ(Item<QLineEdit>(dialog, D::kFtpHostId)->text(), QStringLiteral("www.example.org"));

    // Ticking "Same as Web Host" again copies the web host at once.
    Item<QAbstractButton>(dialog, D::kSameAsWebHostId)->click();
    // The click above unticked the box, so the FTP host can now differ from the web host until the
    // next click ticks it again.
    Item<QLineEdit>(dialog, D::kFtpHostId)->setText(QStringLiteral("ftp.example.org"));
    Item<QAbstractButton>(dialog, D::kSameAsWebHostId)->click();
    EXPECT_EQ(Item<QLineEdit>(dialog, D::kFtpHostId)->text(), QStringLiteral("www.example.org"));
    EXPECT_TRUE(Item<QLineEdit>(dialog, D::kFtpHostId)->isReadOnly());

    // Nothing should be asked here. The recorder is in place so that an unexpected box would be
    // answered and noted instead of holding up the test.
    Boxes boxes(IDNO);
    dialog.accept();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(dialog.result(), IDOK);
    ASSERT_EQ(list.size(), 1u);
    // Compares the whole definition, so a field the dialog filled in by mistake would show as
    // well.
    EXPECT_EQ(list[0], Remote(L"www.example.org"));
}

// Each row opens a definition over the same three-entry list, makes one edit and presses OK. It
// then checks whether the dialog closed, which box came first, which names the list holds and,
// where a row gives one, which edit has the focus.
TEST(DlgDefineWebSite, OkRefusesBadAddressesAndNamesAndAsksBeforeOverwriting) {
    struct Case {
        const char* what;
        bool editing;
        WebsiteDefinition opened;
        std::function<void(D&)> type;
        int answer;
        bool closes;
        const wchar_t* message;  // the first box shown, null for none
        std::vector<std::wstring> namesAfter;
        int focus;  // the edit focused after a refusal
    };
    const WebsiteList start = {Folder(L"A"), Folder(L"B"), Remote(L"www.c.org")};
    // Builds the edit step of a row; the returned function runs later, on that row's dialog.
    auto setText = [](int id, const char* text) {
        return [id, text](D& d) { Item<QLineEdit>(d, id)->setText(QString::fromUtf8(text)); };
    };
    const std::vector<Case> cases = {
        {"local with empty folder is fine", false, Folder(L"D"), setText(D::kFolderId, ""), IDNO, true, nullptr,
         {L"A", L"B", L"www.c.org", L"D"}, 0},
        {"empty name", false, Folder(L""), setText(D::kFolderId, "/x"), IDNO, false,
         L"You must give this website definition a name!", {L"A", L"B", L"www.c.org"}, D::kNameId},
        {"underscore at the host's start", false, Remote(L"_bad.org"), [](D&) {}, IDNO, false,
         L"The address _bad.org is not formatted correctly.", {L"A", L"B", L"www.c.org"}, D::kWebHostId},
        {"scheme offered away, declined", false, Remote(L"http://www.d.org"), [](D&) {}, IDNO, false,
         L"The address http://www.d.org is not formatted correctly.\n\nChange the address to www.d.org?",
         {L"A", L"B", L"www.c.org"}, D::kWebHostId},
        {"new name in use, No", false, Folder(L"B"), [](D&) {}, IDNO, false,
         L"The website name B is already in use.\nDo you want to overwrite the definition of website B?",
         {L"A", L"B", L"www.c.org"}, 0},
        {"rename onto another, Yes", true, Folder(L"A"), setText(D::kNameId, "B"), IDYES, true,
         L"The website name B is already in use.\nDo you want to overwrite the definition of website B?",
         {L"B", L"www.c.org"}, 0},
        {"edit keeping the name asks nothing", true, Folder(L"B"), setText(D::kFolderId, "/new"), IDYES, true,
         nullptr, {L"A", L"B", L"www.c.org"}, 0},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, since accept() changes the list.
        WebsiteList list = start;
        D dialog(list, c.editing);
        dialog.Working() = c.opened;
        // Shown, not just initialised, because the test reads from the visibility whether accept()
        // closed the dialog.
        dialog.show();
        c.type(dialog);
        // Created after the edit, so it records only the boxes that accept() brings up.
        Boxes boxes(c.answer);
        dialog.accept();
        EXPECT_EQ(dialog.isVisible(), !c.closes) << c.what;
        if (c.message) {
            // Must stop the test when no box came, since the next line reads the first text.
            ASSERT_FALSE(boxes.texts.empty()) << c.what;
            EXPECT_TRUE(boxes.texts[0].starts_with(c.message)) << c.what;
        } else {
            EXPECT_TRUE(boxes.texts.empty()) << c.what;
        }
        std::vector<std::wstring> names;
        for (const WebsiteDefinition& d : list) names.push_back(d.name);
        EXPECT_EQ(names, c.namesAfter) << c.what;
        if (c.focus) {
            EXPECT_EQ(dialog.focusWidget(), GetDlgItem(&dialog, c.focus)) << c.what;
        }
        dialog.hide();
    }
    // The renamed definition keeps its own data under the name it took.
    WebsiteList list = start;
    D dialog(list, true);
    dialog.Working() = list[0];
    dialog.EnsureInitialized();
    Item<QLineEdit>(dialog, D::kNameId)->setText(QStringLiteral("B"));
    Boxes yes(IDYES);
    dialog.accept();
    ASSERT_EQ(list.size(), 2u);
    // The old B had L"/srv/B", so this folder shows that the surviving entry is the renamed A.
    EXPECT_EQ(list[0].publishFolder, L"/srv/A");
}

// The typed name must reach neither the working definition nor the list: the button ends the
// dialog with its own result code and leaves the edits unread.
TEST(DlgDefineWebSite, WizardEndsTheDialogWithoutReadingIt) {
    WebsiteList list;
    D dialog(list, false);
    dialog.EnsureInitialized();
    Item<QLineEdit>(dialog, D::kNameId)->setText(QStringLiteral("typed"));
    Item<QAbstractButton>(dialog, D::kWizardId)->click();
    EXPECT_EQ(dialog.result(), D::kWizardResult);
    EXPECT_EQ(dialog.Working().name, L"");
    EXPECT_TRUE(list.empty());
}

// Gives each test a folder of its own with a server root and a temp folder, two running servers
// and a definition that points at them. Tests may alter site_ before they open the window.
class TestWebsiteWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("test-website-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "root");
        fs::create_directories(dir_ / "temp");
        // TempFolder is a global, so the old value is kept for TearDown. The redirect lets a test
        // check that no temporary file is left.
        savedTemp_ = TempFolder;
        TempFolder = (dir_ / "temp").wstring();
        ftp_ = std::make_unique<PeerProcess>(
            std::vector<std::string>{PythonPath(), FTP_SERVER_SCRIPT, (dir_ / "root").string(), "author", "pw"});
        // Port 0 lets the system pick a free port, and -u turns off Python's output buffering so
        // that the server's start message, which names the port, comes out at once.
        http_ = std::make_unique<PeerProcess>(std::vector<std::string>{
            PythonPath(), "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
            (dir_ / "root").string()});
        site_.name = L"Local test";
        site_.ftp = true;
        site_.login = {L"127.0.0.1:" + std::to_wstring(ftp_->Port()), L"author", L"pw"};
        site_.wwwAddress = L"127.0.0.1:" + std::to_wstring(http_->Port());
    }
    void TearDown() override {
        TempFolder = savedTemp_;
        // The servers are stopped before the folder they serve is removed.
        ftp_.reset();
        http_.reset();
        fs::remove_all(dir_);
    }
    // Runs the window until its test has finished; its output.
    std::wstring Run(CDlgTestWebsite& dialog) {
        dialog.show();
        // The window works while events are processed, so the loop keeps them running; after 60
        // seconds a test that hangs becomes a failure.
        QDeadlineTimer deadline(60000);
        while (!dialog.Finished() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(dialog.Finished());
        return Item<QPlainTextEdit>(dialog, CDlgTestWebsite::kOutputId)->toPlainText().toStdWString();
    }

    fs::path dir_;
    std::wstring savedTemp_;
    std::unique_ptr<PeerProcess> ftp_, http_;
    WebsiteDefinition site_;
};

TEST_F(TestWebsiteWindow, RoundTripEndsWithoutErrorsAndLeavesNothingBehind) {
    // The first two names are taken beforehand, so the window has to get past them; bris_tmp2, the
    // next in the row, must not be left on the server.
    fs::create_directories(dir_ / "root" / "bris_tmp0");
    fs::create_directories(dir_ / "root" / "bris_tmp1");
    CDlgTestWebsite dialog(site_);
    const std::wstring output = Run(dialog);
    EXPECT_TRUE(dialog.Succeeded());
    EXPECT_NE(output.find(L"Connecting to 127.0.0.1:"), std::wstring::npos) << output;
    EXPECT_TRUE(output.ends_with(L"Closing connection... OK\nTest Complete - No Errors")) << output;
    EXPECT_FALSE(fs::exists(dir_ / "root" / "bris_tmp2"));
    EXPECT_TRUE(fs::is_empty(dir_ / "temp"));
}

TEST_F(TestWebsiteWindow, WrongWebAddressFailsAtHttpAndCleansUp) {
    // Only the web address is spoilt. The FTP login stays good, so the failure comes at the HTTP
    // step, and the checks below show that the cleaning up still happens after it.
    site_.wwwAddress += L"/elsewhere";
    CDlgTestWebsite dialog(site_);
    const std::wstring output = Run(dialog);
    EXPECT_FALSE(dialog.Succeeded());
    EXPECT_NE(output.find(L"Getting file using HTTP... Error!"), std::wstring::npos) << output;
    EXPECT_FALSE(fs::exists(dir_ / "root" / "bris_tmp0"));
    EXPECT_TRUE(fs::is_empty(dir_ / "temp"));
}

TEST_F(TestWebsiteWindow, CancelledLogOnLeavesTheWindowEmpty) {
    // With neither user nor password the window has to ask for them.
    site_.login.password.clear();
    site_.login.user.clear();
    CDlgTestWebsite dialog(site_);
    // The log-on dialog comes up: close it.
    QTimer closer;
    // The log-on dialog runs its own event loop inside Run, so a repeating timer has to close it
    // from there. The title check keeps it from closing any other modal window.
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowTitle() == QStringLiteral("FTP Login")) modal->close();
    });
    closer.start(20);
    const std::wstring output = Run(dialog);
    // Giving up the log-on is not counted as a failed test, and no line of output is written.
    EXPECT_TRUE(dialog.Succeeded());
    EXPECT_EQ(output, L"");
}
