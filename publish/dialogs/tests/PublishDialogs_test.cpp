/*
 * Tests the windows used while publishing over FTP, namely login, file comparison and upload, and
 * the step that opens the finished page. The login and comparison dialogs are ended by direct
 * calls to accept() or reject(), and the caller's structure is then checked for what was written
 * back. The upload dialog runs its own event loop against a real FTP server process on this
 * machine. Opening a page is observed through a substitute xdg-open placed first on the search
 * path.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "controls/ControlId.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/FtpLoginDialog.h"
#include "publish/dialogs/FtpSyncStatusDialog.h"
#include "publish/dialogs/FtpUploadDialog.h"
#include "support/PathName.h"
#include "support/net/tests/FtpServer.h"

namespace fs = std::filesystem;

namespace {

// Null stands for an unknown id as well as for a control of another type. The failure is recorded
// with the id, and the test goes on with the null pointer.
template <class T>
T* Item(QWidget& dialog, int id) {
    T* item = qobject_cast<T*>(GetDlgItem(&dialog, id));
    EXPECT_NE(item, nullptr) << id;
    return item;
}

}  // namespace

TEST(FtpLoginDialog, OkKeepsTheEditedLoginAndCancelKeepsNothing) {
    for (const bool ok : {true, false}) {
        FTPLogin login{L"ftp://example.org/site", L"old", L""};
        // The dialog edits the caller's login in place: OK must write both fields, while Cancel
        // must leave "old" and the empty password.
        CDlgFtpLoginSettings dialog(login);
        EXPECT_EQ(Item<QLabel>(dialog, 1233)->text(), QStringLiteral("ftp://example.org/site"));
        QLineEdit* password = Item<QLineEdit>(dialog, 1005);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        Item<QLineEdit>(dialog, 1004)->setText(QStringLiteral("author"));
        password->setText(QStringLiteral("secret"));
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(login.user, ok ? L"author" : L"old") << ok;
        EXPECT_EQ(login.password, ok ? L"secret" : L"") << ok;
    }
}

TEST(FtpSyncStatusDialog, PartsAreEnabledOnlyWithFilesAndChoicesComeBack) {
    struct Case {
        std::vector<std::wstring> upToDate, obsolete;
    };
    // The four cases cover both lists empty, each one filled alone and both filled, so a control
    // tied to the wrong list shows up.
    for (const Case& c : {Case{{}, {}}, Case{{L"a.jpg"}, {}}, Case{{}, {L"old.jpg"}}, Case{{L"a"}, {L"b"}}}) {
        SyncChoice choice{{L"show.swf", L"index.html"}, c.upToDate, c.obsolete, {}};
        CDlgFtpSyncStatus dialog(choice);
        EXPECT_EQ(Item<QListWidget>(dialog, 1178)->count(), 2);
        EXPECT_EQ(Item<QListWidget>(dialog, 1179)->count(), int(c.upToDate.size()));
        // The list 1179, the check box 1007 and the control 1231 go together and follow the files
        // that are up to date. The next loop does the same for 1180, 1006 and 1232 with the
        // obsolete ones.
        for (int id : {1179, 1007, 1231})
            EXPECT_EQ(Item<QWidget>(dialog, id)->isEnabled(), !c.upToDate.empty()) << id;
        for (int id : {1180, 1006, 1232})
            EXPECT_EQ(Item<QWidget>(dialog, id)->isEnabled(), !c.obsolete.empty()) << id;
    }
    SyncChoice choice{{L"show.swf"}, {L"a.jpg"}, {L"old.jpg"}, {L"../victim.txt"}};
    CDlgFtpSyncStatus dialog(choice);
    // Refused names stand apart from what will be deleted.
    EXPECT_EQ(Item<QListWidget>(dialog, 1180)->count(), 1);
    EXPECT_EQ(Item<QListWidget>(dialog, 1181)->item(0)->text(), QStringLiteral("../victim.txt"));
    Item<QCheckBox>(dialog, 1007)->setChecked(true);
    Item<QCheckBox>(dialog, 1006)->setChecked(true);
    // The ticks are expected in the caller's choice after accept(), as copyAnyway and dontDelete.
    dialog.accept();
    EXPECT_TRUE(choice.copyAnyway);
    EXPECT_TRUE(choice.dontDelete);
}

class FtpUploadDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("upload-dialog-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "root");
        // The server is started first because its port is needed for the login address below. Its
        // root is a subfolder, so big.bin in the parent folder is not on the server until it is
        // uploaded.
        server_ = std::make_unique<PeerProcess>(std::vector<std::string>{PythonPath(), FTP_SERVER_SCRIPT,
                                                                         (dir_ / "root").string(), "author",
                                                                         "pw", "--throttle", "40000"});
        connection_.Connect(
            FTPLogin{L"ftp://127.0.0.1:" + std::to_wstring(server_->Port()) + L"/", L"author", L"pw"});
        std::vector<char> data(100 * 1024, 'x');
        std::ofstream(dir_ / "big.bin", std::ios::binary).write(data.data(), std::streamsize(data.size()));
    }
    // The connection closes while the server still runs; the server then ends before its folder is
    // deleted.
    void TearDown() override {
        connection_.Disconnect();
        server_.reset();
        fs::remove_all(dir_);
    }
    // Each job pairs a local path with the name the file gets on the server.
    std::vector<FtpTransferJob> Jobs() const { return {{(dir_ / "big.bin").wstring(), L"big.bin"}}; }

    fs::path dir_;
    std::unique_ptr<PeerProcess> server_;
    FTPConnection connection_;
};

TEST_F(FtpUploadDialogTest, SendsEveryJob) {
    DlgFtpUpload dialog(connection_, Jobs(), L"ftp://site");
    EXPECT_EQ(Item<QLabel>(dialog, 1226)->text(), QStringLiteral("ftp://site"));
    EXPECT_EQ(Item<QProgressBar>(dialog, 1153)->maximum(), 100);
    EXPECT_FALSE(Item<QLabel>(dialog, 1227)->pixmap().isNull());
    // No key or click is needed: the dialog has to accept by itself once the job is done. The size
    // check then expects all 102400 bytes.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(fs::file_size(dir_ / "root" / "big.bin"), 100u * 1024);
}

TEST_F(FtpUploadDialogTest, CancelAndErrorsEndTheDialogWithNothingOnTheServer) {
    {
        DlgFtpUpload dialog(connection_, Jobs(), L"ftp://site");
        dialog.reject();  // Escape before the first poll: nothing is sent
        // QDialog::exec() shows the window again and starts a new event loop, so the dialog has to
        // remember the earlier reject() and end without sending.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_FALSE(fs::exists(dir_ / "root" / "big.bin"));
    }
    {
        // A local file that is gone: the error is shown and the dialog ends.
        DlgFtpUpload dialog(connection_, {{(dir_ / "gone.bin").wstring(), L"gone.bin"}}, L"ftp://site");
        // gone.bin was never created, so the transfer fails on the local side and the dialog has
        // to leave its loop by itself.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(Item<QLabel>(dialog, 1224)->text(),
                  QStringLiteral("Closing the connection... Please Wait"));
        EXPECT_FALSE(fs::exists(dir_ / "root" / "gone.bin"));
    }
}

// A page published into a folder comes as a path in the program's form: the desktop's opener
// gets the file system's (a name in Latin-1 bytes as a file URL that keeps them); an address goes
// as it is.
TEST(DialogPublishUi, OpensThePublishedPageWhereTheDesktopFindsIt) {
    const fs::path dir = fs::temp_directory_path() / ("open_page_" + std::to_string(std::random_device()()));
    fs::create_directories(dir / "bin");
    const fs::path log = dir / "opened";
    // The script writes its argument to a .part file and then renames it. The log therefore
    // appears with its full content, and the wait for its existence below cannot catch it half
    // written.
    std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\necho \"$1\" > " << log.string() << ".part && mv "
                                            << log.string() << ".part " << log.string() << "\n";
    fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
    // Copied into a string, because setenv() may invalidate the text that getenv() points to.
    const std::string savedPath = getenv("PATH");
    // The substitute's folder comes first so that it is found before any real xdg-open; the rest
    // of the path stays, since the script needs mv.
    setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
    // No page is created on disk, as the argument alone is checked. The bytes C3 A9 are valid
    // UTF-8 and go as a plain path; a lone E9 is not, so it becomes %E9, and the space in that URL
    // becomes %20.
    const struct {
        std::wstring page;
        std::string opened;
    } cases[] = {
        {FromNativePath((dir / "Urlaub \xc3\xa9" / "show.htm").string()),
         (dir / "Urlaub \xc3\xa9" / "show.htm").string()},
        // A name in Latin-1 bytes goes as a file URL that keeps them.
        {FromNativePath((dir / "Urlaub \xe9" / "show.htm").string()),
         "file://" + dir.string() + "/Urlaub%20%E9/show.htm"},
        {L"http://example.org/shows/show.htm", "http://example.org/shows/show.htm"},
    };
    DialogPublishUi ui;
    for (const auto& c : cases) {
        // Without this the log of the preceding case would end the wait at once and be compared in
        // place of the new one.
        fs::remove(log);
        ui.OpenInBrowser(c.page);
        // The opener runs as a separate process, so the test polls: 1000 rounds of 10
        // milliseconds, about ten seconds at most.
        for (int i = 0; i < 1000 && !fs::exists(log); ++i) usleep(10000);
        std::ifstream in(log);
        // The added line break comes from echo in the script.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), c.opened + "\n");
    }
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
}
