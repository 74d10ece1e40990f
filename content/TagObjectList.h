#pragma once
// An owning, ordered list of text-and-graphics objects (drawing order: first drawn first,
// last on top; also the depth order in the movie), with its stored form, the factory that
// recreates objects by type code, the object file (".ttg") and the clipboard format.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "content/TandGObj.h"
#include "showcore/ShowArchive.h"

class TagObjectList {
  public:
    using Objects = std::vector<std::unique_ptr<TandGObj>>;

    TagObjectList() = default;
    // A copy holds clones of every object and starts with the flag set, like a new list.
    TagObjectList(const TagObjectList& other);
    // Replaces the objects with clones of the other's; this list keeps its own flag.
    TagObjectList& operator=(const TagObjectList& other);
    TagObjectList(TagObjectList&&) noexcept = default;
    TagObjectList& operator=(TagObjectList&&) noexcept = default;
    ~TagObjectList() = default;

    // Same count and each object equal to the one at the same position; not the flag.
    bool operator==(const TagObjectList& other) const;
    bool operator!=(const TagObjectList& other) const { return !(*this == other); }

    std::size_t Size() const { return objects_.size(); }
    bool Empty() const { return objects_.empty(); }
    TandGObj& operator[](std::size_t index) { return *objects_[index]; }
    const TandGObj& operator[](std::size_t index) const { return *objects_[index]; }
    Objects& GetObjects() { return objects_; }
    const Objects& GetObjects() const { return objects_; }

    void Clear() { objects_.clear(); }
    void Append(std::unique_ptr<TandGObj> object);
    // Inserts clones of [first, last) of another list at the position.
    void InsertClones(std::size_t position, const TagObjectList& source, std::size_t first, std::size_t last);
    // Takes the object at from out and puts it back just before the object that was at
    // to; to equal to the size puts it last; nothing when to is from or from + 1.
    void MoveObject(std::size_t from, std::size_t to);
    void CollectMissingFiles(MissingFileList& paths);

    // Flag byte, u32 count, then per object its u32 type code, the base fields and the
    // class's fields.
    void Store(CArchive& ar) const;
    // Replaces the objects with the archive's. An unknown type code raises
    // CArchiveException(none), a count the file cannot hold CArchiveException(badClass), a
    // short read CArchiveException(endOfFile); the list is then empty.
    void Load(CArchive& ar, ShowArchiveContext& context);

    bool flag = true;

  private:
    Objects objects_;
};

// A new object of the type code with its defaults; null for an unknown code.
std::unique_ptr<TandGObj> CreateTagObject(std::int32_t type);
// One stored object (type code, base fields, class fields).
void StoreTagObject(CArchive& ar, const TandGObj& object);
std::unique_ptr<TandGObj> LoadTagObject(CArchive& ar, ShowArchiveContext& context);
// The list layout before build 3339: text boxes, then (after build 2926) pictures and
// movies, appended to the list.
void LoadLegacyTagObjects(CArchive& ar, ShowArchiveContext& context, TagObjectList& list);

// The new movie size and what to scale with it.
struct MovieSizeChange {
    int width = 0;  // pixels
    int height = 0;
    bool scalePositions = true;
    bool scaleSizes = true;
    bool scaleFonts = true;
    bool scaleFrame = true;    // the frame width, by the mean of the two ratios
    bool scaleMargins = true;  // the matte margins, by the width and height ratios
};
// Adjusts the objects' rectangles (and text box font sizes) from a movie of oldWidth x
// oldHeight pixels to the new size; true when it changed the list.
bool RescaleTagObjects(TagObjectList& list, const MovieSizeChange& change, int oldWidth, int oldHeight);

// The object file: u32 build number, then a stored list read under that build.
std::vector<BYTE> StoreTagObjectBytes(const TagObjectList& list);
// Replaces the list's objects; a file of a build this program cannot read, or damaged,
// raises CArchiveException and leaves the list as it was.
void LoadTagObjectBytes(const std::vector<BYTE>& bytes, TagObjectList& list);
// The same as files (program paths); writing replaces the file only when complete.
void StoreTagObjectFile(const std::wstring& path, const TagObjectList& list);
void LoadTagObjectFile(const std::wstring& path, TagObjectList& list);

// The clipboard format of objects: the bytes of an object file.
inline constexpr const wchar_t* kTagObjectClipboardFormat = L"Trevolt TAG Object";
UINT TagObjectClipboardFormat();
// Puts the objects on the clipboard (Clipboard's failures pass on).
void CopyTagObjectsToClipboard(const TagObjectList& list);
// Replaces the list's objects with the clipboard's; false (list unchanged) when it holds none.
bool PasteTagObjectsFromClipboard(TagObjectList& list);
