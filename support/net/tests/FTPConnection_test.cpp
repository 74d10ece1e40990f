/*
 * Drives FTPConnection against servers that run beside the test and checks the files, listings and
 * error texts that result. The fixture starts a server for each test over a fresh folder, so a
 * test can look at the server's side directly through Root(). The tests after the parameterized
 * ones set up their own peers: a closed port, a silent server, servers that break the protocol and
 * one that offers TLS. The secret-service switch of the password store is shared by the whole
 * process, so the code that turns it off turns it on again at its end.
 */
#include "support/net/FTPConnection.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "FtpServer.h"
#include "TestFiles.h"
#include "platform/Win32Error.h"
#include "platform/inet/PasswordStore.h"
#include "support/PathName.h"
#include "support/Exceptions.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

namespace {
using nettest::ErrorOf;
using nettest::RandomBytes;
using nettest::ReadFile;

const std::wstring kUser = L"publisher";
const std::string kPassword = "Tr3v-test-pw";

// The stream is a temporary that closes at the end of the statement, so the bytes are handed to
// the system before the function returns. Binary mode keeps them unchanged.
void WriteFile(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

enum class Peer { Pyftpdlib, PyftpdlibWithoutMlsd, Vsftpd };

// A real FTP server on 127.0.0.1 for each test: pyftpdlib with MLSD, pyftpdlib without it
// (LIST and MDTM), or vsftpd (LIST only; anonymous uploads; it leaves the client in the
// server's own folder, not in "/").
class FtpTest : public ::testing::TestWithParam<Peer> {
  protected:
    void SetUp() override {
        inet::PasswordStore::UseSecretService(false);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized test contains a slash, as in
        // "RemoteNamesCannotCarryCommands/Pyftpdlib", which would be taken for a subfolder. The
        // process id in the path keeps test runs at the same time apart.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("ftp_test_" + std::to_string(::getpid()) + "_" + name);
        // A folder may be left from a run that ended early under the same process id.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "root");
        fs::create_directories(dir_ / "local");
        fs::create_directories(dir_ / "empty");
        if (GetParam() == Peer::Vsftpd) {
            // This server reads its port from the configuration file, so the port is chosen first
            // and given to both the file and PeerProcess. For the Python server none is passed,
            // and Login asks Port() afterwards.
            const int port = ClosedPort();
            std::ofstream(dir_ / "vsftpd.conf")
                << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << port
                << "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\nlocal_enable=NO\n"
                   "no_anon_password=YES\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable="
                   "YES\n"
                   "anon_other_write_enable=YES\nanon_umask=022\nanon_root="
                << (dir_ / "root").string() << "\nsecure_chroot_dir=" << (dir_ / "empty").string()
                << "\nseccomp_sandbox=NO\nxferlog_enable=NO\nconnect_from_port_20=NO\n";
            server_ = std::make_unique<PeerProcess>(
                std::vector<std::string>{"/usr/sbin/vsftpd", (dir_ / "vsftpd.conf").string()}, port);
            // Sessions start in the real path of the root folder here, so Home() has to build its
            // expected paths on that instead of "/".
            home_ = Utf8ToWide((dir_ / "root").string());
            // An empty user makes Login() leave the password empty too, which gives an anonymous
            // login.
            user_ = L"";
            return;
        }
        std::vector<std::string> argv = {PythonPath(), TEST_SOURCE_DIR "/tests/ftp_server.py",
                                         (dir_ / "root").string(), WideToUtf8(kUser), kPassword};
        // Without MLSD the client has to get names, sizes and times by the older commands, so the
        // same expectations cover both ways.
        if (GetParam() == Peer::PyftpdlibWithoutMlsd) argv.push_back("--no-mlsd");
        server_ = std::make_unique<PeerProcess>(argv);
    }
    void TearDown() override {
        // The server goes first, so that it no longer works in the folder when it is removed.
        server_.reset();
        fs::remove_all(dir_);
        inet::PasswordStore::UseSecretService(true);
    }

    // Builds the address with the port the server really has; a path of "www" ends it with "/www"
    // and asks for that start folder.
    FTPLogin Login(const std::wstring& path = L"") const {
        return FTPLogin{
            L"ftp://127.0.0.1:" + std::to_wstring(server_->Port()) + (path.empty() ? L"" : L"/" + path),
            user_, user_.empty() ? L"" : Utf8ToWide(kPassword)};
    }
    fs::path Root() const { return dir_ / "root"; }
    fs::path Local() const { return dir_ / "local"; }
    // The folder the server starts in, as the client names it.
    std::wstring Home(const std::wstring& sub = L"") const {
        if (sub.empty()) return home_;
        // Dropping a home of "/" avoids a double slash: "/" and "site" give "/site", while a
        // longer home is kept in front.
        return (home_ == L"/" ? L"" : home_) + L"/" + sub;
    }

    fs::path dir_;
    std::unique_ptr<PeerProcess> server_;
    std::wstring home_ = L"/";
    std::wstring user_ = kUser;
};

// Tests in this suite run against all three servers, so they may rely neither on a named user nor
// on "/" as the start folder. The second suite leaves out vsftpd because its tests need a login
// with a password or expect paths such as "/www".
class FtpPeers : public FtpTest {};
class FtpPyftpdlib : public FtpTest {};

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must differ
// within a suite.
std::string PeerName(const ::testing::TestParamInfo<Peer>& info) {
    switch (info.param) {
        case Peer::Pyftpdlib:
            return "Pyftpdlib";
        case Peer::PyftpdlibWithoutMlsd:
            return "PyftpdlibListAndMdtm";
        default:
            return "Vsftpd";
    }
}
}  // namespace

TEST_P(FtpPeers, UploadsAreByteIdenticalAndDownloadBack) {
    struct Case {
        const char* name;
        std::size_t size;
    };
    // The sizes cover no data at all, exactly one block of 8,192 bytes, and 5,242,897 bytes, which
    // is 640 full blocks and a last one of 17 bytes.
    const Case cases[] = {{"empty.bin", 0}, {"block.bin", 8192}, {"large.bin", 5 * 1024 * 1024 + 17}};
    FTPConnection ftp;
    ftp.Connect(Login());
    for (const Case& c : cases) {
        const std::vector<char> data = RandomBytes(c.size, unsigned(c.size));
        WriteFile(Local() / c.name, data);
        // Local paths in the form shows store them (backslashes) reach the same files.
        ftp.PutFile(FromNativePath((Local() / c.name).string()), Utf8ToWide(c.name));
        // Comparing on the server's disk before downloading finds an upload fault that the way
        // back might undo.
        EXPECT_EQ(ReadFile(Root() / c.name), data) << c.name;
        const fs::path back = Local() / (std::string("back-") + c.name);
        ftp.GetFile(Utf8ToWide(c.name), FromNativePath(back.string()));
        EXPECT_EQ(ReadFile(back), data) << c.name;
    }
    // A failed download leaves an existing local file as it was.
    WriteFile(Local() / "keep.txt", {'k'});
    // 550 is the server's reply for a file that is not available. The file keep.txt must still
    // hold its one byte afterwards, so the target may not be emptied before the server has agreed
    // to send.
    EXPECT_NE(ErrorOf([&] { ftp.GetFile(L"missing.bin", (Local() / "keep.txt").wstring()); }).find("550"),
              std::string::npos);
    EXPECT_EQ(ReadFile(Local() / "keep.txt"), std::vector<char>{'k'});
    // So does a local folder that cannot be written; the session goes on afterwards.
    EXPECT_NE(ErrorOf([&] { ftp.GetFile(L"block.bin", (Local() / "no" / "such" / "x").wstring()); }),
              "no error");
    ftp.PutFile((Local() / "keep.txt").wstring(), L"after-failure.txt");
    EXPECT_EQ(ReadFile(Root() / "after-failure.txt"), std::vector<char>{'k'});
}

TEST_P(FtpPeers, FoldersListingAndCurrentFolder) {
    FTPConnection ftp;
    ftp.Connect(Login());
    EXPECT_EQ(ftp.GetCurrentFolder(), Home());
    // The list starts with one blank entry, so the empty result shows that List replaces the old
    // content and does not append to it.
    std::vector<FtpListEntry> entries{FtpListEntry{}};
    ftp.List(entries, L"*.*");
    EXPECT_TRUE(entries.empty());

    ftp.CreateFolder(L"site");
    ftp.CreateFolder(L"site/with space");
    ASSERT_TRUE(fs::is_directory(Root() / "site" / "with space"));
    EXPECT_TRUE(ftp.SetCurrentFolder(L"site"));
    EXPECT_EQ(ftp.GetCurrentFolder(), Home(L"site"));
    // A refused change is reported by the return value, not by an exception, and the current
    // folder must stay "site".
    EXPECT_FALSE(ftp.SetCurrentFolder(L"nowhere"));
    EXPECT_EQ(ftp.GetCurrentFolder(), Home(L"site"));

    WriteFile(Local() / "page.html", std::vector<char>(1234, 'x'));
    ftp.PutFile((Local() / "page.html").wstring(), L"index.html");
    // The space, the umlaut and the '#' must reach the server unchanged. The check below spells
    // the umlaut as its two UTF-8 bytes, C3 A4.
    ftp.PutFile((Local() / "page.html").wstring(), L"with space/p\u00e4ge #1.html");
    ASSERT_TRUE(fs::exists(Root() / "site" / "with space" / "p\xc3\xa4ge #1.html"));
    // The expected time is read from the server's disk, so it does not depend on how long the
    // upload took.
    const fs::file_time_type stamp = fs::last_write_time(Root() / "site" / "index.html");
    const auto expectedSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::file_clock::to_sys(stamp).time_since_epoch())
                                     .count();

