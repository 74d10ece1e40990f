/*
 * Loads a picture file at a reduction of 1, 2, 4 or 8. The public functions differ only in how the
 * reduction is chosen: they pass LoadReduced a function that it calls once the whole picture's
 * size is known. LoadReduced then picks the way by extension and by the reader actually opened,
 * and returns the reduction used, which callers need to convert whole-picture coordinates.
 */
#include "imaging/jpeg/ReducedImageLoad.h"

#include <memory>

#include "Libraries/ImageFile/TiffImageFile.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "support/PathName.h"

// Tries the largest reduction first. A 1000 x 700 picture for 300 x 200 fails at 8 (125 x 87) and
// at 4 (250 x 175) and passes at 2 (500 x 350). A picture already smaller than asked for gives 1.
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
    // A GIF needs its size before the reduction can be chosen, so its information is read first.
    // This path leaves camera and extra unfilled.
    if (extension == L"gif") {
        const ImageFileInfo info = GetImageFileInfo(stream, extension);
        const int reduction = choose(info.width, info.height);
        LoadGifReduced(picture, stream, reduction);
        return reduction;
    }
    if (extension != L"jpg" && extension != L"jpeg" && extension != L"tif") {
        LoadImageFile(picture, stream, extension, camera, extra);
        return 1;
    }
    std::unique_ptr<ImageFile> reader = OpenImageFile(stream, extension, camera, extra);
    // The extension alone does not settle the type of reader, so the object itself is asked.
    const bool jpeg = dynamic_cast<JpegImageFile*>(reader.get()) != nullptr;
    // A TIFF reduces pictures of 8 bits and more (1-bit pictures load whole).
    const bool tiff = dynamic_cast<TiffImageFile*>(reader.get()) != nullptr && reader->PictureDepth() >= 8;
    if (!jpeg && !tiff) {  // another reader registered for the extension
        ReadImageFile(picture, *reader);
        return 1;
    }
    const int reduction = choose(reader->width, reader->height);
    // Rounded up so that the last, partly filled column and row survive: 1001 pixels at 8 give
    // 126. The output size must be set before reading, since the bitmap below is created from it.
    reader->outputWidth = (reader->width + reduction - 1) / reduction;
    reader->outputHeight = (reader->height + reduction - 1) / reduction;
    if (tiff) {
        ReadImageFile(picture, *reader);
        return reduction;
    }
    try {
        // The decoder writes every row, also when it fails part way.
        picture.CreateUncleared(reader->outputWidth, reader->outputHeight, reader->channels == 1 ? 8 : 24);
        WinBitmapIFImage sink(&picture);
        reader->ReadImage(sink);
    } catch (const verbose_exception&) {
        // Passed on as it is, keeping its own type and text; only exceptions of other types are
        // replaced by the general message.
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
    // Checked before the stream is touched, as the reduction goes on to be a divisor.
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
