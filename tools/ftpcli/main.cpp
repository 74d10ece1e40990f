// ftpcli: the program's FTP and HTTP client from the command line.
//   ftpcli ls|mkdir|rmdir|rm URL
//   ftpcli put FOLDER-URL FILE...   (each file keeps its name in that remote folder)
//   ftpcli get URL OUT
//   ftpcli http URL OUT
// URLs look like ftp://user@host:port/path (a path is taken from the login folder; a
// second slash makes it absolute). The password comes from FTP_PASSWORD, never from the
// URL or the command line. Errors are printed as the client words them; exit status 1.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/archive/CArchive.h"
#include "support/Exceptions.h"
#include "support/StringConvert.h"
#include "support/net/HttpFile.h"
#include "support/net/URL.h"
#include "support/net/FTPConnection.h"

namespace {

int Usage() {
    std::fputs(
        "usage: ftpcli ls|mkdir|rmdir|rm URL\n"
        "       ftpcli put FOLDER-URL FILE...\n"
        "       ftpcli get URL OUT\n"
        "       ftpcli http URL OUT\n"
        "URL: ftp://user@host:port/path; the password is read from FTP_PASSWORD.\n",
        stderr);
    return 2;
}

// The login for the URL's server, and the path the URL names.
FTPLogin LoginFor(const URL& url, std::wstring& path) {
    FTPLogin login;
    login.host = L"ftp://" + url.host + (url.port.empty() ? L"" : L":" + url.port);
    const std::size_t colon = url.user.find(L':');
    if (colon != std::wstring::npos)
        std::fputs("ftpcli: a password in the URL is ignored; set FTP_PASSWORD instead\n", stderr);
    login.user = url.user.substr(0, colon);
    if (const char* password = std::getenv("FTP_PASSWORD")) login.password = Utf8ToWide(password);
    path = url.path;
    return login;
}

std::wstring BaseName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void PrintEntry(const FtpListEntry& entry) {
    const std::uint64_t ticks =
        (std::uint64_t(entry.lastWriteTime.dwHighDateTime) << 32) | entry.lastWriteTime.dwLowDateTime;
    char when[32] = "-";
    if (ticks) {
        const std::time_t seconds = std::time_t(ticks / 10000000ull) - 11644473600LL;
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    }
    std::printf("%c %12llu  %s  %s\n", entry.folder ? 'd' : '-', static_cast<unsigned long long>(entry.size),
                when, WideToUtf8(entry.name).c_str());
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    const std::string& command = args[0];
    const URL url(Utf8ToWide(args[1]));

    if (command == "http") {
        if (args.size() != 3) return Usage();
        HttpFile http;
        http.Open(Utf8ToWide(args[1]));
        std::string body;
        http.Read(body);
        CFileStream out(args[2], CFileStream::modeWrite);
        out.Write(body.data(), body.size());
        out.Commit();
        return 0;
    }

    std::wstring path;
    const FTPLogin login = LoginFor(url, path);
    if (url.host.empty()) return Usage();
    FTPConnection ftp;
    if (command == "ls" && args.size() == 2) {
        ftp.Connect(login);
        std::vector<FtpListEntry> entries;
        ftp.List(entries, path);
        for (const FtpListEntry& entry : entries) PrintEntry(entry);
    } else if (command == "mkdir" && args.size() == 2) {
        ftp.Connect(login);
        ftp.CreateFolder(path);
    } else if (command == "rmdir" && args.size() == 2) {
        ftp.Connect(login);
        ftp.DeleteFolder(path);
    } else if (command == "rm" && args.size() == 2) {
        ftp.Connect(login);
        if (!ftp.DeleteFile(path)) {
            std::fprintf(stderr, "ftpcli: could not delete %s\n", WideToUtf8(path).c_str());
            return 1;
        }
    } else if (command == "get" && args.size() == 3) {
        ftp.Connect(login);
        ftp.GetFile(path, Utf8ToWide(args[2]));
    } else if (command == "put" && args.size() >= 3) {
        ftp.Connect(login);
        if (!path.empty() && !ftp.SetCurrentFolder(path)) {
            std::fprintf(stderr, "ftpcli: no such remote folder: %s\n", WideToUtf8(path).c_str());
            return 1;
        }
        for (std::size_t i = 2; i < args.size(); ++i) {
            const std::wstring file = Utf8ToWide(args[i]);
            ftp.PutFile(file, BaseName(file));
        }
    } else {
        return Usage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ftpcli: %s\n", e.what());
        return 1;
    }
}
