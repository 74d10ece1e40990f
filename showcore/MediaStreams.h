#pragma once
// Readers that open any media path: a file on disk, a file embedded in the show (found in
// the media document, see ShowDocumentLink.h) or a picture among the program's resources.
// Streams over embedded files point into the document's entry and must not outlive it.

#include <memory>
#include <string>

#include "Libraries/ImageFile/ImageFileStream.h"
#include "swf/reader/SWFReader.h"

// An image stream over a media path. Failures throw ImageFile::Exception: "No document
// for embedded file", "Can't find embedded file", "Failed to load resource image", or the
// file's own opening error.
class TrevoltImageFileStream : public ImageFileStream {
  public:
    explicit TrevoltImageFileStream(const std::wstring& path);
    ~TrevoltImageFileStream() override;

    void Write(const void* bytes, UINT count) override { inner_->Write(bytes, count); }
    UINT Read(void* destination, UINT count) override { return inner_->Read(destination, count); }
    void Seek(INT offset, INT origin) override { inner_->Seek(offset, origin); }
    UINT Tell() override { return inner_->Tell(); }
    const BYTE* MapRead(UINT& size) override { return inner_->MapRead(size); }

  private:
    std::unique_ptr<ImageFileStream> inner_;
};

// An SWF reader opened on a media path (a file or an embedded file; resource paths are
// files like any other here). Failures throw verbose_exception "No document for embedded
// file" or "Can't find embedded file", or the reader's own swf::ErrorSWF.
class TrevoltSWFReader : public swf::SWFReader {
  public:
    explicit TrevoltSWFReader(const std::wstring& path);
};
