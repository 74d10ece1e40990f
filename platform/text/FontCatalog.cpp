/*
 * Lists the installed outline fonts through fontconfig and picks a font file for a requested face.
 * The list is built on first use and then kept for the life of the process; building it reads the
 * Unicode bits of each listed font from its file. Matching does not consult that list: it resolves
 * the alias and asks fontconfig again on each call. FreeType work shares one library object, so it
 * runs under one mutex.
 */
#include "platform/text/FontCatalog.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cwctype>
#include <mutex>

#include "platform/ReadableFile.h"
#include "platform/Utf8.h"

namespace text {
namespace {

// Guards the shared FT_Library, because FreeType does not allow faces to be opened or closed on
// one library from several threads at once. The mutex is not recursive, so code holding it must
// not call ReadUnicodeRanges.
std::mutex& FreeTypeMutex() {
    static std::mutex m;
    return m;
}

// One FreeType library for the process; null when it cannot start. Use under the mutex.
FT_Library FreeType() {
    // The static runs its initialiser once, so a failed start is remembered as null and not tried
    // again.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) ? nullptr : l;
    }();
    return library;
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = wchar_t(std::towlower(wint_t(c)));
    return s;
}

struct Alias {
    const wchar_t* windowsFace;
    const wchar_t* face;
};

// Metric-compatible stand-ins for the faces Windows shows ship with.
constexpr Alias kAliases[] = {
    {L"Arial", L"Liberation Sans"},
    {L"Helvetica", L"Liberation Sans"},
    {L"Times New Roman", L"Liberation Serif"},
    {L"Times", L"Liberation Serif"},
    {L"Courier New", L"Liberation Mono"},
    {L"Courier", L"Liberation Mono"},
    {L"Arial Unicode MS", L"DejaVu Sans"},
    {L"Tahoma", L"DejaVu Sans"},
    {L"Verdana", L"DejaVu Sans"},
    {L"MS Sans Serif", L"Liberation Sans"},
    {L"Microsoft Sans Serif", L"Liberation Sans"},
};

// Converts fontconfig's own weight scale to the 100..900 style scale: fontconfig's regular 80
// becomes 400 and its bold 200 becomes 700.
int FcWeightToCss(int fcWeight) {
    return int(FcWeightToOpenType(fcWeight));
}

// Takes the first value only; a font with names in several languages yields the one fontconfig
// puts first. A missing property gives an empty string, which callers test for.
std::wstring FcString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return utf8::Decode(reinterpret_cast<const char*>(value));
}

std::vector<InstalledFont> Enumerate() {
    std::vector<InstalledFont> fonts;
    if (!FcInit()) return fonts;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX, FC_WEIGHT,
                                            FC_SLANT, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return fonts;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        std::wstring format = FcString(font, FC_FONTFORMAT);
        if (format != L"TrueType" && format != L"CFF") continue;  // outline fonts only
        InstalledFont record;
        record.family = FcString(font, FC_FAMILY);
        record.style = FcString(font, FC_STYLE);
        record.fullName = FcString(font, FC_FULLNAME);
        // Without a full name one is built from the parts: "Liberation Sans" with style "Bold"
        // gives "Liberation Sans Bold", while "Regular" adds nothing.
        if (record.fullName.empty())
            record.fullName =
                record.style == L"Regular" ? record.family : record.family + L" " + record.style;
        if (record.family.empty() || record.fullName.starts_with(L"@")) continue;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        record.file = reinterpret_cast<const char*>(file);
        // FcPatternGetInteger leaves its target alone when the property is missing, so these
        // values serve as the defaults.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        record.faceIndex = index;
        record.weight = FcWeightToCss(weight);
        // Oblique counts as italic too, since anything but roman sets the flag.
        record.italic = slant != FC_SLANT_ROMAN;
        record.unicodeRanges = ReadUnicodeRanges(record.file, index);
        fonts.push_back(std::move(record));
    }
    // The set owns the patterns and their strings; the records hold copies, so it can go now.
    FcFontSetDestroy(set);
    // fontconfig lists in no useful order; families alphabetically, regular styles first.
    std::stable_sort(fonts.begin(), fonts.end(), [](const InstalledFont& a, const InstalledFont& b) {
        if (a.family != b.family) return a.family < b.family;
        if (a.italic != b.italic) return !a.italic;
        // Orders by distance from 400, so weights 400, 500 and 700 (distances 0, 100 and 300) come
        // in that order.
        if (a.weight != b.weight) return std::abs(a.weight - 400) < std::abs(b.weight - 400);
        return a.fullName < b.fullName;
    });
    return fonts;
}

}  // namespace

// Threads that arrive during the first call wait for the enumeration to finish. Fonts installed
// later do not appear until the program restarts.
const std::vector<InstalledFont>& InstalledFonts() {
    static const std::vector<InstalledFont> fonts = Enumerate();
    return fonts;
}

// Compares whole names without regard to case, so "ARIAL" also gives "Liberation Sans". A name not
// in the table keeps its own spelling.
std::wstring ResolveFaceAlias(const std::wstring& face) {
    std::wstring lower = Lower(face);
    for (const auto& alias : kAliases)
        if (lower == Lower(alias.windowsFace)) return alias.face;
    return face;
}

FontFile MatchFont(const std::wstring& face, int weight, bool italic) {
    std::wstring family = ResolveFaceAlias(face);
    FontFile result;
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    // A face name ends at its first NUL, as in a font record.
    family.resize(std::min(family.size(), family.find(L'\0')));
    const std::string familyUtf8 = utf8::Encode(family.empty() ? L"sans-serif" : family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    // A weight of zero or less means no preference and becomes 400; larger values are capped at
    // 1000, the top of the OpenType scale.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? 400 : std::min(weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied: the first adds the configured
    // rules and fallback families, the second fills in properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    FcPatternDestroy(pattern);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            result.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &result.faceIndex);
        result.family = FcString(match, FC_FAMILY);
        FcPatternDestroy(match);
    }
    // Compared with the resolved name, so "Arial" answered by "Liberation Sans" is exact. An empty
    // face is never exact, even though a sans-serif font is found for it.
    result.exact = !result.family.empty() && Lower(result.family) == Lower(family);
    return result;
}

std::array<std::uint32_t, 4> ReadUnicodeRanges(const std::string& file, int faceIndex) {
    std::array<std::uint32_t, 4> ranges{};
    std::lock_guard lock(FreeTypeMutex());
    FT_Library library = FreeType();
    if (!library) return ranges;
    // A font file is read as every named file is: a FIFO in a font folder is passed over.
    platform::ReadableFile opened;
    if (opened.Open(file) != 0) return ranges;
    FT_Face face = nullptr;
    if (!FT_New_Face(library, opened.ReopenPath().c_str(), faceIndex, &face)) {
        // FreeType marks an absent OS/2 table with version 0xFFFF. The table belongs to the face,
        // so its values are copied out before FT_Done_Face.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF) {
            ranges = {std::uint32_t(os2->ulUnicodeRange1), std::uint32_t(os2->ulUnicodeRange2),
                      std::uint32_t(os2->ulUnicodeRange3), std::uint32_t(os2->ulUnicodeRange4)};
        }
        FT_Done_Face(face);
    }
    return ranges;
}

}  // namespace text
