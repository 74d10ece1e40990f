/*
 * Holds paths in memory as byte strings and converts them to and from the wide strings of numbered
 * profile values. Add and Remove change memory only, so a change outlasts the run only after
 * WriteList.
 */
#include "app/RecentFileList.h"

#include <algorithm>

#include "controls/Profile.h"
#include "platform/Utf8.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {
std::wstring EntryName(int index) {
    return L"File" + std::to_wstring(index + 1);
}
}  // namespace

void CRecentFileList::ReadList() {
    entries_.clear();
    for (int i = 0; i < kSize; ++i) {
        const std::wstring path = GetProfileString(kRecentFileSection, EntryName(i));
        if (path.empty()) break;
        entries_.push_back(utf8::EncodeName(path));
    }
}

// Entries are the file system's bytes; a name that is not UTF-8 is stored with its bytes kept.
void CRecentFileList::WriteList() const {
    // Runs over all ten slots, not just the filled ones: with three entries, File4 to File10 are
    // written empty, and the next ReadList stops at File4.
    for (int i = 0; i < kSize; ++i)
        WriteProfileString(kRecentFileSection, EntryName(i),
                           i < Size() ? utf8::DecodeName(entries_[std::size_t(i)]) : std::wstring());
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // Drops equal entries first, so the path is listed once; the comparison is by exact bytes,
    // case included.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (Size() > kSize) entries_.resize(kSize);
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= Size()) return;
    entries_.erase(entries_.begin() + index);
}

QString CRecentFileList::MenuText(int index, const std::string& path) {
    // Index 0 gives "&1" and index 8 "&9"; index 9 gives "1&0", since the digit 1 already belongs
    // to the first entry.
    const QString number = index + 1 < 10 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    QString shown = QString::fromStdWString(DisplayPathFromHome(Utf8ToWide(path)));
    // An '&' in a file name is text, not a mnemonic.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return number + QLatin1Char(' ') + shown;
}