    ftp.List(entries, L"");
    ASSERT_EQ(entries.size(), 2u);
    // The servers may list in any order, so sorting comes before the checks by index.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(entries[0].name, L"index.html");
    EXPECT_EQ(entries[0].size, 1234u);
    EXPECT_FALSE(entries[0].folder);
    // A FILETIME counts steps of 100 ns from 1601 in two 32-bit halves. Dividing by 10,000,000
    // gives seconds, and taking off the 11,644,473,600 seconds between 1601 and 1970 gives Unix
    // time. One second of tolerance covers the fraction lost by rounding down.
    const std::uint64_t ticks = (std::uint64_t(entries[0].lastWriteTime.dwHighDateTime) << 32) |
                                entries[0].lastWriteTime.dwLowDateTime;
    EXPECT_NEAR(double(ticks / 10000000ull) - 11644473600.0, double(expectedSeconds), 1.0);
    EXPECT_EQ(entries[1].name, L"with space");
    EXPECT_TRUE(entries[1].folder);

    // The pattern may have a folder in front, relative to the current one; the names that come
    // back do not carry that folder.
    ftp.List(entries, L"with space/*.html");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, L"p\u00e4ge #1.html");
    // A path without a wildcard lists what is in the folder, here by its full path while "site" is
    // current.
    ftp.List(entries, Home(L"site/with space"));
    EXPECT_EQ(entries.size(), 1u);
    // A pattern that matches nothing gives an empty list and no exception.
    ftp.List(entries, L"*.txt");
    EXPECT_TRUE(entries.empty());

    // The first call removes the file, so the second finds none and returns false. It also empties
    // the folder, which the DeleteFolder below needs.
    EXPECT_TRUE(ftp.DeleteFile(L"with space/p\u00e4ge #1.html"));
    EXPECT_FALSE(ftp.DeleteFile(L"with space/p\u00e4ge #1.html"));
    ftp.DeleteFolder(Home(L"site/with space"));
    EXPECT_FALSE(fs::exists(Root() / "site" / "with space"));
    // Unlike DeleteFile, DeleteFolder throws when the server refuses. Searching backwards from
    // position 0 and getting 0 means that the text begins with the expected words.
    const std::string error = ErrorOf([&] { ftp.DeleteFolder(L"with space"); });
    EXPECT_EQ(error.rfind("FTP error: The host returned the following response:\n550", 0), 0u) << error;
}

