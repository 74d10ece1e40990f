#pragma once
// The program's resources, found by type name and number as a module's resources are on
// Windows. They are Qt resources ":/<type>/<id>.<type>" whose type name is in lower case,
// so that type names compare without regard to case ("png" and "PNG", "jpeg" and "JPEG"
// are one type). Whatever resource files an executable links are searched: the program's
// own pictures, font, script and icon (library trevolt_resources) and a test's fixtures.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/wintypes.h"

namespace resources {

// The type of bitmap resources (packed DIBs), as RT_BITMAP is on Windows.
inline constexpr std::wstring_view kBitmapType = L"BITMAP";

// The Qt resource path of a type name and number; empty for a type name that cannot name
// a resource (empty, longer than 32 characters, or holding anything but ASCII letters,
// digits and '_'), so that a type taken from a document can never reach another path.
QString ResourcePath(std::wstring_view type, UINT id);

// The resource's bytes; nothing when there is none.
std::optional<std::vector<BYTE>> FindResourceBytes(std::wstring_view type, UINT id);

// The resource's bytes into `bytes`; false, with `bytes` unchanged, when there is none.
bool LoadRawResource(std::wstring_view type, UINT id, std::vector<BYTE>& bytes);

}  // namespace resources
