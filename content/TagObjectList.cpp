/*
 * Copies, edits, compares and rescales an ordered list of drawn objects, and turns it into bytes
 * and back for files and the clipboard. Each object is stored with its type code in front, so
 * loading can create the right class before it reads the fields. Files and clipboard share one
 * byte form headed by a build number, which picks the layout to read. They load into a temporary
 * list that replaces the caller's objects only after the whole read succeeded.
 */
#include "content/TagObjectList.h"

#include <algorithm>
#include <utility>

#include "content/FontProps.h"
#include "content/PictureInfoCache.h"
#include "content/Rounding.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "support/gui/Clipboard.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

namespace {
// Lists of builds before this one were stored in another layout (text boxes, then graphics).
constexpr UINT kFirstCountedListBuild = 3339;

POINT Centre(const RECT& r) {
    return POINT{LONG((std::int64_t(r.left) + r.right) / 2), LONG((std::int64_t(r.top) + r.bottom) / 2)};
}

// Each edge is limited by itself, so a rectangle pushed past the LONG range loses size instead of
// wrapping around.
RECT Moved(const RECT& r, std::int64_t dx, std::int64_t dy) {
    auto clamp = [](std::int64_t v) { return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    return RECT{clamp(r.left + dx), clamp(r.top + dy), clamp(r.right + dx), clamp(r.bottom + dy)};
}
// Lists up to this build held text boxes only.
constexpr UINT kLastTextOnlyListBuild = 2926;

// The graphics of a list before build 3339: a path choosing picture or movie, the
// rectangle, the action, the old size fields and the effects. A picture that cannot be
// read is left out; the effects are read first so the next graphic starts in place.
std::unique_ptr<TandGObj> LoadLegacyGraphic(CArchive& ar, ShowArchiveContext& context) {
    std::wstring path;
    ar >> path;
    const bool movie = PathName(path).GetExtensionLower() == L"swf";
    std::unique_ptr<TAGFileGraphic> graphic;
    if (movie) {
        graphic = std::make_unique<TAGSwfMovie>();
    } else {
        graphic = std::make_unique<TAGPicture>();
    }
    graphic->path = path;
    std::int32_t edges[4] = {};
    for (std::int32_t& edge : edges) ar >> edge;
    graphic->rect = RECT{edges[0], edges[1], edges[2], edges[3]};
    graphic->LoadLegacyAction(ar, context);
    DWORD flags = 0, frameCount = 0;
    std::int32_t width = 0, height = 0;
    double frameRate = 0;
    ar >> flags >> width >> height >> frameRate >> frameCount;
    graphic->entry.Load(ar, context);
    graphic->exit.Load(ar, context);
    if (auto* swf = dynamic_cast<TAGSwfMovie*>(graphic.get())) {
        swf->flags = flags;
        swf->frameRate = frameRate;
        swf->frameCount = frameCount;
        swf->width = width;
        swf->height = height;
        return graphic;
    }
    // Whatever is not a movie was created as a TAGPicture above, so the cast needs no check. For a
    // picture, flags, frameRate and frameCount were read only to move past them.
    auto* picture = static_cast<TAGPicture*>(graphic.get());
    // Twips to pixels, rounded.
    picture->width = TruncClamp(width / 20.0 + 0.5);
    picture->height = TruncClamp(height / 20.0 + 0.5);
    try {
        picture->SetThumbnail(PictureInfoCache::Lookup(path).thumbnail);
    } catch (const verbose_exception&) {
        return nullptr;
    }
    return graphic;
}

}  // namespace

void LoadLegacyTagObjects(CArchive& ar, ShowArchiveContext& context, TagObjectList& list) {
    // A text box takes at least its font, text and rectangle; a graphic its path,
    // rectangle and size fields.
    const std::uint32_t textCount = ReadArchiveCount(ar, 1 + 4 + 1 + 1 + 4 + 1 + 16);
    for (std::uint32_t i = 0; i < textCount; ++i) {
        auto box = std::make_unique<TAGTextBox>();
        box->LoadLegacy(ar, context);
        list.Append(std::move(box));
    }
    if (context.build <= kLastTextOnlyListBuild) return;
    const std::uint32_t graphicCount = ReadArchiveCount(ar, 1 + 16 + 4 + 4 + 8 + 8 + 4);
    // A picture that could not be read arrives as null and Append drops it, so the list can gain
    // fewer objects than graphicCount.
    for (std::uint32_t i = 0; i < graphicCount; ++i) list.Append(LoadLegacyGraphic(ar, context));
}

TagObjectList::TagObjectList(const TagObjectList& other) {
    objects_.reserve(other.objects_.size());
    for (const auto& object : other.objects_) objects_.push_back(object->Clone());
}

// The clones are complete before the old objects go, so an exception from Clone leaves this list
// unchanged.
TagObjectList& TagObjectList::operator=(const TagObjectList& other) {
    if (this != &other) {
        Objects clones;
        clones.reserve(other.objects_.size());
        for (const auto& object : other.objects_) clones.push_back(object->Clone());
        objects_ = std::move(clones);
    }
    return *this;
}

bool TagObjectList::operator==(const TagObjectList& other) const {
    if (objects_.size() != other.objects_.size()) return false;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!(*objects_[i] == *other.objects_[i])) return false;
    return true;
}