TEST_P(FtpPyftpdlib, LoginPathPortAndAnonymous) {
    fs::create_directories(Root() / "www");
    FTPConnection ftp;
    // The path in the login becomes the current folder as part of connecting.
    ftp.Connect(Login(L"www"));
    EXPECT_EQ(ftp.GetCurrentFolder(), L"/www");
    // Connecting again on the same object is allowed; the login itself is good here, and it is the
    // missing start folder that makes Connect throw.
    const std::string missing = ErrorOf([&] { ftp.Connect(Login(L"nope")); });
    EXPECT_EQ(missing, "Failed to change directory to: nope");

    FTPConnection anonymous;
    anonymous.Connect(FTPLogin{Login().host, L"", L""});
    std::vector<FtpListEntry> entries;
    anonymous.List(entries, L"*");
    // The folder made on the server's side at the start of the test is the only thing in the root.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, L"www");
    // Anonymous users may only read here: the server's refusal comes back whole.
    EXPECT_NE(ErrorOf([&] { anonymous.CreateFolder(L"x"); }).find("550"), std::string::npos);
}

TEST_P(FtpPyftpdlib, WrongPasswordGivesTheServersReply) {
    FTPLogin login = Login();
    login.password = L"wrong";
    FTPConnection ftp;
    try {
        ftp.Connect(login);
        // FAIL records the failure and returns from the test, so the checks below run only after
        // the exception.
        FAIL() << "connected with a wrong password";
    } catch (const mfc_exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("The host returned the following response:\n530", 0), 0u)
            << e.what();
        // The message may quote the server's reply but must not contain the password that was
        // tried.
        EXPECT_EQ(std::string(e.what()).find("wrong"), std::string::npos);
    }
    // A refused login must leave the object unconnected, so the next operation fails with its own
    // message and does not use a half-open session.
    EXPECT_FALSE(ftp.IsConnected());
    std::vector<FtpListEntry> entries;
    EXPECT_EQ(ErrorOf([&] { ftp.List(entries, L""); }), "FTP not connected");
}

