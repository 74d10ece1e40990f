/*
 * Tracks which show document applies, in three module-wide places: a current document, a media
 * document that takes precedence over it, and a stack of archive and document pairs. The scope
 * classes set an entry and undo it in their destructors, so scopes should nest. StoredMediaPath
 * uses the stack to embed files into the document being written.
 */
#include "showcore/ShowDocumentLink.h"

#include <algorithm>
#include <utility>

#include "showcore/MediaPath.h"
#include "support/Exceptions.h"

namespace {

ShowDocumentLink* g_current = nullptr;
ShowDocumentLink* g_media = nullptr;
// Innermost scope last; archives of nested writes (a template holding a show) each
// find their own.
std::vector<std::pair<const CArchive*, ShowDocumentLink*>> g_archives;

}  // namespace

ShowDocumentLink* FindCurrentDocument() {
    return g_current;
}

ShowDocumentLink& GetCurrentDocument() {
    if (!g_current) throw std::truntime_error(L"The document is not available");
    return *g_current;
}

void SetCurrentDocument(ShowDocumentLink* document) {
    g_current = document;
}

void ForgetCurrentDocument(const ShowDocumentLink* document) {
    if (g_current == document) g_current = nullptr;
    if (g_media == document) g_media = nullptr;
    // A pair left behind would hand out a pointer to a document that is gone.
    std::erase_if(g_archives, [document](const auto& entry) { return entry.second == document; });
}

ShowDocumentLink* FindMediaDocument() {
    return g_media ? g_media : g_current;
}

ScopedMediaDocument::ScopedMediaDocument(ShowDocumentLink* document) : previous_(g_media) {
    g_media = document;
}

ScopedMediaDocument::~ScopedMediaDocument() {
    g_media = previous_;
}

ArchiveDocumentScope::ArchiveDocumentScope(const CArchive& ar, ShowDocumentLink* document) : archive_(&ar) {
    g_archives.emplace_back(&ar, document);
}

ArchiveDocumentScope::~ArchiveDocumentScope() {
    auto it = std::find_if(g_archives.rbegin(), g_archives.rend(),
                           [this](const auto& entry) { return entry.first == archive_; });
    // The base() of a reverse iterator is one element past it, so stepping on first gives the
    // found pair itself.
    if (it != g_archives.rend()) g_archives.erase(std::next(it).base());
}

ShowDocumentLink* ArchiveDocument(const CArchive& ar) {
    for (auto it = g_archives.rbegin(); it != g_archives.rend(); ++it)
        if (it->first == &ar) return it->second;
    return nullptr;
}

std::wstring StoredMediaPath(CArchive& ar, const std::wstring& path) {
    ShowDocumentLink* document = ArchiveDocument(ar);
    // An embedded path goes through the document even when it is not exportable, to have its
    // reference counted.
    if (document && (EmbeddedFileId(path) != 0 || document->IsExportable())) return document->EmbedFile(path);
    return path;
}
