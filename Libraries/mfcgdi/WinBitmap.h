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

#include "platform/PictureLimits.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/Win32Types.h"

class CBitmap;
class CDC;
class FilterKernel;
class QImage;

// {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}: "the whole picture" for operations taking a rectangle.
extern const RECT WholeImageRect;

class WinBitmap {
  public:
    static constexpr int MaxSide = picture::kMaxSide;
    static constexpr long long MaxPixels = picture::kMaxPixels;

    // Alpha modes: how the colours of a 32-bit picture relate to its alpha bytes.
    enum AlphaModes {
        AlphaStraight = 0,       // not premultiplied, or no alpha at all
        AlphaPremultiplied = 1,  // colour = straight colour * alpha / 255
        AlphaOverWhite = 2,      // premultiplied, then composited over white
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
    // The same without clearing the pixels, for a caller that writes every byte of every row
    // itself (a decoder filling the whole picture); until then they hold any values.
    int CreateUncleared(int width, int height, int bitsPerPixel, const RGBQUAD* palette = nullptr);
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

    // Loads the packed DIB stored as the program's bitmap resource of that number (a BMP
    // file header before it is skipped). False when there is no such resource; throws
    // verbose_exception when it is malformed.
    bool LoadBitmapResource(UINT id);

    // ---- drawing and blits -------------------------------------------------------------------
    // Operations that borrow the memory DC give it back before returning. Blits clip at both
    // pictures' edges; between depths colours map to the nearest entry of the target palette.

    // Copies a block of the source's full size from (sourceX, sourceY) to (x, y).
    void BitBlt(const WinBitmap& source, int x, int y, int sourceX = 0, int sourceY = 0);
    // Copies the source rectangle to (x, y).
    void BitBltRect(const WinBitmap& source, int x, int y, const RECT& sourceRect);
    // Copies the whole bitmap to (x, y).
    void DrawBitmap(CBitmap& bitmap, int x, int y);
    // Covers the picture with copies of the bitmap in rows and columns from (0, 0).
    void TileBitmap(CBitmap& bitmap);
    // Stretches (half-tone) from a device context into this picture. Throws "impossible
    // resize" for an empty rectangle, "stretchblt error: ..." when the stretch fails.
    void StretchBlt(CDC* source, const RECT& destRect, const RECT& sourceRect);
    // Stretches a rectangle of another picture (cut to that picture) into this one.
    void StretchFrom(WinBitmap& source, const RECT& destRect, const RECT& sourceRect);
    // Stretches (part of) this picture onto a device context, half-tone.
    void StretchDraw(CDC* dc, const RECT& destRect, const RECT& sourceRect);
    void Draw(CDC* dc, int x, int y);
    // Blends (part of) a 32-bit picture with premultiplied colours onto a device context;
    // other depths draw nothing.
    void AlphaStretchDraw(CDC* dc, const RECT& destRect, const RECT& sourceRect);
    void AlphaDraw(CDC* dc, int x, int y);
    // The output becomes a copy in another depth (default palette for 1 and 8 bits).
    void ConvertDepth(WinBitmap& output, int bitsPerPixel) const;
    void ConvertDepthInPlace(int bitsPerPixel);

    // ---- alpha channel ---------------------------------------------------------------------
    // 32-bit pictures only (other depths are left alone unless said otherwise).
    // Premultiplies into mode 2 (over white) or 1; from the other premultiplied mode it
    // unpremultiplies first.
    void SetAlphaMode(bool overWhite);
    // Mode 1 or 2 back to mode 0; pixels of alpha 0 are left as they are.
    void UnpremultiplyAlpha();
    void FillAlpha(BYTE alpha);
    // Makes the picture 32-bit with that alpha everywhere; a 32-bit picture is unchanged.
    void AddAlphaChannel(BYTE alpha);
    // width * height bytes; vector row r is memory row r of a bottom-up picture, i.e. the
    // vector's first row is the bottom row, or the top row when `flip` is set (the vector is
    // then turned upside down in place). A shorter vector fills only the rows it holds.
    void SetAlphaChannel(std::vector<BYTE>& alpha, bool flip);
    // The alpha bytes in the order SetAlphaChannel takes them. Throws "Image does not
    // contain alpha" for other depths.
    void ExtractAlpha(std::vector<BYTE>& alpha, bool flip) const;
    // The output becomes an 8-bit grey picture of the alpha bytes.
    void ExtractAlphaBitmap(WinBitmap& output) const;
    // Copies a 1- or 8-bit mask into the alpha bytes (a taller 1-bit mask lines up at its
    // bottom, a taller 8-bit mask at its top); a smaller mask fills only what it covers.
    // Throws "unsupported bit depth" for other masks.
    void SetAlpha(const WinBitmap& mask);
    // This premultiplied picture over the other (same size, both 32-bit), result in other.
    void CompositeOver(WinBitmap& other) const;
    // Scales alpha by k / 255 (255 leaves every pixel as it is); colours are kept.
    void MultiplyAlpha(BYTE k);
    // Reverses the byte order of every 32-bit pixel.
    void SwapBytes();
    // A 32-bit map of an 8-bit grey picture: white where lighter than 128, black where
    // darker, alpha (2 * |v - 128|) mod 256. Throws "Image is not grayscale" for other depths.
    void ReliefMap(WinBitmap& output) const;
    void ReliefMapInPlace();

