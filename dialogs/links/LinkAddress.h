#pragma once
// Opening a link's address for the user to try it: only web pages (http, https) and mail
// addresses (mailto) go to the desktop; anything else (a file, a program, another scheme)
// is never handed to the shell.

#include <string>

// True for a well-formed http, https or mailto address.
bool IsTestableLinkAddress(const std::wstring& address);
// Opens the address with the user's browser or mail program without waiting; false, with
// nothing opened, for an address IsTestableLinkAddress refuses or when the desktop fails.
bool OpenLinkAddress(const std::wstring& address);