// Ignoring null keeps empty slots out, which the other methods need because they dereference
// entries unchecked.
void TagObjectList::Append(std::unique_ptr<TandGObj> object) {
    if (object) objects_.push_back(std::move(object));
}

// Ends past the size are pulled in: with 5 source objects, first 3 and last 9 clone objects 3 and
// 4, and first at or past last clones nothing. The clones are gathered before the insertion, so
// source may be this same list.
void TagObjectList::InsertClones(std::size_t position, const TagObjectList& source, std::size_t first,
                                 std::size_t last) {
    last = std::min(last, source.objects_.size());
    position = std::min(position, objects_.size());
    Objects clones;
    for (std::size_t i = first; i < last; ++i) clones.push_back(source.objects_[i]->Clone());
    objects_.insert(objects_.begin() + std::ptrdiff_t(position), std::make_move_iterator(clones.begin()),
                    std::make_move_iterator(clones.end()));
}

void TagObjectList::MoveObject(std::size_t from, std::size_t to) {
    if (from >= objects_.size() || to > objects_.size() || to == from || to == from + 1) return;
    std::unique_ptr<TandGObj> object = std::move(objects_[from]);
    objects_.erase(objects_.begin() + std::ptrdiff_t(from));
    // The target counts positions before the removal, so it drops by one when the object came from
    // in front of it. In A B C D E, moving 1 to 4 takes out B, turns 4 into 3 and gives A C D B E.
    if (to > from) --to;
    objects_.insert(objects_.begin() + std::ptrdiff_t(to), std::move(object));
}

void TagObjectList::CollectMissingFiles(MissingFileList& paths) {
    for (auto& object : objects_) object->CollectMissingFiles(paths);
}

void TagObjectList::Store(CArchive& ar) const {
    WriteArchiveBool(ar, flag);
    ar << DWORD(objects_.size());
    for (const auto& object : objects_) StoreTagObject(ar, *object);
}

void TagObjectList::Load(CArchive& ar, ShowArchiveContext& context) {
    objects_.clear();
    // The old layout has no flag byte, so flag keeps its value. Its objects are appended straight
    // to this list, and a failure halfway must clear them again.
    if (context.build < kFirstCountedListBuild) {
        try {
            LoadLegacyTagObjects(ar, context, *this);
        } catch (...) {
            objects_.clear();
            throw;
        }
        return;
    }
    BYTE stored = 0;
    ar >> stored;
    flag = stored != 0;
    // Nothing is reserved: the list grows only by objects the file really holds.
    const std::uint32_t count = ReadArchiveCount(ar);
    Objects objects;
    for (std::uint32_t i = 0; i < count; ++i) objects.push_back(LoadTagObject(ar, context));
    objects_ = std::move(objects);
}

std::unique_ptr<TandGObj> CreateTagObject(std::int32_t type) {
    switch (type) {
        case TandGObj::kTextBox:
            return std::make_unique<TAGTextBox>();
        case TandGObj::kPicture:
            return std::make_unique<TAGPicture>();
        case TandGObj::kSwfMovie:
            return std::make_unique<TAGSwfMovie>();
        case TandGObj::kShape:
            return std::make_unique<TAGShape>();
        case TandGObj::kGroup:
            return std::make_unique<TAGGroup>();
        case TandGObj::kSlideNav:
            return std::make_unique<TAGSlideNav>();
        default:
            return nullptr;
    }
}

void StoreTagObject(CArchive& ar, const TandGObj& object) {
    ar << DWORD(object.GetType());
    object.StoreBase(ar);
    object.Store(ar);
}

std::unique_ptr<TandGObj> LoadTagObject(CArchive& ar, ShowArchiveContext& context) {
    DWORD type = 0;
    ar >> type;
    // Codes above INT32_MAX do not fit the signed type, so they count as unknown. Without a class
    // the extent of the object's fields is not known, so the load cannot skip it and has to stop.
    std::unique_ptr<TandGObj> object =
        type <= DWORD(INT32_MAX) ? CreateTagObject(std::int32_t(type)) : nullptr;
    if (!object) throw CArchiveException(CArchiveException::none, "unknown object type");
    object->LoadBase(ar, context);
    object->Load(ar, context);
    return object;
}

