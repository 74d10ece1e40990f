/*
 * Owns a picture's pixels and palette and the views lent out on them: a header block from
 * GetBitmapInfo and a drawing surface from GetMemDC. Both Create variants go through Allocate,
 * which drops the old contents, checks the request and sets the fields only once the memory is
 * there, so a failure leaves the picture empty. The surface draws straight into the pixel memory
 * and is therefore released before that memory goes. Copying duplicates the pixels but not the
 * surface, while moving swaps everything.
 */
#include "Libraries/mfcgdi/WinBitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include <QImage>

#include "Libraries/mfcgdi/PixelMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/resources/ProgramResources.h"
#include "support/Exceptions.h"

const RECT WholeImageRect{0, 0, 0x7FFFFFFF, 0x7FFFFFFF};

namespace {

constexpr std::size_t kAlignment = 64;  // whole cache lines for the vectorised primitives

QImage::Format SurfaceFormat(int bitsPerPixel, int alphaMode) {
    switch (bitsPerPixel) {
        case 1:
            return QImage::Format_Mono;
        case 8:
            return QImage::Format_Indexed8;
        case 24:
            return QImage::Format_BGR888;
        case 32:
            // RGB32 ignores the fourth byte; ARGB32_Premultiplied blends with it.
            return alphaMode == WinBitmap::AlphaStraight ? QImage::Format_RGB32
                                                         : QImage::Format_ARGB32_Premultiplied;
        // 4-bit pictures end here, so GetMemDC gives them a DC without an image.
        default:
            return QImage::Format_Invalid;
    }
}

}  // namespace

bool IsGreyRamp(const RGBQUAD* palette, int entries) {
    for (int i = 0; i < entries; ++i) {
        // A 1-bit ramp would need 1, 1, 1 as its second colour, so black and white does not count
        // as one.
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i) return false;
    }
    return true;
}

void WinBitmap::FreeDeleter::operator()(BYTE* p) const noexcept {
    // bytes is the rounded size Allocate asked for; FreePixelMemory decides by it whether the
    // block may be kept and which request can reuse it.
    FreePixelMemory(p, bytes);
}

WinBitmap::WinBitmap() = default;

WinBitmap::WinBitmap(int width, int height, int bitsPerPixel) {
    Create(width, height, bitsPerPixel);
}

WinBitmap::WinBitmap(int width, int height, int bitsPerPixel, const RGBQUAD* palette) {
    Create(width, height, bitsPerPixel, palette);
}

WinBitmap::WinBitmap(const WinBitmap& other) {
    *this = other;
}

WinBitmap::WinBitmap(WinBitmap&& other) noexcept {
    Swap(other);
}

WinBitmap& WinBitmap::operator=(WinBitmap&& other) noexcept {
    if (this != &other) {
        // The previous pixels go with old at the end of the block, and other is left as a
        // default-made picture.
        WinBitmap old;
        old.Swap(other);
        Swap(old);
    }
    return *this;
}

WinBitmap::~WinBitmap() {
    ReleaseSurface();
}

void WinBitmap::ReleaseSurface() noexcept {
    // The DC goes first, as the image is selected into it.
    memDC_.reset();
    memImage_.reset();
    lendCount_ = 0;
}

int WinBitmap::Create(int width, int height, int bitsPerPixel, const RGBQUAD* palette) {
    return Allocate(width, height, bitsPerPixel, palette, true);
}

int WinBitmap::CreateUncleared(int width, int height, int bitsPerPixel, const RGBQUAD* palette) {
    return Allocate(width, height, bitsPerPixel, palette, false);
}

