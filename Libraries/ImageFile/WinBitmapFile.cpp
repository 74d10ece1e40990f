/*
 * Fills a WinBitmap from an image stream, a path or a program resource, reports a picture's
 * properties and encodes a bitmap as PNG. The extension picks the route: gif and wmf are drawn by
 * a CPicture and copied out as 24-bit pixels, while other types go to a reader found in the
 * registry. On that second route OpenRead must come first, since its results size the bitmap that
 * ReadImage then fills through a sink. The path and resource loaders just prepare a stream and an
 * extension for the common loader.
 */
#include "Libraries/ImageFile/WinBitmapFile.h"

#include "Libraries/ImageFile/ImageFileRegistry.h"
#include "Libraries/ImageFile/PNGImageFile.h"
#include "platform/PictureLimits.h"
#include "platform/olepicture/CPicture.h"
#include "platform/resources/ProgramResources.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

// The flat bytes are viewed as triples: entry 2 starts at rgb[6].
void WinBitmapIFImage::SetPalette(const BYTE* rgb) {
    bitmap_->SetPalette(reinterpret_cast<const BYTE(*)[3]>(rgb));
}

// Null stands for no palette, a grey one, or a 1-bit palette of exactly black then white. White
// then black is returned, as the indexes alone would give the picture inverted. The pointer refers
// to the bitmap's own vector, so it lasts only while that palette is unchanged.
const RGBQUAD* WinBitmapIFSource::Palette() {
    const std::vector<RGBQUAD>& palette = bitmap_->GetPalette();
    if (palette.empty()) return nullptr;
    if (bitmap_->BitsPerPixel() == 1) {
        bool blackWhite = palette[0] == RGBQUAD{0, 0, 0, 0} && palette[1] == RGBQUAD{255, 255, 255, 0};
        return blackWhite ? nullptr : palette.data();
    }
    return bitmap_->IsGreyPalette() ? nullptr : palette.data();
}

std::vector<BYTE> EncodeWinBitmapPng(const WinBitmap& picture) {
    IFVectorStream stream;
    PNGImageFile writer(&stream);
    writer.OpenWrite(false);
    WinBitmapIFSource source(&picture);
    writer.WriteImage(source);
    return stream.Bytes();
}

IFResourceStream::IFResourceStream(UINT id, const std::wstring& type) {
    if (!resources::LoadRawResource(type, id, bytes_))
        IMAGEFILE_THROW(L"resource does not exist", "IFResourceStream::IFResourceStream");
    SetBlock(bytes_.data(), UINT(bytes_.size()));
}

// The reader is built on the stream's address, so keep the stream alive until ReadImage is done.
// An unknown extension throws before camera is touched.
std::unique_ptr<ImageFile> OpenImageFile(ImageFileStream& stream, const std::wstring& extension,
                                         CameraInfo* camera, std::vector<BYTE>* extra) {
    static const char* const kWhere = "WinBitmap::OpenImageFile";
    ImageFileFactory factory = FindImageFileType(extension);
    if (!factory) throw verbose_exception(L"Unsupported image file format", VEX_WHERE(kWhere));
    try {
        std::unique_ptr<ImageFile> reader(factory(&stream));
        // Reset first, so that values from an earlier picture cannot remain where the file
        // supplies none.
        if (camera) *camera = CameraInfo();
        reader->OpenRead(camera, extra);
        return reader;
    } catch (const verbose_exception&) {
        throw;
    } catch (const std::exception& e) {
        throw verbose_exception(ExceptionMessage(e), VEX_WHERE(kWhere));
    } catch (...) {
        throw verbose_exception(L"Unknown error reading image file", VEX_WHERE(kWhere));
    }
}

// Takes a reader already opened. The output size is used, not the file's own, so a reduced size
// must be set before this call. If ReadImage throws, picture has already been recreated.
void ReadImageFile(WinBitmap& picture, ImageFile& reader) {
    static const char* const kWhere = "WinBitmap::ReadImageFile";
    try {
        picture.Create(reader.outputWidth, reader.outputHeight, reader.PictureDepth());
        picture.MarkAlphaMode(reader.alphaMode);
        WinBitmapIFImage sink(&picture);
        reader.ReadImage(sink);
    } catch (const verbose_exception&) {
        throw;
    } catch (...) {
        throw verbose_exception(L"Unknown error reading image file", VEX_WHERE(kWhere));
    }
}

