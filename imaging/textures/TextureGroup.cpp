/*
 * Splits pictures into JPEG colours and a compressed alpha plane, joins them again for drawing,
 * and moves groups of them through an archive. SetBitmap does the splitting and GetBitmap the
 * joining; brushes, and the image list painted with them, start from GetBitmap. Loading takes the
 * alpha bytes as they come, so damage in them surfaces only when GetBitmap runs.
 */
#include "imaging/textures/TextureGroup.h"

#include <QPainter>

#include "support/Exceptions.h"
#include "support/StringArchive.h"
#include "support/ZLib.h"

Texture::Texture(const WinBitmap& picture, int quality) : colours_(90) {
    SetBitmap(picture, quality);
}

void Texture::SetBitmap(const WinBitmap& picture, int quality) {
    switch (picture.BitsPerPixel()) {
        case 8: {
            WinBitmap colours;
            picture.ConvertDepth(colours, 24);
            colours_.FromWinBitmap(colours, quality, true);
            break;
        }
        case 24:
            colours_.FromWinBitmap(picture, quality, true);
            break;
        case 32: {
            // The caller's picture is const, so alpha is taken from a copy, and before the
            // conversion to 24 bits discards it.
            WinBitmap copy(picture);
            std::vector<BYTE> alpha;
            copy.ExtractAlpha(alpha, false);
            std::vector<BYTE> blob;
            if (!ZLib::Compress(alpha, blob, false))
                throw verbose_exception(L"zlib error", VEX_WHERE("Texture::SetBitmap"));
            copy.SetAlphaMode(false);
            copy.ConvertDepthInPlace(24);
            colours_.FromWinBitmap(copy, quality, true);
            // Stored last: if compression or colour encoding throws, the earlier alpha is still in
            // place.
            alpha_ = std::move(blob);
            break;
        }
        default:
            throw verbose_exception(L"Bad bit depth", VEX_WHERE("Texture::SetBitmap"));
    }
}

void Texture::GetBitmap(WinBitmap& picture) const {
    colours_.ToWinBitmap(picture);
    if (alpha_.empty()) return;
    std::vector<BYTE> alpha;
    // A damaged blob would leave rows without alpha or spill past the picture.
    if (!ZLib::Uncompress(alpha_, alpha) ||
        alpha.size() != std::size_t(picture.Width()) * std::size_t(picture.Height()))
        throw verbose_exception(L"The texture's transparency is damaged", VEX_WHERE("Texture::GetBitmap"));
    // The channel is added first to make room, then filled from the blob. The colours were encoded
    // premultiplied, which is what mode 1 records.
    picture.AddAlphaChannel(255);
    picture.SetAlphaChannel(alpha, false);
    picture.MarkAlphaMode(1);
}

// A decoding error ends in the 1 x 1 fallback instead of reaching the caller, so painting code
// needs no handler for it. One non-zero dimension is enough to trigger the resize, so pass both or
// neither.
Texture::Brush::Brush(const Texture& texture, int width, int height) {
    try {
        texture.GetBitmap(picture_);
        if (width != 0 || height != 0) picture_.ResizeInPlace(width, height);
        picture_.AddAlphaChannel(255);
        picture_.SetAlphaMode(false);
    } catch (const verbose_exception&) {
        picture_.Create(1, 1, 32);
        picture_.PixelAt(0, 0)[3] = 255;
        picture_.MarkAlphaMode(1);
    }
    CreatePatternBrush(picture_);
}

void CImageList::Add(const WinBitmap& strip) {
    // A list whose size was not set by Create, or a strip of another depth, is ignored without an
    // error.
    if (cx <= 0 || cy <= 0 || strip.BitsPerPixel() != 24) return;
    QImage whole(strip.Bits(), strip.Width(), strip.Height(), strip.Stride(), QImage::Format_BGR888);
    // Only full-width tiles are cut: a strip 100 wide with cx 32 gives tiles at 0, 32 and 64 and
    // drops the last 4 columns. The copy is needed because the QImage merely wraps the strip's
    // memory, which the caller may free.
    for (int x = 0; x + cx <= strip.Width(); x += cx)
        images.push_back(whole.copy(x, 0, cx, std::min(cy, strip.Height())));
}

// The group owns the texture. The pointer survives later additions, since the vector moves only
// the unique_ptrs, and ends when the texture is removed or the group is reloaded.
Texture* TextureGroup::AddTexture(const WinBitmap& picture, int quality) {
    textures_.push_back(std::make_unique<Texture>(picture, quality));
    return textures_.back().get();
}

void TextureGroup::MakeImageList(CImageList& list, int size) const {
    list.Create(size, size);
    if (textures_.empty() || size <= 0) return;
    WinBitmap strip(size * int(textures_.size()), size, 24);
    {
        // Painting goes straight into the strip's pixels. The inner scope ends the painter, then
        // the surface, before the strip is cut.
        QImage surface(strip.Bits(), strip.Width(), strip.Height(), strip.Stride(), QImage::Format_BGR888);
        QPainter painter(&surface);
        for (std::size_t i = 0; i < textures_.size(); ++i) {
            Texture::Brush brush(*textures_[i], size, size);
            // Pattern brushes line up with the surface's origin, so each square starts a tile.
            painter.fillRect(QRect(size * int(i), 0, size, size), brush.QtBrush());
        }
    }
    list.Add(strip);
}

// LoadTexture reads these three fields in the same order; change both together.
void StoreTexture(CArchive& ar, const Texture& texture) {
    ar << texture.name;
    StoreJpegBitmap(ar, texture.colours_);
    ar << texture.alpha_;
}

void LoadTexture(CArchive& ar, Texture& texture) {
    ar >> texture.name;
    LoadJpegBitmap(ar, texture.colours_);
    texture.alpha_.clear();
    ar >> texture.alpha_;
}

void StoreTextureGroup(CArchive& ar, const TextureGroup& group) {
    ar << DWORD(0) << DWORD(group.Textures().size());
    for (const auto& texture : group.Textures()) StoreTexture(ar, *texture);
}

void LoadTextureGroup(CArchive& ar, TextureGroup& group) {
    // The old textures go before anything is read, so a failed load does not bring them back.
    group.Textures().clear();
    DWORD reserved = 0, count = 0;
    // The check multiplies in 64 bits: a count of 0xFFFFFFFF asks for about 73 billion bytes and
    // is refused instead of wrapping to a small number.
    ar >> reserved >> count;
    // Each texture takes at least a name length, three u32s and a u32 alpha count.
    if (std::uint64_t(count) * 17 > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badClass, "texture count beyond end of data");
    for (DWORD i = 0; i < count; ++i) {
        auto texture = std::make_unique<Texture>();
        LoadTexture(ar, *texture);
        // Added only once fully read, so an exception leaves no half-loaded texture in the group.
        group.Textures().push_back(std::move(texture));
    }
}