int WinBitmap::Allocate(int width, int height, int bitsPerPixel, const RGBQUAD* palette, bool clear) {
    // Runs before palette is read, so palette must not point into this picture's own colours.
    Clear();
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::Create"));
    if (width <= 0 || height <= 0)
        throw verbose_exception(L"invalid picture size", VEX_WHERE("WinBitmap::Create"));
    if (picture::TooLarge(width, height))
        throw verbose_exception(L"picture too large", VEX_WHERE("WinBitmap::Create"));
    if (bitsPerPixel == 4 && !palette)
        throw verbose_exception(L"a 4-bit picture needs a palette", VEX_WHERE("WinBitmap::Create"));

    std::vector<RGBQUAD> colours;
    // Stays true for 24 and 32 bits and for the default 8-bit ramp.
    bool grey = true;
    if (bitsPerPixel <= 8) {
        const int entries = 1 << bitsPerPixel;
        if (palette) {
            colours.assign(palette, palette + entries);
            grey = IsGreyRamp(colours.data(), entries);
        } else if (bitsPerPixel == 1) {
            colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
            grey = false;
        } else {
            colours.resize(256);
            for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
    }

    const std::size_t bytes = std::size_t(StrideOf(width, bitsPerPixel)) * std::size_t(height);
    // 100 bytes become 128. The rounded size goes into the deleter too, since a block must be
    // given back with the size it was allocated with.
    const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    BYTE* memory = AllocatePixelMemory(rounded, clear);
    if (!memory) throw verbose_exception(L"out of memory", VEX_WHERE("WinBitmap::Create"));

    bits_ = std::unique_ptr<BYTE, FreeDeleter>(memory, FreeDeleter{rounded});
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    palette_ = std::move(colours);
    greyPalette_ = grey;
    alphaMode_ = AlphaStraight;
    return 0;
}

int WinBitmap::CreateFromHeader(const BITMAPINFOHEADER& header, const RGBQUAD* palette) {
    // Widened first, as -2147483648 has no positive int. A height over MaxSide is passed on as
    // MaxSide + 1, so it stays over the limit instead of wrapping.
    const long long height = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
    return Create(header.biWidth, height > MaxSide ? MaxSide + 1 : int(height), header.biBitCount, palette);
}

void WinBitmap::Clear() {
    ReleaseSurface();
    bits_.reset();
    bitmapInfo_.clear();
    palette_.clear();
    width_ = height_ = bitsPerPixel_ = 0;
    greyPalette_ = false;
    alphaMode_ = AlphaStraight;
}

WinBitmap& WinBitmap::operator=(const WinBitmap& other) {
    if (this == &other) return *this;
    Clear();
    if (other.IsEmpty()) return *this;
    Create(other.width_, other.height_, other.bitsPerPixel_, other.PaletteData());
    std::memcpy(bits_.get(), other.bits_.get(), other.ImageBytes());
    // Create has set this back to AlphaStraight.
    alphaMode_ = other.alphaMode_;
    greyPalette_ = other.greyPalette_;
    return *this;
}

// A lent surface stays valid: its image refers to the pixel memory by address, and only the
// ownership changes hands.
void WinBitmap::Swap(WinBitmap& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(bitsPerPixel_, other.bitsPerPixel_);
    std::swap(greyPalette_, other.greyPalette_);
    std::swap(alphaMode_, other.alphaMode_);
    std::swap(bits_, other.bits_);
    std::swap(bitmapInfo_, other.bitmapInfo_);
    std::swap(palette_, other.palette_);
    std::swap(memImage_, other.memImage_);
    std::swap(memDC_, other.memDC_);
    std::swap(lendCount_, other.lendCount_);
}

void WinBitmap::UpdateGreyFlag() {
    greyPalette_ = IsGreyRamp(palette_.data(), int(palette_.size()));
}

// The triples are red, green, blue, while RGBQUAD starts with blue; there must be as many as the
// palette has colours. The header block and the surface hold their own copies of the palette, so
// both are updated in place, and pointers already handed out stay usable.
void WinBitmap::SetPalette(const BYTE (*triples)[3]) {
    if (bitsPerPixel_ > 8 || palette_.empty())
        throw verbose_exception(L"Not a palette bitmap", VEX_WHERE("WinBitmap::SetPalette"));
    for (std::size_t i = 0; i < palette_.size(); ++i)
        palette_[i] = RGBQUAD{triples[i][2], triples[i][1], triples[i][0], 0};
    UpdateGreyFlag();
    if (!bitmapInfo_.empty())
        std::memcpy(bitmapInfo_.data() + sizeof(BITMAPINFOHEADER), palette_.data(),
                    palette_.size() * sizeof(RGBQUAD));
    if (memImage_) {
        QList<QRgb> table;
        for (const RGBQUAD& q : palette_) table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        memImage_->setColorTable(table);
    }
}

const BITMAPINFO* WinBitmap::GetBitmapInfo() {
    if (IsEmpty()) return nullptr;
    // Built on the first call and kept until Clear, so later calls return the same block.
    if (bitmapInfo_.empty()) {
        bitmapInfo_.assign(sizeof(BITMAPINFOHEADER) + palette_.size() * sizeof(RGBQUAD), 0);
        BITMAPINFOHEADER header;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width_;
        // Negative marks the rows as stored top-down.
        header.biHeight = -height_;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitsPerPixel_);
        header.biCompression = BI_RGB;
        header.biXPelsPerMeter = 11811;
        header.biYPelsPerMeter = 11811;
        std::memcpy(bitmapInfo_.data(), &header, sizeof header);
        if (!palette_.empty())
            std::memcpy(bitmapInfo_.data() + sizeof header, palette_.data(),
                        palette_.size() * sizeof(RGBQUAD));
    }
    return reinterpret_cast<const BITMAPINFO*>(bitmapInfo_.data());
}

