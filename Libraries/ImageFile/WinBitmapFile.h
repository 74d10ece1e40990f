#pragma once
// Opening picture files into a WinBitmap: by extension through the image file-type
// registry, or - for "gif" and "wmf" - through the picture object. Also the sink that
// writes a reader's rows into a WinBitmap, the stream over a program resource, and the
// query of a file's picture description without decoding its pixels.
//
// Failures: an unknown extension is verbose_exception "Unsupported image file format";
// readers' ImageFile::Exception passes unchanged (a GIF over the picture cap gives the same
// one as a reader's, ImageFile::kTooLargeText); other standard exceptions become
// verbose_exception with their text. When reading fails the picture holds what the reader
// had delivered into the freshly created picture.

#include <memory>
#include <string>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/mfcgdi/WinBitmap.h"

// The sink over a WinBitmap (not owned). Its rows are top-down in memory.
class WinBitmapIFImage : public ImageFile::ImageOut {
  public:
    explicit WinBitmapIFImage(WinBitmap* bitmap) : bitmap_(bitmap) {}
    BYTE* RowAddress(int y) override { return bitmap_->Row(y); }
    int BitsPerPixel() override { return bitmap_->BitsPerPixel(); }
    int RowStride() override { return bitmap_->Stride(); }
    void SetPalette(const BYTE* rgb) override;
    void GetSize(int& width, int& height) override {
        width = bitmap_->Width();
        height = bitmap_->Height();
    }
    bool IsBottomUpBlock() override { return false; }

  private:
    WinBitmap* bitmap_;
};

// The writer's view of a WinBitmap (not owned).
class WinBitmapIFSource : public ImageFile::ImageIn {
  public:
    explicit WinBitmapIFSource(const WinBitmap* bitmap) : bitmap_(bitmap) {}
    const BYTE* RowAddress(int y) override { return bitmap_->Row(y); }
    int BitsPerPixel() override { return bitmap_->BitsPerPixel(); }
    const RGBQUAD* Palette() override;
    void GetSize(int& width, int& height) override {
        width = bitmap_->Width();
        height = bitmap_->Height();
    }

  private:
    const WinBitmap* bitmap_;
};

// The picture as the bytes of a PNG file.
std::vector<BYTE> EncodeWinBitmapPng(const WinBitmap& picture);

// A memory stream over a copy of a program resource, found by type name (without regard to
// case) and number. Throws ImageFile::Exception "resource does not exist".
class IFResourceStream : public IFMemoryStream {
  public:
    IFResourceStream(UINT id, const std::wstring& type);

  private:
    std::vector<BYTE> bytes_;
};

struct ImageFileInfo {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bitsPerPixel = 0;
    int alphaMode = 0;
};

// A reader for the extension, opened for reading. The camera record, when given, is reset
// to its defaults before the reader fills it.
std::unique_ptr<ImageFile> OpenImageFile(ImageFileStream& stream, const std::wstring& extension,
                                         CameraInfo* camera = nullptr, std::vector<BYTE>* extra = nullptr);
// Creates the picture from the reader's description and reads the pixels into it.
void ReadImageFile(WinBitmap& picture, ImageFile& reader);
// The whole load; "gif" and "wmf" go through the picture object.
void LoadImageFile(WinBitmap& picture, ImageFileStream& stream, const std::wstring& extension,
                   CameraInfo* camera = nullptr, std::vector<BYTE>* extra = nullptr);
// A GIF drawn at 1 / reduction of its size (1, 2, 4 or 8; each pixel the mean of those it
// covers), the sides rounded up: its rows are summed as they are decoded, so that the memory
// is that of the reduced picture. Failures as LoadImageFile's.
void LoadGifReduced(WinBitmap& picture, ImageFileStream& stream, int reduction);
// Opens the file (a program path, backslashes or slashes) and loads it by its lower-cased
// extension.
void LoadImageFileFromPath(WinBitmap& picture, const std::wstring& path, CameraInfo* camera = nullptr,
                           std::vector<BYTE>* extra = nullptr);
// Loads a program resource: type "bmp" as a bitmap resource, others through the reader of
// the type name in lower case ("PNG" and "png" alike). A missing resource throws
// ImageFile::Exception "resource does not exist".
void LoadImageResource(WinBitmap& picture, UINT id, const std::wstring& type, CameraInfo* camera = nullptr,
                       std::vector<BYTE>* extra = nullptr);
// The picture description; a GIF's from its headers, a WMF loaded to learn it.
ImageFileInfo GetImageFileInfo(ImageFileStream& stream, const std::wstring& extension,
                               CameraInfo* camera = nullptr, std::vector<BYTE>* extra = nullptr);
