/*
 * Keeps copies of files in memory under numeric ids and counts how often each is used, so a show
 * can carry its media inside itself. Add either counts a reference on an entry it already has or
 * reads the file into a new one; the finders then lead from an embedded path through its id to the
 * bytes. Counting and storing go together: ResetReferences sets the counts to zero, calls to Add
 * build them up again, and Store writes just the entries with a count above zero. Load replaces
 * the whole list, next id included.
 */
#include "showcore/EmbeddedFileList.h"

#include <sys/stat.h>

#include <utility>

#include "showcore/FileBytes.h"
#include "showcore/MediaPath.h"
#include "support/Exceptions.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

namespace {

constexpr WORD kCurrentLayout = 0x8000;
// The class library's tag of a 64-bit time value.
constexpr DWORD kTimeTag = 0x8000000A;

struct FileStamp {
    std::int64_t time = 0;
    std::uint64_t size = 0;
};

// Last-write time and size of a file; zeros when it is missing.
FileStamp StampOf(const std::wstring& path) {
    struct stat st {};
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0) return {};
    return {std::int64_t(st.st_mtim.tv_sec), std::uint64_t(st.st_size)};
}

// Static, because FindBytes returns a reference that must outlive the call.
const std::vector<BYTE>& EmptyBytes() {
    static const std::vector<BYTE> empty;
    return empty;
}

}  // namespace

UINT EmbeddedFileList::Add(const std::wstring& path) {
    if (const UINT id = EmbeddedFileId(path)) {
        // An embedded path is matched by id alone, since it names no file on disk whose time and
        // size could be compared.
        for (auto& entry : entries_) {
            if (entry->id == id) {
                ++entry->references;
                return id;
            }
        }
    }
    const FileStamp stamp = StampOf(path);
    // A size beyond 32 bits never matches an entry.
    if (stamp.size <= kMaxCarriedFileBytes) {
        for (auto& entry : entries_) {
            if (entry->path == path && entry->time == stamp.time && entry->size == DWORD(stamp.size)) {
                ++entry->references;
                return entry->id;
            }
        }
    }
    auto entry = std::make_unique<EmbeddedFileEntry>();
    entry->path = path;
    entry->time = stamp.time;
    entry->size = DWORD(stamp.size);
    entry->references = 1;
    entry->id = nextId_++;
    try {
        entry->bytes = ReadWholeFile(path);
    } catch (const std::exception& e) {
        ErrorBoxF(L"%s", ExceptionMessage(e).c_str());
        return 0;
    }
    entries_.push_back(std::move(entry));
    return entries_.back()->id;
}

const std::vector<BYTE>& EmbeddedFileList::FindBytes(const std::wstring& path) const {
    const EmbeddedFileEntry* entry = FindEntry(EmbeddedFileId(path));
    return entry ? entry->bytes : EmptyBytes();
}

const EmbeddedFileEntry* EmbeddedFileList::FindEntry(UINT id) const {
    if (id == 0) return nullptr;
    for (const auto& entry : entries_)
        if (entry->id == id) return entry.get();
    return nullptr;
}

void EmbeddedFileList::ResetReferences() {
    for (auto& entry : entries_) entry->references = 0;
}

int EmbeddedFileList::CountReferenced() const {
    int count = 0;
    for (const auto& entry : entries_) count += entry->references != 0;
    return count;
}

void EmbeddedFileList::Truncate(std::size_t n) {
    // Guarded because resize would otherwise grow the list with null pointers, which the other
    // methods dereference.
    if (n < entries_.size()) entries_.resize(n);
}

void EmbeddedFileList::Clear() {
    entries_.clear();
}

void EmbeddedFileList::Swap(EmbeddedFileList& other) noexcept {
    entries_.swap(other.entries_);
    std::swap(nextId_, other.nextId_);
}

void EmbeddedFileList::AppendEntry(EmbeddedFileEntry entry) {
    entries_.push_back(std::make_unique<EmbeddedFileEntry>(std::move(entry)));
}

void EmbeddedFileList::Store(CArchive& ar) const {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    // This count must equal the number of entries the loop writes, since Load reads exactly that
    // many; both leave out zero references.
    ar << kCurrentLayout << nextId_ << DWORD(CountReferenced());
    for (const auto& entry : entries_) {
        if (entry->references == 0) continue;
        ar << entry->path << kTimeTag << entry->time << entry->size << entry->references << entry->id
           << entry->bytes;
    }
}

void EmbeddedFileList::Load(CArchive& ar, ShowArchiveContext&) {
    if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
    WORD head = 0;
    ar >> head;
    DWORD nextId = head;
    if (head & 0x8000) {
        ar >> nextId;
    } else {
        WORD high = 0;  // the old layout's u32 next id: its high half is skipped
        ar >> high;
    }
    // Path length byte, time tag, size, references, id and byte count.
    const std::uint32_t count = ReadArchiveCount(ar, 1 + 4 * 5);
    // Built aside and moved in at the end, so an exception halfway leaves entries_ and nextId_
    // alone.
    std::vector<std::unique_ptr<EmbeddedFileEntry>> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<EmbeddedFileEntry>();
        DWORD tag = 0;
        ar >> entry->path >> tag;
        if (tag == kTimeTag) {
            ar >> entry->time;
        } else {
            // Without the tag the value is itself an older 32-bit time; the signed cast keeps
            // times before 1970 negative, so 0xFFFFFFFF becomes -1.
            entry->time = std::int32_t(tag);
        }
        ar >> entry->size >> entry->references >> entry->id >> entry->bytes;
        entries.push_back(std::move(entry));
    }
    entries_ = std::move(entries);
    nextId_ = nextId;
}

bool operator==(const EmbeddedFileList& a, const EmbeddedFileList& b) {
    if (a.nextId_ != b.nextId_ || a.entries_.size() != b.entries_.size()) return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i)
        if (!(*a.entries_[i] == *b.entries_[i])) return false;
    return true;
}
