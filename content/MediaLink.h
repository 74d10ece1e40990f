#pragma once
// What content records need of media paths and of the document an archive belongs to,
// in one place: embedded-file ids, the path an archive should hold for a media file, the
// missing-file test and opening a media path as a picture.

#include <string>

#include "platform/archive/CArchive.h"

struct CameraInfo;
class TextVariableSlide;
class WinBitmap;

// The document an archive is read or written for, as far as content records use it.
class ArchiveDocument {
  public:
    virtual ~ArchiveDocument() = default;
    virtual bool EmbedsFiles() const = 0;
    virtual std::wstring EmbedFile(const std::wstring& path) = 0;
    virtual void AddMissingTextureGroup(const std::wstring& name) = 0;
};

// Null when the archive belongs to no document.
ArchiveDocument* ArchiveDocumentOf(CArchive& ar);

// The path an archive holds for a media file: with a document that embeds files (or for a
// path already embedded) the document's embedded path of the file, else the path itself.
std::wstring StoredMediaPath(CArchive& ar, const std::wstring& path);
// The id of an embedded-file path ("*\Embedded\<id>\<name>"); 0 for any other path.
UINT EmbeddedFileIdOf(const std::wstring& path);
// "*\Embedded\<id>\<file name of path>".
std::wstring MakeEmbeddedPath(UINT id, const std::wstring& path);
// False for empty, embedded and program-resource paths; else whether the file exists.
bool IsMissingMediaFile(const std::wstring& path);
// Decodes the picture at a media path by its lower-case extension; throws the system's
// exception family when it cannot.
void LoadMediaPicture(WinBitmap& picture, const std::wstring& path, CameraInfo* camera);
// Expands the text variables of the text for the slide (nothing for a null slide).
void ExpandSlideText(std::wstring& text, const TextVariableSlide* slide);
