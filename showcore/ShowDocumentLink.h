#pragma once
// The open show document as the records and media readers below it see it, without
// including it: its embedded files, its template export flag and its user variables.
// CTrevoltDoc implements the interface.
//
// Three ways a document is found:
// - the current document: the one emptied last (every new or opened show is emptied
//   first); text variables and media paths of embedded files resolve against it;
// - the media document: set by a renderer for the length of one drawing (ScopedMediaDocument);
//   media paths use it before the current document;
// - the archive's document: the one a show file is being written or read for
//   (ArchiveDocumentScope); stores of media paths embed their files into it.
// All three are used on the user-interface thread only.

#include <string>
#include <vector>

#include "showcore/UserVariable.h"
#include "platform/archive/CArchive.h"

class EmbeddedFileList;

class ShowDocumentLink {
  public:
    virtual ~ShowDocumentLink() = default;
    virtual EmbeddedFileList& GetEmbeddedFiles() = 0;
    // Records that store media paths embed their files while this is set.
    virtual bool IsExportable() const = 0;
    // Embeds the file (or counts a reference on its entry) and returns its embedded path;
    // the path of id 0 when the file could not be read.
    virtual std::wstring EmbedFile(const std::wstring& path) = 0;
    // The show's user variables.
    virtual const UserVariableList& GetUserVariables() const = 0;
    // Notes a texture group that a record being read uses and that is not installed
    // (each name once); the reader reports them at the end.
    virtual void AddMissingTextureGroup(const std::wstring& name) = 0;
};

// The current document; null when there is none.
ShowDocumentLink* FindCurrentDocument();
// The current document; throws std::truntime_error "The document is not available".
ShowDocumentLink& GetCurrentDocument();
// Registers the current document (null clears it).
void SetCurrentDocument(ShowDocumentLink* document);
// Clears the current document when it is this one (a document going away).
void ForgetCurrentDocument(const ShowDocumentLink* document);

// The document media paths resolve against: the media document when one is set, else
// the current document; null when neither is.
ShowDocumentLink* FindMediaDocument();

// Sets the media document for its lifetime and restores the previous one afterwards, also
// when an exception passes.
class ScopedMediaDocument {
  public:
    explicit ScopedMediaDocument(ShowDocumentLink* document);
    ~ScopedMediaDocument();
    ScopedMediaDocument(const ScopedMediaDocument&) = delete;
    ScopedMediaDocument& operator=(const ScopedMediaDocument&) = delete;

  private:
    ShowDocumentLink* previous_;
};

// Names the document an archive is written or read for until the scope ends; the scope
// must not outlive the archive.
class ArchiveDocumentScope {
  public:
    ArchiveDocumentScope(const CArchive& ar, ShowDocumentLink* document);
    ~ArchiveDocumentScope();
    ArchiveDocumentScope(const ArchiveDocumentScope&) = delete;
    ArchiveDocumentScope& operator=(const ArchiveDocumentScope&) = delete;

  private:
    const CArchive* archive_;
};

// The document the archive belongs to; null when none was named.
ShowDocumentLink* ArchiveDocument(const CArchive& ar);

// The path a record writes for a media file: with a document named for the archive and
// either an embedded path or an exportable document, the embedded path the document gives
// (the file is embedded or its entry referenced); otherwise the path as it is. The path in
// memory is never changed.
std::wstring StoredMediaPath(CArchive& ar, const std::wstring& path);
