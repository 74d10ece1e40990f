#pragma once
// What the web-site definition dialogs use: the check of an address the user typed, and
// the round trip that tests a remote site.

#include <functional>
#include <string>

#include "publish/PublishUi.h"
#include "support/net/WebsiteDefinition.h"

// Checks a typed WWW address or FTP host: the host must be a valid host name (an error box
// otherwise, false); an address that is not in the form host[:port][/folder] is offered
// in that form (Yes takes it, No returns false and leaves the text).
bool CheckWebsiteAddress(std::wstring& address, PublishUi& ui);

// What a user is told when the folder an FTP address names is not on the server.
std::wstring FtpFolderMissingText(const std::wstring& folder, const std::wstring& host);

// The output of the web-site test: texts appended to a log, or the log emptied.
struct TestOutput {
    std::function<void(const std::wstring&)> append;
    std::function<void()> clear;
};

// Logs on by FTP, lists the start folder, makes a test folder "bris_tmp<N>", uploads
// "tmp.tmp" holding "This is a test", reads it back by FTP and by HTTP through the WWW
// address, and removes both again, writing a line for every step. True when every step
// succeeded or the user cancelled the log-on prompt; false after an error, which ends the
// output (" Error!" and the error's text; a missing folder in plain words).
bool TestWebsite(const WebsiteDefinition& site, const TestOutput& output, PublishUi& ui);