bool RescaleTagObjects(TagObjectList& list, const MovieSizeChange& change, int oldWidth, int oldHeight) {
    // Rectangles are in 1/10000 of the movie size and so scale with it by themselves; work is
    // needed only for what is to keep its pixel size or place.
    const bool all = change.scalePositions && change.scaleSizes && change.scaleFonts;
    if (all || list.Empty()) return false;
    if (oldWidth <= 0 || oldHeight <= 0 || change.width <= 0 || change.height <= 0) return false;
    const RECT oldArea{0, 0, oldWidth, oldHeight};
    const RECT newArea{0, 0, change.width, change.height};
    bool changed = false;
    for (auto& object : list.GetObjects()) {
        const RECT before = object->rect;
        // Going to pixels of the old movie and back to units of the new one gives the rectangle
        // that keeps both place and size in pixels. From 1000 x 1000 to 2000 x 2000, (2000, 2000,
        // 4000, 4000) becomes (1000, 1000, 2000, 2000).
        const RECT pixels = object->GetPixelRect(oldArea);
        const RECT converted = TandGObj::ToRelativeRect(pixels, newArea);
        if (change.scalePositions && change.scaleSizes) {
            // Positions and sizes both follow the movie: the rectangle stays as it is.
        } else if (change.scalePositions) {
            // Keeps the size in pixels and puts the centre back at its old relative place: in that
            // example it moves from 1500 to 3000, giving (2500, 2500, 3500, 3500).
            const POINT want = Centre(before), have = Centre(converted);
            object->rect = Moved(converted, std::int64_t(want.x) - have.x, std::int64_t(want.y) - have.y);
        } else if (change.scaleSizes) {
            // The reverse case: the relative size stays and the centre keeps its pixel place, so
            // the example gives (500, 500, 2500, 2500).
            const POINT want = Centre(converted), have = Centre(before);
            object->rect = Moved(before, std::int64_t(want.x) - have.x, std::int64_t(want.y) - have.y);
        } else {
            object->rect = converted;
        }
        changed = changed || !(object->rect == before);
        if (!change.scaleFonts && object->GetType() == TandGObj::kTextBox) {
            FontProps& font = static_cast<TAGTextBox&>(*object).font;
            // Shrinks the size by as much as the height grows, so size times height stays the same
            // but for rounding: from 480 to 960 pixels, size 40 becomes 20.
            const std::int32_t size =
                TruncClamp(double(oldHeight) / double(change.height) * double(font.size) + 0.5);
            changed = changed || size != font.size;
            font.size = size;
        }
    }
    return changed;
}

std::vector<BYTE> StoreTagObjectBytes(const TagObjectList& list) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar.SetObjectSchema(kCurrentBuild);
    ar << DWORD(kCurrentBuild);
    list.Store(ar);
    return file.Detach();
}

namespace {
void LoadTagObjects(CArchive& ar, TagObjectList& list) {
    DWORD build = 0;
    ar >> build;
    // Data of a later build may have a layout that the branches here do not know, so it is refused
    // before the list is read.
    if (build > kCurrentBuild)
        throw CArchiveException(CArchiveException::badSchema, "objects of a later program");
    ar.SetObjectSchema(build);
    ShowArchiveContext context{build};
    TagObjectList loaded;
    loaded.Load(ar, context);
    list.GetObjects() = std::move(loaded.GetObjects());
    list.flag = loaded.flag;
}
}  // namespace

void LoadTagObjectBytes(const std::vector<BYTE>& bytes, TagObjectList& list) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    LoadTagObjects(ar, list);
}

void StoreTagObjectFile(const std::wstring& path, const TagObjectList& list) {
    // Serialises in memory first, so an exception from Store comes before the file is opened.
    const std::vector<BYTE> bytes = StoreTagObjectBytes(list);
    CFileStream file(NativePath(path), CFileStream::modeWrite);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

void LoadTagObjectFile(const std::wstring& path, TagObjectList& list) {
    CFileStream file(NativePath(path), CFileStream::modeRead);
    CArchive ar(file, CArchive::load);
    LoadTagObjects(ar, list);
}

UINT TagObjectClipboardFormat() {
    return RegisterClipboardFormat(kTagObjectClipboardFormat);
}

void CopyTagObjectsToClipboard(const TagObjectList& list) {
    Clipboard clipboard;
    clipboard.SetData(TagObjectClipboardFormat(), StoreTagObjectBytes(list));
}

bool PasteTagObjectsFromClipboard(TagObjectList& list) {
    Clipboard clipboard;
    const UINT format = TagObjectClipboardFormat();
    // False means only that the format is absent; bytes that fail to load raise an exception
    // instead, with the list unchanged.
    if (clipboard.FindFormat({format}) != format) return false;
    LoadTagObjectBytes(clipboard.GetData(format), list);
    return true;
}