    // ---- pixel arithmetic (8, 24 and 32 bits; alpha untouched except by Fill) ----------------
    // value's bytes from the lowest: blue (or the 8-bit value), green, red, alpha.
    void Fill(DWORD value, const RECT& rect = WholeImageRect);
    // Adds (value > 0) or subtracts |value| (saturated at 255) from every colour channel,
    // divided by 2^scale.
    void AddConstant(int value, int scale, const RECT& rect = WholeImageRect);
    void MulConstantUniform(BYTE value, int scale, const RECT& rect = WholeImageRect);
    void MulConstant(BYTE blue, BYTE green, BYTE red, int scale, const RECT& rect = WholeImageRect);
    // Brightness (0 = unchanged, fraction of 255), contrast and saturation (1 = unchanged).
    void BrightnessContrast(double brightness, double contrast, double saturation);
    // Every row of a 24-bit picture to Y, Cb, Cr in place and back.
    void RgbToYcc();
    void YccToRgb();
    // Raises the luma of a 24- or 8-bit picture by step * 255, except its background colour
    // (the top-left pixel's).
    void AdjustLuminance(double step);

    // ---- filters and shadows (Libraries/mfcgdi/FilterKernel.h) --------------------------------
    // Convolves a rectangle of this 8-bit picture into the output at (x, y). Throws
    // "coordinate out of range" when the rectangle leaves the kernel's valid rectangle.
    void Filter(WinBitmap& output, const FilterKernel& kernel, const RECT& rect, int x, int y) const;
    // 3 x 3 average of the rectangle shrunk by one pixel (alpha not filtered).
    void LowPass(const RECT& rect = WholeImageRect);
    // This picture becomes the 8-bit (w + c + d) x (h + c + d) shadow mask of a w x h rectangle.
    void MakeShadowMask(int width, int height, int blur, int margin);
    // The output becomes the soft black shadow of the source's alpha, grown by `blur`.
    static void MakeAlphaShadow(int blur, const WinBitmap& source, WinBitmap& output);
    void AddDropShadow(int blur, int margin);

    // ---- resizing, fitting, cropping, turning -------------------------------------------------
    // Depth flags of Fit.
    enum FitDepths { FitKeep1 = 0x01, Fit8 = 0x02, Fit8IfGrey = 0x04, Fit24 = 0x08, Fit32 = 0x10 };
    // Scales the rectangle to the output's full size (the output is already created).
    // Throws "impossible resize" for an empty output or rectangle.
    void Resize(WinBitmap& output, const RECT& rect = WholeImageRect);
    void ResizeInPlace(int width, int height, const RECT& rect = WholeImageRect);
    // Fits the rectangle into (cover: over) a box, creating the output in an allowed depth.
    // Throws "no pixel depth conversion possible", or "impossible resize" when the
    // rectangle or the box leaves nothing to scale.
    void Fit(WinBitmap& output, int boxWidth, int boxHeight, int depthFlags,
             const RECT& rect = WholeImageRect, bool cover = false);
    void FitInPlace(int boxWidth, int boxHeight, int depthFlags, const RECT& rect = WholeImageRect,
                    bool cover = false);
    // Throws "roi exceeds image bounds" or "unsupported bit depth" (1 and 4 bits).
    void Crop(WinBitmap& output, const RECT& rect) const;
    void CropInPlace(const RECT& rect);
    // Turns by 90 degrees: clockwise (false) or counter-clockwise (true). 8, 24, 32 bits.
    void Landscape(bool counterClockwise);
    // 0 top to bottom, 1 left to right, 2 both; other depths than 8, 24, 32 unchanged.
    void Mirror(int axis);
    void Rotate180() { Mirror(2); }

    // The rectangle cut to the picture; WholeImageRect gives the whole picture.
    RECT ClipToImage(const RECT& rect) const;

  private:
    struct FreeDeleter {
        std::size_t bytes;  // value-initialised (0) with an empty picture
        void operator()(BYTE* p) const noexcept;
    };
    int Allocate(int width, int height, int bitsPerPixel, const RGBQUAD* palette, bool clear);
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
