#pragma once
// The login that a web-site definition keeps: the site's address, user and password.
//
// Archived as three wide strings (host, user, password), each scrambled. The password is
// never written: the archive holds an empty one and the password goes to the desktop's
// secret service (or, without one, is kept for this session only). Reading an archive
// fills the password back from there; an older archive that still holds a password is
// read as before.

#include <functional>
#include <string>

#include "platform/archive/CArchive.h"

struct FTPLogin {
    std::wstring host;  // the site's address, parsed as a URL when connecting
    std::wstring user;
    std::wstring password;
};

CArchive& operator<<(CArchive& ar, const FTPLogin& login);
CArchive& operator>>(CArchive& ar, FTPLogin& login);
// The three archived strings as stored, descrambled, without looking up or keeping the
// password anywhere: for records whose login is not used.
void ReadArchivedLogin(CArchive& ar, FTPLogin& login);

// The program's symmetric character scrambler (applying it twice restores the text).
std::wstring ScrambleLoginText(const std::wstring& text);

// Keeps the login's password where passwords are kept (see above); nothing for an empty one.
void RememberFtpPassword(const FTPLogin& login);
// Fills an empty password from where passwords are kept; false when none is known.
bool RecallFtpPassword(FTPLogin& login);

// Asks the user for a password that is needed but not known (host, user, password out);
// false when the user declines. Set by the application; none by default.
using FtpPasswordPrompt = std::function<bool(const std::wstring&, const std::wstring&, std::wstring&)>;
void SetFtpPasswordPrompt(FtpPasswordPrompt prompt);
bool PromptFtpPassword(const std::wstring& host, const std::wstring& user, std::wstring& password);