TEST_P(FtpPyftpdlib, RemoteFilesStreamAndAbortCleanly) {
    // 24,676 bytes: three full blocks of 8,192 and 100 more, so the stream does not end on a block
    // boundary.
    const std::vector<char> data = RandomBytes(3 * 8192 + 100, 3);
    const auto* bytes = reinterpret_cast<const BYTE*>(data.data());
    FTPConnection ftp;
    ftp.Connect(Login());
    {
        RemoteFileRef file = ftp.OpenFile(L"stream.bin", true);
        file.Write(bytes, 8192);
        // One transfer at a time on a connection.
        EXPECT_NE(ErrorOf([&] { ftp.CreateFolder(L"meanwhile"); }), "no error");
        ftp.Disconnect();  // the open file keeps its session
        // The remaining 16,484 bytes go in one call, so Write has to accept more than one block at
        // a time.
        file.Write(bytes + 8192, std::uint32_t(data.size() - 8192));
        file.Close();
    }
    EXPECT_EQ(ReadFile(Root() / "stream.bin"), data);

    ftp.Connect(Login());
    {
        RemoteFileRef file = ftp.OpenFile(L"stream.bin", false);
        std::vector<char> back;
        // 5,000 does not divide 8,192, so the reads cannot line up with the blocks that were
        // written. Read returns 0 at the end of the file, which ends the loop.
        BYTE buffer[5000];
        while (std::uint32_t n = file.Read(buffer, sizeof buffer))
            back.insert(back.end(), buffer, buffer + n);
        EXPECT_EQ(back, data);
    }
    {
        RemoteFileRef file = ftp.OpenFile(L"partial.bin", true);
        file.Write(bytes, 8192);
    }  // released unclosed: aborted and removed
    EXPECT_FALSE(fs::exists(Root() / "partial.bin"));
    EXPECT_NE(ErrorOf([&] { ftp.OpenFile(L"no/such/folder/f.bin", true); }).find("550"), std::string::npos);
    // Succeeds only if the aborted upload and the refused open both left the control connection in
    // step with the server's replies.
    ftp.CreateFolder(L"afterwards");
    EXPECT_TRUE(fs::is_directory(Root() / "afterwards"));
}

