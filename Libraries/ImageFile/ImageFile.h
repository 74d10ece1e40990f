#pragma once
// The base of the picture-file codecs, the sink that receives a decoded picture, the
// source a writer reads from, the family's exceptions, and the shared routines for byte
// order, channel order and the unpacking of packed samples.
//
// A codec is created over a stream it does not own. OpenRead fills the description
// (size, channels, bits per pixel as stored, alpha mode); the caller then makes a picture
// of the depth PictureDepth gives and hands it to ReadImage through an ImageOut.
// Every reader treats its file as hostile: sizes are checked against the bytes present
// and against the picture cap before anything is allocated, and every failure is an
// ImageFile::Exception.

#include <cstdint>
#include <string>
#include <vector>

#include "Libraries/ImageFile/CameraInfo.h"
#include "Libraries/ImageFile/ImageFileStream.h"
#include "platform/wintypes.h"
#include "support/Exceptions.h"

namespace tiff {
class Directory;
}

void ByteSwap16(WORD& value);
void ByteSwap16Array(WORD* values, std::size_t count);
void ByteSwap32(DWORD& value);
void ByteSwap32Array(DWORD* values, std::size_t count);

class ImageFile {
  public:
    // The error of the image-file library.
    class Exception : public verbose_exception {
      public:
        Exception(const wchar_t* message, const char* function, const char* file, int line)
            : verbose_exception(message, function, file, line) {}
        Exception(const std::wstring& message, const char* function, const char* file, int line)
            : verbose_exception(message, function, file, line) {}
        Exception(const Exception&) = default;
        Exception& operator=(const Exception&) = default;

      protected:
        Exception(const std::truntime_error& message, std::wstring detail)
            : verbose_exception(message, std::move(detail)) {}
    };

    // A decoder failed after part of the picture was delivered; rows tells how far it got.
    class PartialReadWarning : public Exception {
      public:
        PartialReadWarning(int rowCount, const verbose_exception& cause)
            : Exception(cause, cause.GetDetail()), rows(rowCount) {}
        PartialReadWarning(const PartialReadWarning&) = default;
        PartialReadWarning& operator=(const PartialReadWarning&) = default;
        int rows;
    };

    // Receives a decoded picture. Rows are counted from the top; readers write each row at
    // RowAddress and never more than RowStride bytes of it.
    class ImageOut {
      public:
        virtual ~ImageOut() = default;
        virtual BYTE* RowAddress(int y) = 0;
        virtual int BitsPerPixel() = 0;
        virtual int RowStride() = 0;
        // Red, green, blue triples, one for each pixel value (2^BitsPerPixel entries).
        virtual void SetPalette(const BYTE* rgb) = 0;
        virtual void GetSize(int& width, int& height) = 0;
        // True when the rows lie back to back, bottom row first, so that RowAddress(height-1)
        // starts one block holding the whole picture.
        virtual bool IsBottomUpBlock() = 0;
    };

    // Gives a picture to a writer, rows in the layout of a WinBitmap (blue, green, red, alpha).
    class ImageIn {
      public:
        virtual ~ImageIn() = default;
        virtual const BYTE* RowAddress(int y) = 0;
        virtual int BitsPerPixel() = 0;
        // The colours of a picture of up to 8 bits (2^bits entries), or null when its
        // values are grey levels (black and white for 1 bit).
        virtual const RGBQUAD* Palette() { return nullptr; }
        virtual void GetSize(int& width, int& height) = 0;
    };

    struct ThumbnailInfo {
        int width = 0;
        int height = 0;
        int channels = 0;
        int bitsPerPixel = 0;
    };

    // Sample mappings of UnpackSamples/UnpackPixels for samples of fewer than 8 bits.
    enum SampleMapping { MapRaw = 0, MapIndex = 1, MapShift = 2, MapScale = 3 };

    explicit ImageFile(ImageFileStream* stream) : stream(stream) {}
    virtual ~ImageFile() = default;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    virtual void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) = 0;
    virtual void OpenWrite(bool append) = 0;
    virtual void ReadImage(ImageOut& out) = 0;
    virtual void WriteImage(ImageIn& in);
    virtual bool GetThumbnailInfo(ThumbnailInfo&) { return false; }
    virtual void ReadThumbnail(ImageOut&) {}
    virtual void ReadMetadata(tiff::Directory&) {}

    static void SwapRedBlue24(BYTE* row, int count);
    static void SwapRedBlue32(BYTE* row, int count);
    // (grey, alpha) pairs to (grey, grey, grey, alpha), in place from the end backwards.
    static void ExpandGreyAlpha(BYTE* row, int count);

    void BuildSampleTable(int bits, int mapping, bool invert);
    // Unpacks one row of samples, most significant bits first; returns the bytes written.
    int UnpackSamples(BYTE* destination, const BYTE* source, int count, int bits, int mapping, bool invert);
    // Delivers count pixels of the given channels into every step-th pixel of the row from
    // pixel first on (the pixels of an interlaced pass).
    void UnpackPixels(BYTE* row, const BYTE* source, int count, int bitsPerSample, int channels, int step,
                      int first, int mapping);

    // The depth of the picture that receives the pixels of a description: one channel gives
    // 1 bit when the bits per pixel are 1, else 8; three channels 24; two or four 32; any
    // other count keeps the bits per pixel.
    static int PictureDepth(int channels, int bitsPerPixel);
    int PictureDepth() const { return PictureDepth(channels, bitsPerPixel); }

    // What a user reads about a picture over the cap (platform/PictureLimits.h).
    static constexpr char kTooLargeText[] =
        "The picture is too large: the program holds pictures of at most 30,000 pixels a side "
        "and 400 million pixels in all.";
    // Throws "invalid image size" for a size that is not positive and kTooLargeText over
    // the picture cap.
    static void CheckPictureSize(std::int64_t width, std::int64_t height, const char* function);
    // Bytes per row padded to 4 bytes, as bitmaps keep them.
    static std::int64_t PaddedRowBytes(std::int64_t width, int bitsPerPixel) {
        return ((width * bitsPerPixel + 7) / 8 + 3) & ~std::int64_t(3);
    }

    // The description OpenRead fills.
    int width = 0;
    int height = 0;
    int channels = 0;
    int bitsPerPixel = 0;
    int alphaMode = 0;  // 0 none or straight, 1 premultiplied, 2 premultiplied over white
    ImageFileStream* stream;
    int outputWidth = 0;
    int outputHeight = 0;
    int sampleMapping = MapScale;
    std::vector<BYTE> sampleTable;

  protected:
    // Reads exactly count bytes or throws the message as from the function.
    void ReadExact(void* destination, UINT count, const wchar_t* message, const char* function);
    // The stream's size and the bytes from the current position to its end.
    UINT StreamSize() { return stream->Size(); }
    UINT BytesLeft();
    // Checks that the sink has the size and depth the description promised.
    void CheckSink(ImageOut& out, int bitsPerPixel, const char* function);

  private:
    int tableBits_ = 0;
    int tableMapping_ = -1;
    bool tableInvert_ = false;
};

#define IMAGEFILE_THROW(message, function) throw ImageFile::Exception(message, VEX_WHERE(function))
