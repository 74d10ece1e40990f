#pragma once
// The command line of trevolt-publish: a subcommand, the show with trevolt-build's show
// options, and where the web page goes.

#include <optional>
#include <string>
#include <vector>

#include "app/trevolt-build/BuildOptions.h"
#include "support/net/WebsiteDefinition.h"

struct PublishOptions {
    std::string command;  // "web", "ftp", "test-site", "flash", "exe", "scr", "cd"
    BuildOptions show;    // inputs and show options; its output is unused
    std::wstring folder;  // -o: web and cd the folder, flash, exe and scr the file
    std::optional<std::wstring> site;
    std::optional<std::wstring> url;  // ftp://USER@HOST[:PORT]/PATH
    std::optional<std::wstring> www;  // http://HOST[:PORT]/PATH
    std::optional<std::wstring> title;
    bool keepObsolete = false;
    // exe and cd
    bool fullScreen = false;
    bool closeAtEnd = false;  // exe only
    std::optional<std::wstring> icon;
    std::vector<std::wstring> additionalFiles;
    // scr
    std::optional<std::wstring> name;
    bool help = false;
};

// flash, exe, scr and cd: the show published as a file or a folder of this computer.
bool IsFilePublish(const std::string& command);

// Throws std::invalid_argument with a message for the user.
PublishOptions ParsePublishOptions(const std::vector<std::string>& args);
extern const char* const kPublishUsage;

// The definition the options name with --url and --www: an FTP site whose password comes
// from TREVOLT_FTP_PASSWORD or, when that is not set, from where passwords are kept.
// Throws std::invalid_argument for an address that is not of the form above.
WebsiteDefinition SiteFromAddresses(const std::wstring& url, const std::wstring& www);