// A user without a password is asked once; the answer is kept for the session.
TEST_P(FtpPyftpdlib, MissingPasswordIsAskedFor) {
    int asked = 0;
    // The prompt holds references to local variables of this test, so it has to be removed before
    // they go out of scope.
    SetFtpPasswordPrompt([&](const std::wstring& host, const std::wstring& user, std::wstring& password) {
        ++asked;
        EXPECT_EQ(host, Login().host);
        EXPECT_EQ(user, kUser);
        password = Utf8ToWide(kPassword);
        return true;
    });
    FTPLogin login = Login();
    login.password.clear();
    // Each round uses a new connection, so the answer given in the first must be kept outside the
    // object for the count to stay at 1.
    for (int i = 0; i < 2; ++i) {
        FTPConnection ftp;
        ftp.Connect(login);
        EXPECT_TRUE(ftp.IsConnected());
    }
    EXPECT_EQ(asked, 1);
    SetFtpPasswordPrompt(nullptr);
    // With the kept answer forgotten and no prompt set, nothing can supply the password, and the
    // server's 530 reply comes through.
    inet::PasswordStore::ForgetSession();
    FTPConnection ftp;
    EXPECT_NE(ErrorOf([&] { ftp.Connect(login); }).find("530"), std::string::npos);
}

TEST_P(FtpPyftpdlib, RemoteNamesCannotCarryCommands) {
    FTPConnection ftp;
    ftp.Connect(Login());
    fs::create_directories(Root() / "keep");
    // A line break ends an FTP command, so this name, sent as it stands, would make the server run
    // a second command that removes "keep". CreateFolder must throw and DeleteFile must return
    // false, and the folder must still be there.
    EXPECT_NE(ErrorOf([&] { ftp.CreateFolder(L"x\r\nRMD /keep"); }), "no error");
    EXPECT_FALSE(ftp.DeleteFile(L"x\r\nRMD /keep"));
    EXPECT_TRUE(fs::exists(Root() / "keep"));
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpPeers,
                         ::testing::Values(Peer::Pyftpdlib, Peer::PyftpdlibWithoutMlsd, Peer::Vsftpd),
                         PeerName);
INSTANTIATE_TEST_SUITE_P(Servers, FtpPyftpdlib,
                         ::testing::Values(Peer::Pyftpdlib, Peer::PyftpdlibWithoutMlsd), PeerName);

TEST(FtpTimeouts, ClosedPortAndSilentServerFailInTime) {
    SilentServer silent;
    // The two ways a connection can fail to start: one is refused at once, the other is accepted
    // by the system but brings no greeting, so only the time-out ends it.
    const struct {
        const char* name;
        int port;
        const char* error;
    } cases[] = {
        {"closed port", ClosedPort(), "A connection with the server could not be established."},
        {"silent server", silent.Port(), "The operation timed out."},
    };
    for (const auto& [name, port, text] : cases) {
        FTPConnection ftp;
        const auto start = std::chrono::steady_clock::now();
        const std::string error = ErrorOf([&] {
            ftp.Connect(FTPLogin{L"127.0.0.1:" + std::to_wstring(port), L"u", L"p"});
        });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(error, text) << name;
        // Only a wait without end is told from the time-out, whatever the machine's load.
        EXPECT_LE(seconds, 10 * ftp.GetConnectTimeout() / 1000.0) << name;
        EXPECT_FALSE(ftp.IsConnected()) << name;
    }
}