namespace {

// A GIF's size from its headers; false when they do not give it (the object's loading then
// says why, or finds another picture in them). One over the picture cap is refused in the
// words every reader uses.
bool MeasureGif(CPicture& object, const BYTE* bytes, UINT size, SIZE& pixels) {
    if (object.MeasureGif(bytes, size, pixels)) return true;
    // A failed measurement may still have filled in a size. Callers pass pixels zeroed, so an
    // untouched size fails the tests above zero.
    if (pixels.cx > 0 && pixels.cy > 0 && picture::TooLarge(pixels.cx, pixels.cy))
        ImageFile::CheckPictureSize(pixels.cx, pixels.cy, "WinBitmap::LoadImageFile");
    return false;
}

// The picture object's drawing (a GIF at 1 / reduction) as a 24-bit picture of its size:
// its opaque pixels copied one for one, as a blit at that size would.
void LoadPictureObject(WinBitmap& picture, ImageFileStream& stream, bool gif, int reduction) {
    UINT size = 0;
    const BYTE* bytes = stream.MapRead(size);
    CPicture object;
    SIZE pixels{};
    // The result is ignored: the call is here to throw on an oversized GIF before Load decodes it.
    if (gif) MeasureGif(object, bytes, size, pixels);
    if (!object.Load(bytes, size, reduction))
        throw verbose_exception(L"Failed to open image file (" + object.FailureText() + L")",
                                VEX_WHERE("WinBitmap::LoadImageFile"));
    // The size the object was drawn at: its size in pixels, or less for a large metafile or
    // a reduced GIF.
    const QImage& image = *object.GetImage();
    const int width = image.width(), height = image.height();
    // Clearing would be wasted work, as the loop writes every pixel.
    picture.CreateUncleared(width, height, 24);
    for (int y = 0; y < height; ++y) {
        // Needs an image of 32 bits a pixel. Alpha is dropped: 0xFF102030 is stored as the bytes
        // 0x30, 0x20, 0x10.
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        BYTE* out = picture.Row(y);
        for (int x = 0; x < width; ++x, out += 3)
            out[0] = BYTE(qBlue(in[x])), out[1] = BYTE(qGreen(in[x])), out[2] = BYTE(qRed(in[x]));
    }
}

}  // namespace

// The extension must be lower case, as the comparison is exact. For gif and wmf, camera and extra
// are left as they were.
void LoadImageFile(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension,
                   CameraInfo* camera, std::vector<BYTE>* extra) {
    if (extension != L"gif" && extension != L"wmf") {
        std::unique_ptr<ImageFile> reader = OpenImageFile(stream, extension, camera, extra);
        ReadImageFile(picture, *reader);
        return;
    }
    LoadPictureObject(picture, stream, extension == L"gif", 1);
}

void LoadGifReduced(WinBitmap& picture, ImageFileStream& stream, int reduction) {
    LoadPictureObject(picture, stream, true, reduction);
}

void LoadImageFileFromPath(WinBitmap& picture, const std::wstring& path, CameraInfo* camera,
                           std::vector<BYTE>* extra) {
    IFCFileStream stream(NativePath(path));
    LoadImageFile(picture, stream, PathName(path).GetExtensionLower(), camera, extra);
}

void LoadImageResource(WinBitmap& picture, UINT id, const std::wstring& type, CameraInfo* camera,
                       std::vector<BYTE>* extra) {
    // Type names compare without regard to case; the registry's extensions are lower case.
    std::wstring extension = type;
    // Only ASCII letters change; type itself keeps its case for the resource lookup.
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    // Bitmap resources are stored without the file header of a .bmp, so they are loaded by id
    // rather than through a stream.
    if (extension == L"bmp") {
        if (!picture.LoadBitmapResource(id))
            IMAGEFILE_THROW(L"resource does not exist", "IFResourceStream::IFResourceStream");
        return;
    }
    IFResourceStream stream(id, type);
    LoadImageFile(picture, stream, extension, camera, extra);
}

// Registered formats are only opened, so no pixels are decoded for them.
ImageFileInfo GetImageFileInfo(ImageFileStream& stream, const std::wstring& extension, CameraInfo* camera,
                               std::vector<BYTE>* extra) {
    ImageFileInfo info;
    if (extension != L"gif" && extension != L"wmf") {
        std::unique_ptr<ImageFile> reader = OpenImageFile(stream, extension, camera, extra);
        info = {reader->width, reader->height, reader->channels, reader->bitsPerPixel, reader->alphaMode};
        return info;
    }
    if (extension == L"gif") {
        // The headers say the size: the pixels are not decoded.
        UINT size = 0;
        const BYTE* bytes = stream.MapRead(size);
        CPicture object;
        SIZE pixels{};
        // Three channels and 24 bits match what LoadPictureObject would create.
        if (MeasureGif(object, bytes, size, pixels)) return ImageFileInfo{pixels.cx, pixels.cy, 3, 24, 0};
    }
    // Reached by wmf, and by a GIF whose headers gave no size: the picture is drawn in full just
    // to learn its size.
    WinBitmap picture;
    LoadImageFile(picture, stream, extension, camera, extra);
    int bits = picture.BitsPerPixel();
    info = {picture.Width(), picture.Height(), bits >= 24 ? bits / 8 : 1, bits, picture.GetAlphaMode()};
    return info;
}
