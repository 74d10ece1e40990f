#pragma once
// The installed fonts, as the system's font enumeration lists them: outline fonts
// (TrueType and OpenType) found through fontconfig, each with the Unicode-subset bits of
// its OS/2 table read through FreeType. Windows face names resolve to metric-compatible
// faces through one alias table, so a show made on Windows looks the same here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace text {

struct InstalledFont {
    std::wstring family;    // face name
    std::wstring fullName;  // family and style, "Liberation Sans Bold"
    std::wstring style;     // "Bold", "Regular" ...
    std::string file;
    int faceIndex = 0;
    int weight = 400;  // 100..900
    bool italic = false;
    std::array<std::uint32_t, 4> unicodeRanges{};  // OS/2 ulUnicodeRange1..4
};

// Every installed outline font, in fontconfig's order (families sorted, then styles).
// Enumerated once and kept; safe from any thread.
const std::vector<InstalledFont>& InstalledFonts();

// The face that stands in for a Windows face name ("Arial" -> "Liberation Sans"); other
// names come back unchanged.
std::wstring ResolveFaceAlias(const std::wstring& face);

struct FontFile {
    std::string file;
    int faceIndex = 0;
    std::wstring family;  // the family actually found
    bool exact = false;   // the requested face (or its alias) was found
};

// The font file for a face, weight and slant. A missing face falls back to fontconfig's
// best match (a sans-serif face), so a text in a default face never fails.
FontFile MatchFont(const std::wstring& face, int weight, bool italic);

// The OS/2 Unicode-subset bits of a font file; all zero when the file has no OS/2 table.
std::array<std::uint32_t, 4> ReadUnicodeRanges(const std::string& file, int faceIndex);

}  // namespace text