// A server that misbehaves is named for what it did, in a sentence after the operation's
// leading text; the codes stay those of the network layer.
TEST(FtpMisbehavingServers, MessagesSayWhatTheServerDid) {
    inet::PasswordStore::UseSecretService(false);
    const fs::path dir = fs::temp_directory_path() / ("ftp_misbehaving_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 200,000 bytes take more than 24 blocks, which leaves the server room to close the connection
    // before the upload is complete.
    WriteFile(dir / "upload.bin", RandomBytes(200000, 9));
    enum class Step { kConnect, kList, kPut };
    const struct {
        const char* mode;
        Step step;
        std::string message;  // the whole message, or its start when it ends in "..."
        DWORD code;
    } cases[] = {
        {"close-on-list", Step::kList, "Error listing ftp files: The server closed the connection.", 12030},
        {"close-during-upload", Step::kPut, "FTP error: The server closed the connection.", 12030},
        {"huge-refusal", Step::kList,
         "Error listing ftp files: The host returned the following response:\n550 yyyy...", 12003},
        {"endless-refusal", Step::kList,
         "Error listing ftp files: The server sent a reply of more than 300 KB, longer than any FTP reply.",
         12171},
        {"endless-greeting", Step::kConnect,
         "The server sent a reply of more than 300 KB, longer than any FTP reply.", 12171},
        {"control-characters", Step::kList,
         "Error listing ftp files: The host returned the following response:\n"
         "550 \\x1B[31mNo\\x1B[0m listing\\x07 today",
         12003},
        {"account-wanted", Step::kConnect, "The server refused the login:\n332 Need account for login",
         12015},
        {"garbled-passive", Step::kList,
         "Error listing ftp files: The server sent a reply the program does not understand:\n22...", 12152},
        {"busy", Step::kConnect,
         "The host returned the following response:\n421 Too many connections, try again later", 12003},
    };
    for (const auto& c : cases) {
        // The mode selects one kind of misbehaviour, and a new process for each case keeps one
        // case from affecting the next.
        PeerProcess server({PythonPath(), TEST_SOURCE_DIR "/tests/misbehaving_ftp_server.py", c.mode});
        const FTPLogin login{L"127.0.0.1:" + std::to_wstring(server.Port()), L"user", L"password"};
        FTPConnection ftp;
        std::vector<FtpListEntry> entries;
        // Connect runs inside the same call as the step, so a case of kConnect gets its error
        // there and the other cases get past it first.
        const std::string error = ErrorOf([&] {
            ftp.Connect(login);
            if (c.step == Step::kList) ftp.List(entries, L"*");
            if (c.step == Step::kPut) ftp.PutFile((dir / "upload.bin").wstring(), L"upload.bin");
        });
        if (c.message.ends_with("...")) {
            // The three dots are a mark in the table, not part of the message; they are cut off
            // and only the start is compared.
            const std::string start = c.message.substr(0, c.message.size() - 3);
            EXPECT_EQ(error.substr(0, start.size()), start) << c.mode;
        } else {
            EXPECT_EQ(error, c.message) << c.mode;
        }
        // The code is read after the exception has been caught, so cleaning up the connection must
        // not change it.
        EXPECT_EQ(GetLastError(), c.code) << c.mode;
        EXPECT_EQ(error.find("win32 error"), std::string::npos) << c.mode;
        // A reply of 60 kB is cut to what a message box can show, and says so.
        EXPECT_LT(error.size(), 1200u) << c.mode;
        if (std::string(c.mode) == "huge-refusal") {
            EXPECT_NE(error.find("(cut: the reply is at least"), std::string::npos);
        }
    }
    // A listing line of 60 kB is one odd name; the others are read as sent.
    PeerProcess server(
        {PythonPath(), TEST_SOURCE_DIR "/tests/misbehaving_ftp_server.py", "huge-listing-line"});
    FTPConnection ftp;
    ftp.Connect(FTPLogin{L"127.0.0.1:" + std::to_wstring(server.Port()), L"user", L"password"});
    std::vector<FtpListEntry> entries;
    // The pattern drops the overlong name, and the two normal entries must come back in the order
    // in which they were sent.
    ftp.List(entries, L"*.txt");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, L"a.txt");
    EXPECT_EQ(entries[1].name, L"b.txt");
    fs::remove_all(dir);
    inet::PasswordStore::UseSecretService(true);
}

