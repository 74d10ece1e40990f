#pragma once
// The desktop clipboard as MIME-typed byte blocks (QtGui). Needs a QGuiApplication and
// the user-interface thread; without the application every call fails.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

namespace clipboard {

bool Available();
// The MIME types on the clipboard, in the clipboard's own order.
std::vector<std::string> Formats();
// False when the clipboard holds no data of that type.
bool Get(const std::string& mimeType, std::vector<BYTE>& data);
// Empties the clipboard and puts the data on it as its only format.
bool Replace(const std::string& mimeType, const std::vector<BYTE>& data);

}  // namespace clipboard
