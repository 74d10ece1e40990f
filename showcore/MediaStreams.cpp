/*
 * Opens a media path by choosing the source from its form: bytes embedded in the media document, a
 * program resource or a file on disk. The image stream wraps the chosen stream in inner_ and
 * forwards its calls there, while the SWF reader opens itself on the bytes or the path. Both need
 * a document set beforehand for embedded paths and throw without one.
 */
#include "showcore/MediaStreams.h"

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "showcore/EmbeddedFileList.h"
#include "showcore/MediaPath.h"
#include "showcore/ShowDocumentLink.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

const char* const kStreamWhere = "TrevoltImageFileStream::TrevoltImageFileStream";
const char* const kReaderWhere = "TrevoltSWFReader::TrevoltSWFReader";

}  // namespace

TrevoltImageFileStream::TrevoltImageFileStream(const std::wstring& path) {
    if (IsEmbeddedPath(path)) {
        ShowDocumentLink* document = FindMediaDocument();
        if (!document) IMAGEFILE_THROW(L"No document for embedded file", kStreamWhere);
        const std::vector<BYTE>& bytes = document->GetEmbeddedFiles().FindBytes(path);
        // An entry of no bytes counts as not found too, since FindBytes returns an empty vector in
        // both cases.
        if (bytes.empty()) IMAGEFILE_THROW(L"Can't find embedded file", kStreamWhere);
        inner_ = std::make_unique<IFMemoryStream>(static_cast<const void*>(bytes.data()), UINT(bytes.size()));
        return;
    }
    if (IsResourcePath(path)) {
        const PathName name(path);
        // For "*\Res\PNG\12" the title 12 is the id and the folder's title PNG the type.
        const UINT id = LeadingDecimal(name.GetTitle());
        const std::wstring type = PathName(name.GetFolder()).GetTitle();
        try {
            inner_ = std::make_unique<IFResourceStream>(id, type);
        } catch (const verbose_exception&) {
            IMAGEFILE_THROW(L"Failed to load resource image", kStreamWhere);
        }
        return;
    }
    try {
        inner_ = std::make_unique<IFCFileStream>(NativePath(path));
    } catch (const verbose_exception& e) {
        IMAGEFILE_THROW(ExceptionMessage(e), kStreamWhere);
    }
}

TrevoltImageFileStream::~TrevoltImageFileStream() = default;

TrevoltSWFReader::TrevoltSWFReader(const std::wstring& path) {
    if (!IsEmbeddedPath(path)) {
        Open(path);
        return;
    }
    ShowDocumentLink* document = FindMediaDocument();
    if (!document) throw verbose_exception(L"No document for embedded file", VEX_WHERE(kReaderWhere));
    const std::vector<BYTE>& bytes = document->GetEmbeddedFiles().FindBytes(path);
    if (bytes.empty()) throw verbose_exception(L"Can't find embedded file", VEX_WHERE(kReaderWhere));
    Open(bytes);
}
