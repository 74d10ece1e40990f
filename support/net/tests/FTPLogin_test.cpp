#include "support/net/FTPLogin.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/inet/PasswordStore.h"
#include "support/StringArchive.h"

namespace {
std::vector<BYTE> Store(const FTPLogin& login) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar << login;
    return file.Data();
}

FTPLogin Load(std::vector<BYTE> bytes) {
    CMemFile file(std::move(bytes));
    CArchive ar(file, CArchive::load);
    FTPLogin login;
    ar >> login;
    return login;
}

bool Contains(const std::vector<BYTE>& bytes, const std::wstring& text) {
    // As UTF-16LE, the archive's wide form.
    std::vector<BYTE> needle;
    for (wchar_t c : text) {
        needle.push_back(BYTE(c));
        needle.push_back(BYTE(c >> 8));
    }
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

class FTPLoginTest : public ::testing::Test {
  protected:
    void SetUp() override { inet::PasswordStore::UseSecretService(false); }
    void TearDown() override { inet::PasswordStore::UseSecretService(true); }
};
}  // namespace

TEST_F(FTPLoginTest, ScramblerIsSymmetricAndKeepsLength) {
    const std::wstring texts[] = {L"", L"ftp://example.com", L"p\u00e4ss w\u00f6rd \U0001F600", L"aaaaaaaa"};
    for (const std::wstring& text : texts) {
        const std::wstring scrambled = ScrambleLoginText(text);
        EXPECT_EQ(scrambled.size(), text.size());
        if (!text.empty()) {
            EXPECT_NE(scrambled, text);
        }
        EXPECT_EQ(ScrambleLoginText(scrambled), text);
    }
}

TEST_F(FTPLoginTest, PasswordNeverReachesTheArchive) {
    const FTPLogin login{L"ftp://site-one.example:2121/www", L"webmaster", L"s3cret-Pa55"};
    const std::vector<BYTE> bytes = Store(login);
    EXPECT_FALSE(Contains(bytes, login.password));
    EXPECT_FALSE(Contains(bytes, ScrambleLoginText(login.password)));
    EXPECT_FALSE(Contains(bytes, login.host));  // scrambled

    // Read back in the same session: the password comes from the session's store.
    const FTPLogin back = Load(bytes);
    EXPECT_EQ(back.host, login.host);
    EXPECT_EQ(back.user, login.user);
    EXPECT_EQ(back.password, login.password);

    // A different site with the same user knows nothing of it.
    FTPLogin other{L"ftp://site-two.example", L"webmaster", L""};
    EXPECT_FALSE(RecallFtpPassword(other));
    EXPECT_TRUE(other.password.empty());
}

TEST_F(FTPLoginTest, OlderArchiveWithPasswordStillReads) {
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << ScrambleLoginText(L"old.example") << ScrambleLoginText(L"me") << ScrambleLoginText(L"old-pw");
    }
    const FTPLogin back = Load(file.Data());
    EXPECT_EQ(back.host, L"old.example");
    EXPECT_EQ(back.user, L"me");
    EXPECT_EQ(back.password, L"old-pw");
    // Saving it again leaves the password out.
    EXPECT_FALSE(Contains(Store(back), ScrambleLoginText(L"old-pw")));
}

TEST_F(FTPLoginTest, TruncatedArchiveFails) {
    std::vector<BYTE> bytes = Store(FTPLogin{L"h", L"u", L"p"});
    bytes.resize(bytes.size() - 1);
    EXPECT_THROW(Load(bytes), CArchiveException);
}

