#pragma once
// Fonts for this process only, as private font resources are on Windows: a font file is
// added to fontconfig's application fonts (where the font layer, platform/text, looks for
// faces) and to Qt's font database (when a QGuiApplication runs). The program's symbol font
// "Quorvane Symbols" travels as its TTF resource 444 and is added this way at start-up.
//
// The font layer's list of installed fonts is made once, on first use; a font added after
// that is found by face name but not listed, so the program adds its font first.

#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace resources {

// The program's symbol font resource.
inline constexpr std::wstring_view kSymbolFontType = L"TTF";
inline constexpr UINT kSymbolFontId = 444;

// Adds the font file; false when fontconfig cannot read it as a font. Adding a file twice
// adds it once.
bool AddPrivateFontFile(const std::string& path);
// Takes the file out of both databases again (the file itself stays); false when it was
// not added.
bool RemovePrivateFontFile(const std::string& path);

// Writes the font resource's bytes to a new temporary file with the extension "ttf" in the
// program's temporary folder (PathName::MakeTempFile) and adds it. Returns the file's
// path, which the caller removes and deletes at exit. Throws verbose_exception when the
// resource is missing, the file cannot be written or the bytes are not a font; nothing is
// left on disk then.
std::wstring InstallResourceFont(std::wstring_view type = kSymbolFontType, UINT id = kSymbolFontId);

// Takes a font InstallResourceFont installed out of both databases and deletes its file.
void UninstallResourceFont(const std::wstring& path);

// The program's symbol font for the life of the object: installed when it is made (a
// failure leaves the program without it and is kept as the error), uninstalled and its
// file deleted when it goes.
class ResourceFontScope {
  public:
    ResourceFontScope();
    ~ResourceFontScope();
    ResourceFontScope(const ResourceFontScope&) = delete;
    ResourceFontScope& operator=(const ResourceFontScope&) = delete;

    // The font file (program form), empty when it could not be installed.
    const std::wstring& Path() const { return path_; }
    // Why it could not be installed; empty when it was.
    const std::string& Error() const { return error_; }

  private:
    std::wstring path_;
    std::string error_;
};

}  // namespace resources
