/*
 * Keeps a single static record with the textures folder, the names of the installed groups and the
 * one group held in memory. InitTextureLibrary has to run first, because the paths for reading,
 * writing and listing are all built from the folder it stores. Whatever needs a group's textures
 * goes through SelectTextureGroup, which replaces the loaded group when another name is asked for,
 * and then reads the shared current group.
 */
#include "content/TextureLibrary.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>

#include "content/FillProps.h"
#include "imaging/textures/TextureGroup.h"
#include "platform/archive/CArchive.h"
#include "support/FindFile.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"

namespace {

// Tile i of the strip, counted from the left, takes names[i]; an empty entry gives a texture with
// an empty name.
struct TextureStrip {
    UINT resource;
    std::array<const wchar_t*, 10> names;
};

// The default group: five JPEG strips of ten 128 x 128 tiles each, in this order.
constexpr int kTileSide = 128;
// The order here, not the resource number, decides each texture's index in the group, and
// FillTexture finds its texture by that index. With all strips loaded in full, Anigre is 10 and
// Yewwood 30, so reordering strips or names changes what an index means.
constexpr std::array<TextureStrip, 5> kDefaultStrips = {{
    {407,
     {L"Brown Paper Bag", L"", L"White Paper Bag", L"Green Paper Bag", L"Parchment", L"", L"Newsprint", L"",
      L"", L""}},
    {408,
     {L"Anigre", L"Rosewood", L"Birdseye Maple", L"White Maple", L"Walnut Burl", L"Brazilian Rosewood",
      L"Ash", L"Cherry", L"Sepele", L"Hackberry"}},
    {410,
     {L"Honduran Mahogany", L"Luan Mahagony", L"Mahogany", L"Maple Burl", L"Ash Burl", L"Lacewood", L"Teak",
      L"White Oak", L"Red Oak", L"Walnut"}},
    {409,
     {L"Yewwood", L"Gravel", L"Belgian Blocks", L"Bark", L"Granite", L"Grey Marble", L"Rattan", L"Stucco",
      L"Snake", L"Grass"}},
    {411,
     {L"Beige Muslin", L"Blue Muslin", L"Satin", L"Denim", L"Cable Knit", L"Corduroy", L"Flower Upholstery",
      L"Swimming Pool", L"Lagoon", L"Hieroglyphics"}},
}};

struct Library {
    std::wstring folder;
    std::vector<std::wstring> installed;
    TextureGroup current;
    std::wstring currentName;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// A group name comes from show files: one that could leave the textures folder names no group.
bool IsGroupFileName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos;
}

// Plain joining, which relies on the folder already ending in a backslash.
std::wstring GroupPath(const std::wstring& name) {
    return TheLibrary().folder + name + kTextureGroupExtension;
}

}  // namespace

void InitTextureLibrary(const std::wstring& folder) {
    Library& library = TheLibrary();
    library.folder = PathName(folder).GetPath();
    if (!library.folder.empty() && library.folder.back() != L'\\') library.folder += L'\\';
    if (!PathName(library.folder).Exists()) PathName(library.folder).CreateFolder(true);
    // Written before the listing, so that the new file is there to be found by it.
    CreateDefaultTextureGroup();
    ListTextureGroups();
}

const std::wstring& GetTextureFolder() {
    return TheLibrary().folder;
}

void BuildDefaultTextureGroup(TextureGroup& group) {
    // The group passed in may hold textures already; they are replaced, not added to.
    group.Textures().clear();
    for (const TextureStrip& strip : kDefaultStrips) {
        JpegBitmap jpeg;
        if (!jpeg.LoadResource(L"jpeg", strip.resource)) continue;
        WinBitmap picture;
        jpeg.ToWinBitmap(picture);
        if (picture.Width() < kTileSide || picture.Height() < kTileSide) continue;
        // Brought to the depth of the 24-bit tiles it is copied into.
        if (picture.BitsPerPixel() != 24) picture.ConvertDepthInPlace(24);
        // Only whole tiles count, and no more than there are names: a strip 1000 pixels wide gives
        // 1000 / 128 = 7 tiles, one of 1280 or wider gives 10.
        const int tiles = std::min<int>(picture.Width() / kTileSide, int(strip.names.size()));
        for (int i = 0; i < tiles; ++i) {
            WinBitmap tile(kTileSide, kTileSide, 24);
            // Tile 2, for example, is copied from x 256 up to 384 of the strip's top 128 rows.
            tile.BitBltRect(picture, 0, 0, RECT{kTileSide * i, 0, kTileSide * (i + 1), kTileSide});
            group.AddTexture(tile, 90)->name = strip.names[std::size_t(i)];
        }
    }
}

bool CreateDefaultTextureGroup() {
    try {
        TextureGroup group;
        BuildDefaultTextureGroup(group);
        CFileStream file(NativePath(GroupPath(kDefaultTextureGroupName)), CFileStream::modeWrite);
        CArchive ar(file, CArchive::store);
        StoreTextureGroup(ar, group);
        file.Commit();
        return true;
    } catch (const std::exception&) {
        // Reached by a standard exception from any step above, be it building the group, opening
        // the file, storing or committing.
        ErrorBoxF(L"Error creating the default texture group");
        return false;
    }
}

void ListTextureGroups() {
    Library& library = TheLibrary();
    // Cleared before the search, so a folder without group files leaves an empty list and not the
    // previous one.
    library.installed.clear();
    win32::FindFile find;
    if (!find.First(library.folder + L"*" + kTextureGroupExtension)) return;
    while (find.Next()) {
        if (find.IsFolder()) continue;
        library.installed.push_back(PathName(find.GetFileName()).GetTitle());
    }
}

const std::vector<std::wstring>& GetInstalledTextureGroups() {
    return TheLibrary().installed;
}

bool IsTextureGroupInstalled(const std::wstring& name) {
    const auto& installed = TheLibrary().installed;
    return std::find(installed.begin(), installed.end(), name) != installed.end();
}

bool SelectTextureGroup(const std::wstring& name) {
    Library& library = TheLibrary();
    // The name alone decides: a group file rewritten in the meantime is not read again while its
    // name stays current.
    if (!library.currentName.empty() && name == library.currentName) return true;
    if (!IsGroupFileName(name)) {
        library.currentName.clear();
        return false;
    }
    try {
        CFileStream file(NativePath(GroupPath(name)), CFileStream::modeRead);
        CArchive ar(file, CArchive::load);
        // Read straight into the shared group, so a failure midway may leave it changed. The name
        // is therefore set only once the read has finished, and cleared in the handler below.
        LoadTextureGroup(ar, library.current);
        library.currentName = name;
        return true;
    } catch (const std::exception&) {
        library.currentName.clear();
        return false;
    }
}

// Refers to the one shared slot, so a later SelectTextureGroup of another name changes what a held
// reference shows.
const TextureGroup& GetCurrentTextureGroup() {
    return TheLibrary().current;
}

void FillTextureImageList(const std::wstring& name, CImageList& list) {
    if (!SelectTextureGroup(name)) return;
    constexpr int kThumbnailSide = 64;
    GetCurrentTextureGroup().MakeImageList(list, kThumbnailSide);
}

// Asking for a name can switch the current group, since a texture that is not custom has its group
// selected first. The result is empty when the group cannot be loaded or holds no texture at this
// index.
std::wstring FillTexture::GetName() const {
    if (IsCustom()) return name;
    if (!SelectTextureGroup(name)) return {};
    const auto& textures = GetCurrentTextureGroup().Textures();
    return index < textures.size() ? textures[index]->name : std::wstring();
}