namespace {
// A private session bus with gnome-keyring's secret service on it, so the test never
// touches the user's own keyring.
class SecretServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool :
             {"/usr/bin/dbus-daemon", "/usr/bin/dbus-send", "/usr/bin/gnome-keyring-daemon"})
            ASSERT_EQ(::access(tool, X_OK), 0)
                << tool << " missing (packages dbus-daemon, dbus-bin, gnome-keyring)";
        dir_ = std::filesystem::temp_directory_path() / ("secret_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::FILE* bus =
            ::popen("/usr/bin/dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        ASSERT_NE(bus, nullptr);
        char address[512] = {}, pid[32] = {};
        const bool ok = std::fgets(address, sizeof address, bus) && std::fgets(pid, sizeof pid, bus);
        ::pclose(bus);
        ASSERT_TRUE(ok);
        address[std::strcspn(address, "\n")] = 0;
        busPid_ = std::atoi(pid);
        saved_ = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        const std::string keyring =
            "XDG_DATA_HOME='" + dir_.string() + "' XDG_RUNTIME_DIR='" + dir_.string() +
            "' /usr/bin/gnome-keyring-daemon --unlock --components=secrets --daemonize";
        std::FILE* daemon = ::popen(keyring.c_str(), "w");
        ASSERT_NE(daemon, nullptr);
        std::fputs("test-keyring", daemon);
        ASSERT_EQ(::pclose(daemon), 0);
        // The daemon may claim its bus name a moment after it forked; asking before would
        // let the bus start a second, locked one.
        bool ready = false;
        for (int i = 0; i < 1200 && !ready; ++i) {  // a minute at least: only against a hang
            std::FILE* ask = ::popen(
                "/usr/bin/dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                "/org/freedesktop/DBus "
                "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets",
                "r");
            char line[256];
            while (ask && std::fgets(line, sizeof line, ask))
                ready = ready || std::strstr(line, "boolean true");
            if (ask) ::pclose(ask);
            if (!ready) ::usleep(50000);
        }
        ASSERT_TRUE(ready) << "the keyring daemon did not come up";
        inet::PasswordStore::UseSecretService(true);
    }
    void TearDown() override {
        if (busPid_ > 0) ::kill(busPid_, SIGTERM);  // the keyring daemon leaves with its bus
        if (saved_.empty())
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_.c_str(), 1);
        // The keyring daemon ends a moment after its bus and may still remove its socket
        // then, so the folder is removed again until it is gone.
        std::error_code error;
        for (int i = 0; i < 50 && (std::filesystem::remove_all(dir_, error), error); ++i) ::usleep(100000);
    }

    // What the keyring holds for the login, asked through Python's own libsecret binding.
    std::string PeerLookup(const std::string& server, const std::string& user) {
        const std::string command =
            std::string("/usr/bin/python3 -c \"") +
            "import gi; gi.require_version('Secret', '1'); from gi.repository import Secret; "
            "s = Secret.get_schema(Secret.SchemaType.COMPAT_NETWORK); "
            "print(Secret.password_lookup_sync(s, {'protocol': 'ftp', 'server': '" +
            server + "', 'user': '" + user + "'}, None) or '')\"";
        std::FILE* peer = ::popen(command.c_str(), "r");
        char line[256] = {};
        if (!peer || !std::fgets(line, sizeof line, peer)) line[0] = 0;
        if (peer) ::pclose(peer);
        line[std::strcspn(line, "\n")] = 0;
        return line;
    }

    std::filesystem::path dir_;
    int busPid_ = -1;
    std::string saved_;
};
}  // namespace

TEST_F(SecretServiceTest, PasswordLivesInTheKeyringAcrossSessions) {
    const FTPLogin login{L"ftp://keyring-site.example:2121/www", L"webmaster", L"k3yring-pw"};
    const std::vector<BYTE> bytes = Store(login);
    EXPECT_FALSE(Contains(bytes, login.password));
    EXPECT_TRUE(inet::PasswordStore::Store({"keyring-site.example", 2121, "webmaster"}, "k3yring-pw"));
    EXPECT_EQ(PeerLookup("keyring-site.example", "webmaster"), "k3yring-pw");

    inet::PasswordStore::ForgetSession();  // as if the program had been restarted
    EXPECT_EQ(Load(bytes).password, login.password);

    inet::PasswordStore::Forget({"keyring-site.example", 2121, "webmaster"});
    inet::PasswordStore::ForgetSession();
    EXPECT_TRUE(Load(bytes).password.empty());
    EXPECT_EQ(PeerLookup("keyring-site.example", "webmaster"), "");
}
