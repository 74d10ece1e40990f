// The web-site test: one round trip through FTP and the web server, cleaned up after.

#include <fstream>

#include "platform/shell/Shell.h"
#include "publish/PublishCommon.h"
#include "publish/WebsiteTools.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/net/FTPConnection.h"
#include "support/net/HttpFile.h"

namespace {

// Compared as it stands with both answers, so it carries no line break: the FTP copy is compared
// by its first line, the HTTP answer as a whole.
constexpr char kTestText[] = "This is a test";
constexpr int kTestFolders = 1000;
// What the server may send back for the test file, which holds one short line.
constexpr std::uint64_t kTestFileMaxBytes = 64 * 1024;

// Opened in binary mode, so a server that turned the text into "This is a test\r\n" still matches:
// getline takes the "\n" and the "\r" is dropped below. An empty file gives an empty string rather
// than an exception, and then fails the caller's comparison.
std::string ReadFirstLine(const std::wstring& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) throw verbose_exception(L"Error reading the transferred file", VEX_WHERE("TestWebsite"));
    std::string line;
    std::getline(in, line);
    if (in.bad()) throw verbose_exception(L"Error reading the transferred file", VEX_WHERE("TestWebsite"));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Removes what the test made on the server when a step fails.
struct RemoteCleanUp {
    // A reference, so the connection must outlive this object; TestWebsite declares it outside the
    // try block for that.
    FTPConnection& connection;
    std::wstring file;
    std::wstring folder;
    ~RemoteCleanUp() {
        // Without a connection nothing can be deleted, so what was made stays on the server.
        if (!connection.IsConnected()) return;
        try {
            // The file goes first because FTP servers commonly refuse to remove a folder that is
            // not empty. Both calls share one try, so when the file cannot be deleted the folder
            // is not attempted.
            if (!file.empty()) connection.DeleteFile(file);
            if (!folder.empty()) connection.DeleteFolder(folder);
        } catch (const std::exception&) {
            // The test's own error is the one reported.
        }
    }
};

}  // namespace

std::wstring FtpFolderMissingText(const std::wstring& folder, const std::wstring& host) {
    return L"The folder " + folder + L" does not exist on the ftp server " + host + L".";
}

// Runs the steps in order inside one try block; a step that throws ends the test with false and
// its error in the output. True means that no step failed, that the user declined the login, or
// that the temporary file could not be written and the transfers were skipped.
bool TestWebsite(const WebsiteDefinition& site, const TestOutput& output, PublishUi& ui) {
    FTPLogin login = site.login;
    // A password in the definition is used directly; otherwise a recalled one is tried when there
    // is a user name, and the user is asked last. Declining leaves the output untouched, since it
    // is cleared after this.
    if (login.password.empty() && (login.user.empty() || !RecallFtpPassword(login)) && !ui.AskLogin(login))
        return true;
    output.clear();
    FTPConnection connection;
    try {
        output.append(L"Connecting to " + GetFirstPathComponent(login.host) + L"...");
        connection.Connect(login);
        // Each text first closes the step before it with " OK" and then names the next, so the "
        // Error!" added by the handlers lands right behind the step that failed.
        output.append(L" OK\r\nListing Files...");
        std::vector<FtpListEntry> listing;
        connection.List(listing, L"*");
        std::wstring folder;
        // Takes the first free number: with bris_tmp0 and bris_tmp1 in the listing, the folder
        // becomes bris_tmp2.
        for (int i = 0; i < kTestFolders; ++i) {
            folder = L"bris_tmp" + std::to_wstring(i);
            bool taken = false;
            for (const FtpListEntry& entry : listing) taken |= entry.name == folder;
            if (!taken) break;
        }
        output.append(L" OK\r\nCreating test folder...");
        connection.CreateFolder(folder);
        // Declared after CreateFolder, so a folder that could not be made is not deleted. When a
        // later step throws, its destructor runs before the handlers below, while the connection
        // is still there.
        RemoteCleanUp cleanUp{connection, {}, folder};

        output.append(L" OK\r\nCopying test file to server...");
        publish_detail::ScratchFolder scratch;
        const std::wstring sent = scratch.NewFile(L"sent.tmp");
        const std::wstring remoteFile = folder + L"/tmp.tmp";
        {
            std::ofstream out(NativePath(sent), std::ios::binary);
            out << kTestText;
            out.close();
            // Checked after close, which flushes the buffer and so brings out a failed write as
            // well.
            if (!out) {
                ui.ShowErrorText(L"Error creating temporary file.\n\nFile transfer tests will be skipped");
                output.append(L" OK\r\nDeleting the test folder...");
                // Cleared before the call, so that a deletion that throws is not tried again by
                // the clean-up.
                cleanUp.folder.clear();
                connection.DeleteFolder(folder);
                output.append(L" OK\r\nClosing connection...");
                connection.Disconnect();
                output.append(L" OK\r\nTest Complete - No Errors");
                return true;
            }
        }
        connection.PutFile(sent, remoteFile);
        cleanUp.file = remoteFile;

        output.append(L" OK\r\nCopying test file from server...");
        const std::wstring received = scratch.NewFile(L"received.tmp");
        connection.GetFile(remoteFile, received, kTestFileMaxBytes);
        if (ReadFirstLine(received) != kTestText)
            throw verbose_exception(L"File transfer garbled", VEX_WHERE("TestWebsite"));

        output.append(L" OK\r\nGetting file using HTTP...");
        HttpFile http;
        // The path is the one used over FTP, for example bris_tmp2/tmp.tmp, so the test passes
        // when wwwAddress serves the same folder the FTP login starts in.
        http.Open(L"http://" + site.wwwAddress + L"/" + remoteFile);
        std::string body;
        http.Read(body);
        http.Close();
        if (body != kTestText) throw verbose_exception(L"File transfer garbled", VEX_WHERE("TestWebsite"));

        output.append(L" OK\r\nDeleting the test file...");
        cleanUp.file.clear();
        connection.DeleteFile(remoteFile);
        output.append(L" OK\r\nDeleting the test folder...");
        cleanUp.folder.clear();
        connection.DeleteFolder(folder);
        output.append(L" OK\r\nClosing connection...");
        connection.Disconnect();
        output.append(L" OK\r\nTest Complete - No Errors");
        return true;
    } catch (const FtpFolderMissing& e) {
        output.append(L" Error!\r\n\r\n" + FtpFolderMissingText(e.Folder(), GetFirstPathComponent(login.host)));
    } catch (const std::exception& e) {
        output.append(L" Error!\r\n\r\n" + Utf8ToWide(e.what()));
    }
    return false;
}
