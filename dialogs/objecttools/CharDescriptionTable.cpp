/*
 * Reads compressed tables of character names and looks names up by code. Parse inflates and checks
 * a blob into local vectors, so LoadBlock and MergeFile touch the table only after everything has
 * passed. Both then rebuild the index that Lookup searches, which leaves the entries free to stand
 * in an order other than by code.
 */
#include "dialogs/objecttools/CharDescriptionTable.h"

#include <algorithm>
#include <iterator>

#include "platform/ReadableFile.h"
#include "support/PathName.h"
#include "support/ZLib.h"

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Entries are six bytes long, so the values may be unaligned and are put together byte by byte.
// Widening before the shift keeps a high top byte out of the sign bit of an int.
std::uint32_t LoadLE32(const BYTE* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The blob's table; false when it is not one whose every entry points into its text area.
bool Parse(const BYTE* bytes, std::size_t size, std::vector<CharDescriptionTable::Entry>& entries,
           std::vector<char>& texts) {
    if (size > UINT32_MAX) return false;
    std::vector<BYTE> data;
    if (!ZLib::Uncompress(bytes, std::uint32_t(size), data) || data.size() < 4) return false;
    // Counted in 64 bits, since six times a large 32-bit count would wrap and pass the size check.
    // Two entries give 4 + 12 = 16, where the texts start.
    const std::uint64_t count = LoadLE32(data.data());
    const std::uint64_t heads = 4 + 6 * count;
    if (heads > data.size()) return false;
    const std::size_t textSize = data.size() - std::size_t(heads);
    entries.resize(std::size_t(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BYTE* head = data.data() + 4 + 6 * i;
        entries[i].code = std::uint16_t(head[0] | head[1] << 8);
        entries[i].offset = LoadLE32(head + 2);
        // Lookup relies on this to start inside the texts.
        if (entries[i].offset >= textSize) return false;
    }
    texts.assign(data.begin() + std::ptrdiff_t(heads), data.end());
    return true;
}

}  // namespace

bool CharDescriptionTable::LoadBlock(const BYTE* bytes, std::size_t size) {
    std::vector<Entry> entries;
    std::vector<char> texts;
    if (!Parse(bytes, size, entries, texts)) return false;
    entries_ = std::move(entries);
    texts_ = std::move(texts);
    MakeIndex();
    return true;
}

bool CharDescriptionTable::MergeFile(const std::wstring& path) {
    platform::ReadableFile file;
    if (file.Open(NativePath(path)) != 0 || file.Size() == 0 || file.Size() > kMaxFileBytes) return false;
    std::vector<BYTE> blob(static_cast<std::size_t>(file.Size()));
    if (file.ReadExactly(blob.data(), blob.size()) != 0) return false;

    std::vector<Entry> merged;
    std::vector<char> texts;
    if (!Parse(blob.data(), blob.size(), merged, texts) || merged.empty()) return false;
    // Taken before the new texts are appended: with 500 bytes present, a merged offset of 20
    // becomes 520.
    const auto base = std::uint32_t(texts_.size());
    for (Entry& entry : merged) entry.offset += base;
    const std::uint16_t first = merged.front().code;
    const auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.code == first; });
    entries_.insert(at, merged.begin(), merged.end());
    texts_.insert(texts_.end(), texts.begin(), texts.end());
    MakeIndex();
    return true;
}

// Positions start in table order and the sort is stable, so equal codes keep that order: codes 5,
// 3, 5 give 1, 0, 2, and Lookup of 5 finds entry 0.
void CharDescriptionTable::MakeIndex() {
    byCode_.resize(entries_.size());
    for (std::size_t i = 0; i < byCode_.size(); ++i) byCode_[i] = std::uint32_t(i);
    std::stable_sort(byCode_.begin(), byCode_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return entries_[a].code < entries_[b].code; });
}

std::string CharDescriptionTable::Lookup(std::uint16_t code) const {
    const auto it =
        std::lower_bound(byCode_.begin(), byCode_.end(), code,
                         [&](std::uint32_t at, std::uint16_t c) { return entries_[at].code < c; });
    if (it == byCode_.end() || entries_[*it].code != code) return {};
    const auto begin = texts_.begin() + std::ptrdiff_t(entries_[*it].offset);
    return std::string(begin, std::find(begin, texts_.end(), '\0'));
}