// Each call that returns a DC needs one ReleaseMemDC. The first makes the surface, later ones
// return the same DC and raise the count: after two calls, the first release leaves 1 and the
// second removes DC and image. An empty picture gives null and counts nothing.
CDC* WinBitmap::GetMemDC() {
    if (memDC_) {
        ++lendCount_;
        return memDC_.get();
    }
    if (IsEmpty()) return nullptr;
    auto dc = std::make_unique<CDC>();
    const QImage::Format format = SurfaceFormat(bitsPerPixel_, alphaMode_);
    if (format != QImage::Format_Invalid) {
        // Wraps bits_ without copying, with the picture's own stride, so drawing changes the
        // pixels themselves.
        memImage_ = std::make_unique<QImage>(bits_.get(), width_, height_, Stride(), format);
        if (bitsPerPixel_ <= 8) {
            QList<QRgb> table;
            for (const RGBQUAD& q : palette_) table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
            memImage_->setColorTable(table);
        }
        dc->SelectImage(memImage_.get());
    }
    memDC_ = std::move(dc);
    lendCount_ = 1;
    return memDC_.get();
}

void WinBitmap::ReleaseMemDC() {
    if (!memDC_ || lendCount_ == 0) return;
    if (--lendCount_ == 0) ReleaseSurface();
}

// False means there is no such resource; unusable data throws. The work is done on a local
// picture, so this one keeps its contents until the final Swap.
bool WinBitmap::LoadBitmapResource(UINT id) {
    const std::optional<std::vector<BYTE>> data = resources::FindResourceBytes(resources::kBitmapType, id);
    if (!data) return false;
    const BYTE* bytes = data->data();
    std::size_t size = data->size();
    // A resource may carry a file header before the packed DIB; the code below expects the DIB
    // header at the start.
    if (size >= sizeof(BITMAPFILEHEADER) && bytes[0] == 'B' && bytes[1] == 'M') {
        bytes += sizeof(BITMAPFILEHEADER);
        size -= sizeof(BITMAPFILEHEADER);
    }
    BITMAPINFOHEADER header;
    if (size < sizeof header)
        throw verbose_exception(L"bad bitmap resource", VEX_WHERE("WinBitmap::LoadBitmapResource"));
    std::memcpy(&header, bytes, sizeof header);
    // Holding biSize to at most size keeps the subtraction in the palette check from wrapping.
    if (header.biSize < sizeof header || header.biSize > size || header.biCompression != BI_RGB)
        throw verbose_exception(L"bad bitmap resource", VEX_WHERE("WinBitmap::LoadBitmapResource"));
    // 8 bits give 256 colours of 4 bytes, 1024 in all; above 8 bits no palette is read.
    const std::size_t paletteBytes = header.biBitCount <= 8 ? (std::size_t(1) << header.biBitCount) * 4 : 0;
    if (size - header.biSize < paletteBytes)
        throw verbose_exception(L"bad bitmap resource", VEX_WHERE("WinBitmap::LoadBitmapResource"));
    std::vector<RGBQUAD> palette(paletteBytes / 4);
    if (paletteBytes) std::memcpy(palette.data(), bytes + header.biSize, paletteBytes);
    WinBitmap loaded;
    loaded.CreateFromHeader(header, palette.empty() ? nullptr : palette.data());
    const std::size_t offset = header.biSize + paletteBytes;
    if (size - offset < loaded.ImageBytes())
        throw verbose_exception(L"bad bitmap resource", VEX_WHERE("WinBitmap::LoadBitmapResource"));
    // Packed DIBs with a positive height are stored bottom-up.
    const bool bottomUp = header.biHeight > 0;
    for (int y = 0; y < loaded.Height(); ++y) {
        // With 3 rows stored bottom-up, y = 0 takes stored row 2 and y = 2 takes row 0.
        const int sourceRow = bottomUp ? loaded.Height() - 1 - y : y;
        std::memcpy(loaded.Row(y), bytes + offset + std::size_t(sourceRow) * loaded.Stride(),
                    loaded.Stride());
    }
    Swap(loaded);
    return true;
}
