#pragma once
// WinBitmap: the picture type of the program. It owns its pixel memory, its palette and,
// while lent out, a memory device context drawing straight into that memory.
//
// Memory layout (the one place that knows it is the row accessor Row()):
// - rows are stored top-down: Row(0) is the top row of the picture, Row(y) = Bits() + y * Stride();
// - the stride (bytes per row) is ((bits per pixel * width + 7) / 8) rounded up to a multiple of 4;
// - 24-bit pixels are blue, green, red; 32-bit pixels blue, green, red, alpha; 1-, 4- and
//   8-bit pixels are palette indices, the leftmost pixel in the most significant bits.
// Pictures are at most MaxSide pixels a side and MaxPixels pixels in all. Creating a larger
// one, one of no size or an unknown depth, or running out of memory throws
// verbose_exception and leaves the picture empty: an existing picture never lacks memory.
//
// Rectangles are (left, top, right, bottom) in top-down picture coordinates, right and
// bottom exclusive; WholeImageRect stands for the whole picture.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/wintypes.h"

class CDC;
class QImage;

// {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}: "the whole picture" for operations taking a rectangle.
extern const RECT WholeImageRect;

class WinBitmap {
public:
    static constexpr int MaxSide = 30000;
    static constexpr long long MaxPixels = 400'000'000;

    // Alpha modes: how the colours of a 32-bit picture relate to its alpha bytes.
    enum AlphaModes {
        AlphaStraight = 0,        // not premultiplied, or no alpha at all
        AlphaPremultiplied = 1,   // colour = straight colour * alpha / 255
        AlphaOverWhite = 2,       // premultiplied, then composited over white
    };

    WinBitmap();
    WinBitmap(int width, int height, int bitsPerPixel);
    // palette: 2^bits entries for depths up to 8, ignored above.
    WinBitmap(int width, int height, int bitsPerPixel, const RGBQUAD* palette);
    WinBitmap(const WinBitmap& other);
    WinBitmap(WinBitmap&& other) noexcept;
    WinBitmap& operator=(const WinBitmap& other);  // deep copy; on failure this picture is empty
    WinBitmap& operator=(WinBitmap&& other) noexcept;
    virtual ~WinBitmap();

    // (Re)creates the picture: zero pixels, alpha mode 0. For depths up to 8 the palette
    // gets 2^bits entries copied from `palette`, or without one the defaults: black and
    // white for 1 bit, the grey ramp for 8 bits (a 4-bit picture needs a palette). Bits per
    // pixel: 1, 4, 8, 24 or 32. Returns 0. Throws (picture left empty) on a bad request.
    int Create(int width, int height, int bitsPerPixel, const RGBQUAD* palette = nullptr);
    // Create with the header's width, |height| and bit count.
    int CreateFromHeader(const BITMAPINFOHEADER& header, const RGBQUAD* palette);
    // Frees everything; the picture becomes empty.
    void Clear();
    // Exchanges the whole contents of two pictures; never fails.
    void Swap(WinBitmap& other) noexcept;

    bool IsEmpty() const { return !bits_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    // Bytes per row.
    int Stride() const { return StrideOf(width_, bitsPerPixel_); }
    static int StrideOf(int width, int bitsPerPixel) { return ((bitsPerPixel * width + 7) / 8 + 3) & ~3; }
    std::size_t ImageBytes() const { return std::size_t(Stride()) * std::size_t(height_); }
    // (0, 0, width, height).
    RECT ImageRect() const { return RECT{0, 0, width_, height_}; }

    // The pixel memory, top row first; null for an empty picture.
    BYTE* Bits() { return bits_.get(); }
    const BYTE* Bits() const { return bits_.get(); }
    // Picture row y (0 = top row); y must lie in 0 .. height - 1.
    BYTE* Row(int y) { return bits_.get() + std::ptrdiff_t(y) * Stride(); }
    const BYTE* Row(int y) const { return bits_.get() + std::ptrdiff_t(y) * Stride(); }
    // The first byte of pixel x of row y, for depths of 8 bits and more.
    BYTE* PixelAt(int x, int y) { return Row(y) + std::ptrdiff_t(x) * (bitsPerPixel_ / 8); }
    const BYTE* PixelAt(int x, int y) const { return Row(y) + std::ptrdiff_t(x) * (bitsPerPixel_ / 8); }

    int GetAlphaMode() const { return alphaMode_; }
    // States how the colours relate to the alpha bytes without touching the pixels.
    void MarkAlphaMode(int mode) { alphaMode_ = mode; }

    // 2^bits entries for depths up to 8, empty above.
    const std::vector<RGBQUAD>& GetPalette() const { return palette_; }
    const RGBQUAD* PaletteData() const { return palette_.empty() ? nullptr : palette_.data(); }
    // Replaces the palette from 2^bits red, green, blue triples. Throws "Not a palette
    // bitmap" for depths above 8.
    void SetPalette(const BYTE (*triples)[3]);
    // True when every entry i is (i, i, i); an empty palette counts as grey.
    bool IsGreyPalette() const { return greyPalette_; }

    // The bitmap information: a 40-byte header (its height negative, since rows are stored
    // top-down) followed by the palette. Built on first use, owned by the picture, valid
    // until it is re-created; null for an empty picture.
    const BITMAPINFO* GetBitmapInfo();

    // Lends a device context drawing into this picture's memory (null for an empty
    // picture). Every GetMemDC is paired with one ReleaseMemDC; the context lives until the
    // last release. Do not create, clear or assign the picture while it is lent out.
    CDC* GetMemDC();
    void ReleaseMemDC();
    // The context while it is lent out, else null; does not change the lend count.
    CDC* CurrentMemDC() const { return memDC_.get(); }

    // Loads the packed DIB stored as the program resource ":/bitmaps/<id>.bmp" (a BMP file
    // header before it is skipped). False when there is no such resource; throws
    // verbose_exception when it is malformed.
    bool LoadBitmapResource(UINT id);

private:
    struct FreeDeleter {
        void operator()(BYTE* p) const noexcept;
    };
    void ReleaseSurface() noexcept;
    void UpdateGreyFlag();

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    bool greyPalette_ = false;
    int alphaMode_ = AlphaStraight;
    std::unique_ptr<BYTE, FreeDeleter> bits_;
    std::vector<BYTE> bitmapInfo_;
    std::vector<RGBQUAD> palette_;
    // The memory device context and the image over our memory it draws on.
    std::unique_ptr<QImage> memImage_;
    std::unique_ptr<CDC> memDC_;
    int lendCount_ = 0;
};

// True when every palette entry i is (i, i, i).
bool IsGreyRamp(const RGBQUAD* palette, int entries);
