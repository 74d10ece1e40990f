/*
 * Archives FTP logins and moves their passwords between the login, the password store and the
 * user. Writing a login stores its password and archives an empty one; reading looks it up again
 * through RecallFtpPassword. The store is addressed by server, port and user, all derived in
 * KeyOf. The prompt is a process-wide callback guarded by promptMutex.
 */
#include "support/net/FTPLogin.h"

#include <mutex>

#include "platform/inet/PasswordStore.h"
#include "support/StringArchive.h"
#include "support/StringConvert.h"
#include "support/net/URL.h"

namespace {
std::mutex promptMutex;
// A function-local static, so it is constructed on first use, even by a caller that runs during
// static initialization.
FtpPasswordPrompt& Prompt() {
    static FtpPasswordPrompt prompt;
    return prompt;
}

// Builds the key from the parsed host, so logins that differ only in their URL path share a
// password. A missing or invalid port becomes 21, which makes an address with ":21" and one
// without a port the same key.
inet::PasswordKey KeyOf(const FTPLogin& login) {
    const URL url(login.host);
    inet::PasswordKey key;
    key.server = WideToUtf8(url.host);
    key.user = WideToUtf8(login.user);
    unsigned port = 0;
    for (wchar_t c : url.port) {
        if (c < L'0' || c > L'9' || port > 65535) {
            port = 0;
            break;
        }
        port = port * 10 + unsigned(c - L'0');
    }
    key.port = port > 0 && port <= 65535 ? port : 21;
    return key;
}
}  // namespace

std::wstring ScrambleLoginText(const std::wstring& text) {
    // A keystream from a small linear congruential generator, started afresh for every
    // string, XOR-ed into the low byte of each character: the length and the Unicode plane
    // of every character stay as they were.
    std::wstring out = text;
    // The fixed start makes the second pass produce the same stream, which undoes the first XOR.
    std::uint32_t state = 0x5EED1234u;
    for (wchar_t& c : out) {
        state = state * 1664525u + 1013904223u;
        c = wchar_t(std::uint32_t(c) ^ ((state >> 24) & 0xFFu));
    }
    return out;
}

CArchive& operator<<(CArchive& ar, const FTPLogin& login) {
    RememberFtpPassword(login);
    // The empty third string keeps the three-field layout that ReadArchivedLogin expects.
    ar << ScrambleLoginText(login.host) << ScrambleLoginText(login.user) << ScrambleLoginText(std::wstring());
    return ar;
}

void ReadArchivedLogin(CArchive& ar, FTPLogin& login) {
    std::wstring host, user, password;
    ar >> host >> user >> password;
    login.host = ScrambleLoginText(host);
    login.user = ScrambleLoginText(user);
    login.password = ScrambleLoginText(password);
}

CArchive& operator>>(CArchive& ar, FTPLogin& login) {
    ReadArchivedLogin(ar, login);
    if (login.password.empty())
        RecallFtpPassword(login);
    else
        RememberFtpPassword(login);  // an older archive: keep it safe from now on
    return ar;
}

void RememberFtpPassword(const FTPLogin& login) {
    if (login.password.empty() || login.user.empty()) return;
    std::string password = WideToUtf8(login.password);
    inet::PasswordStore::Store(KeyOf(login), password);
    std::fill(password.begin(), password.end(), '\0');
}

bool RecallFtpPassword(FTPLogin& login) {
    // A password already present wins and the store is not consulted.
    if (!login.password.empty()) return true;
    if (login.user.empty()) return false;
    std::string password;
    if (!inet::PasswordStore::Lookup(KeyOf(login), password)) return false;
    login.password = Utf8ToWide(password);
    std::fill(password.begin(), password.end(), '\0');
    return true;
}

void SetFtpPasswordPrompt(FtpPasswordPrompt prompt) {
    std::lock_guard lock(promptMutex);
    Prompt() = std::move(prompt);
}

bool PromptFtpPassword(const std::wstring& host, const std::wstring& user, std::wstring& password) {
    FtpPasswordPrompt prompt;
    {
        std::lock_guard lock(promptMutex);
        // Copied under the lock but called after it is released, so a prompt that waits for the
        // user does not block SetFtpPasswordPrompt.
        prompt = Prompt();
    }
    return prompt && prompt(host, user, password);
}