// A file the server sends without end stops at the size the caller allows, with no file
// left, and the connection serves on.
TEST(FtpMisbehavingServers, EndlessDownloadStopsAtTheLimit) {
    inet::PasswordStore::UseSecretService(false);
    const fs::path dir = fs::temp_directory_path() / ("ftp_endless_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PeerProcess server(
        {PythonPath(), TEST_SOURCE_DIR "/tests/misbehaving_ftp_server.py", "endless-download"});
    FTPConnection ftp;
    ftp.Connect(FTPLogin{L"127.0.0.1:" + std::to_wstring(server.Port()), L"user", L"password"});
    const fs::path target = dir / "record.txt";
    // The limit of 200 * 1024 is 204,800 bytes, which the message gives as 200 KB together with
    // the remote name.
    EXPECT_EQ(ErrorOf([&] { ftp.GetFile(L"record.txt", FromNativePath(target.string()), 200 * 1024); }),
              "FTP error: The server sent more than 200 KB for record.txt, more than that file holds.");
    // The part received up to the limit must not stay behind under the target name.
    EXPECT_FALSE(fs::exists(target));
    std::vector<FtpListEntry> entries;
    // A listing on the same connection shows that stopping the transfer did not end the session.
    ftp.List(entries, L"*");
    EXPECT_EQ(entries.size(), 1u);
    fs::remove_all(dir);
    inet::PasswordStore::UseSecretService(true);
}

// A server that offers TLS gets TLS before the login; a certificate that cannot be verified
// ends the attempt there, so the password is never sent in the clear.
TEST(FtpTls, UnverifiableCertificateStopsBeforeLogin) {
    ASSERT_EQ(::access("/usr/bin/openssl", X_OK), 0) << "/usr/bin/openssl missing (package openssl)";
    const fs::path dir = fs::temp_directory_path() / ("ftp_tls_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "root");
    const fs::path pem = dir / "server.pem";
    // Makes a key and a self-signed certificate for one day and joins them in one file, as the
    // server takes a single path for both. No known authority has signed the certificate, so
    // checking it has to fail.
    const std::string make =
        "/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
        pem.string() + "' -out '" + pem.string() + ".crt' 2>/dev/null && cat '" + pem.string() +
        ".crt' >> '" + pem.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    inet::PasswordStore::UseSecretService(false);
    {
        // The inner block ends the server before its folder is removed below. User and password
        // match what the server expects, so only the certificate can be the reason for the
        // failure.
        PeerProcess server({PythonPath(), TEST_SOURCE_DIR "/tests/ftp_server.py", (dir / "root").string(),
                            "tls", "tls-pw", "--tls", pem.string()});
        FTPConnection ftp;
        EXPECT_EQ(
            ErrorOf([&] {
                ftp.Connect(FTPLogin{L"127.0.0.1:" + std::to_wstring(server.Port()), L"tls", L"tls-pw"});
            }),
            "The server's security certificate could not be verified.");
    }
    inet::PasswordStore::UseSecretService(true);
    fs::remove_all(dir);
}
