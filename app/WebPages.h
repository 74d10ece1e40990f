#pragma once
// The maker's web pages the program opens: the Help menu's pages, context help, the update
// page and its download. Every address starts with the maker's site, one setting
// ("Settings" / "MakerSite" of the program's key, default kDefaultMakerSite).

#include <string>

// The Help menu's pages and the others the program opens by number.
enum WebCommand {
    kWebHomePage = 0,
    kWebContents = 1,
    kWebTechnicalSupport = 2,
    kWebTutorials = 3,
    kWebDownloadUpdate = 4,
    kWebResources = 6
};

// The site, ending in '/'.
std::string MakerSite();
// site + "command?cmd=<command>&setup=<setup>"
std::string WebCommandAddress(int command, int setup);
// site + "help?dlg=<dialog template id>&ctrl=<control id>"
std::string ContextHelpAddress(int dialog, int control);
// "Settings" / "UpdatePage" of the program's key; unset: site + "update"
std::string UpdatePageAddress();

// Opens an http or https address in the user's browser, without waiting; other addresses
// (a file, a program) are refused: false.
bool OpenWebPage(const std::string& address);
void OpenWebCommand(int command, int setup);
