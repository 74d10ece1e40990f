#include "imaging/jpeg/ReducedImageLoad.h"

#include <memory>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "support/PathName.h"

int ReductionCovering(int width, int height, int minWidth, int minHeight) {
    for (int reduction : {8, 4, 2})
        if (width / reduction >= minWidth && height / reduction >= minHeight) return reduction;
    return 1;
}

namespace {

template <typename Choose>
int LoadReduced(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension, Choose choose,
                CameraInfo* camera, std::vector<BYTE>* extra) {
    static const char* const kWhere = "WinBitmap::LoadImageFileReduced";
    if (extension != L"jpg" && extension != L"jpeg") {
        LoadImageFile(picture, stream, extension, camera, extra);
        return 1;
    }
    std::unique_ptr<ImageFile> reader = OpenImageFile(stream, extension, camera, extra);
    if (!dynamic_cast<JpegImageFile*>(reader.get())) {  // another reader registered for JPEG
        ReadImageFile(picture, *reader);
        return 1;
    }
    const int reduction = choose(reader->width, reader->height);
    reader->outputWidth = (reader->width + reduction - 1) / reduction;
    reader->outputHeight = (reader->height + reduction - 1) / reduction;
    try {
        // The decoder writes every row, also when it fails part way.
        picture.CreateUncleared(reader->outputWidth, reader->outputHeight, reader->channels == 1 ? 8 : 24);
        WinBitmapIFImage sink(&picture);
        reader->ReadImage(sink);
    } catch (const verbose_exception&) {
        throw;
    } catch (...) {
        throw verbose_exception(L"Unknown error reading image file", VEX_WHERE(kWhere));
    }
    return reduction;
}

}  // namespace

int LoadImageFileAtLeast(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension,
                         int minWidth, int minHeight, CameraInfo* camera, std::vector<BYTE>* extra) {
    return LoadReduced(
        picture, stream, extension,
        [&](int width, int height) { return ReductionCovering(width, height, minWidth, minHeight); }, camera,
        extra);
}

int LoadImageFileReduced(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension,
                         int reduction, CameraInfo* camera, std::vector<BYTE>* extra) {
    if (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8)
        throw verbose_exception(L"no such reduction", VEX_WHERE("WinBitmap::LoadImageFileReduced"));
    return LoadReduced(
        picture, stream, extension, [&](int, int) { return reduction; }, camera, extra);
}

int LoadImageFileAtLeastFromPath(WinBitmap& picture, const std::wstring& path, int minWidth, int minHeight,
                                 CameraInfo* camera, std::vector<BYTE>* extra) {
    IFCFileStream stream(NativePath(path));
    return LoadImageFileAtLeast(picture, stream, PathName(path).GetExtensionLower(), minWidth, minHeight,
                                camera, extra);
}
