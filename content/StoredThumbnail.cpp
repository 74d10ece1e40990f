/*
 * Turns a picture into JPEG colours with a compressed alpha block and back, holding the decoded
 * and the stored form side by side. Setting a picture only marks the stored form as out of date;
 * Encode rebuilds it when Store or GetStored next asks. Load passes through SetStored, which
 * decodes and checks first and then keeps the given bytes, so a loaded thumbnail is not compressed
 * a second time.
 */
#include "content/StoredThumbnail.h"

#include <utility>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/JpegBmp.h"
#include "support/Exceptions.h"
#include "support/StringArchive.h"
#include "support/ZLib.h"

namespace {
constexpr int kQuality = 90;
}  // namespace

void StoredThumbnail::SetPicture(const WinBitmap& picture) {
    picture_ = picture;
    encoded_ = false;
}

void StoredThumbnail::SetPicture(WinBitmap&& picture) {
    picture_ = std::move(picture);
    encoded_ = false;
}

// Fills mutable fields from a const method, so two threads must not store the same new thumbnail
// at once.
void StoredThumbnail::Encode() const {
    width_ = height_ = 0;
    jpeg_.clear();
    alpha_.clear();
    if (!picture_.IsEmpty()) {
        WinBitmap colours = picture_;
        if (colours.BitsPerPixel() == 32) {
            std::vector<BYTE> alpha;
            // The alpha has to be taken out before the change to 24 bits, which leaves no room for
            // it.
            colours.ExtractAlpha(alpha, false);
            ZLib::Compress(alpha, alpha_, false);
            colours.ConvertDepthInPlace(24);
        } else if (colours.BitsPerPixel() != 24 &&
                   !(colours.BitsPerPixel() == 8 && colours.IsGreyPalette())) {
            // Reached for example by 8-bit pictures with a coloured palette; 24-bit and grey ones
            // go to the encoder unchanged.
            colours.ConvertDepthInPlace(24);
        }
        JpegBitmap jpeg(kQuality);
        jpeg.FromWinBitmap(colours, kQuality, false);
        jpeg_ = jpeg.Bytes();
        width_ = DWORD(colours.Width());
        height_ = DWORD(colours.Height());
    }
    encoded_ = true;
}

void StoredThumbnail::Store(CArchive& ar) const {
    if (!encoded_) Encode();
    ar << width_ << height_ << jpeg_ << alpha_;
}

StoredThumbnail::Stored StoredThumbnail::GetStored() const {
    if (!encoded_) Encode();
    return Stored{width_, height_, jpeg_, alpha_};
}

void StoredThumbnail::Load(CArchive& ar) {
    Stored stored;
    ar >> stored.width >> stored.height >> stored.jpeg >> stored.alpha;
    SetStored(std::move(stored));
}

void StoredThumbnail::SetStored(Stored stored) {
    // Emptied before anything can throw. With encoded_ false, a Store after a failure encodes the
    // empty picture and does not write the old bytes.
    picture_.Clear();
    encoded_ = false;
    WinBitmap picture;
    const std::vector<BYTE>& jpeg = stored.jpeg;
    const std::vector<BYTE>& alpha = stored.alpha;
    if (!jpeg.empty()) {
        JpegImageParams header;
        try {
            IppJpegDecoder decoder;
            decoder.ReadHeader(jpeg.data(), std::uint32_t(jpeg.size()), header);
        } catch (const verbose_exception& e) {
            throw verbose_exception(L"Error reading jpeg", e, VEX_WHERE("StoredThumbnail::SetStored"));
        }
        // Judged by the JPEG's own header, before the pixels are decoded: a side of 1,024 passes
        // and 1,025 does not.
        if (header.width > kMaxSide || header.height > kMaxSide)
            throw CArchiveException(CArchiveException::badClass, "thumbnail larger than a thumbnail can be");
        JpegBitmap bitmap(&stored.jpeg);
        bitmap.ToWinBitmap(picture);
        if (!alpha.empty()) {
            std::vector<BYTE> plain;
            // One alpha byte per pixel is required, so a 160 x 120 picture needs exactly 19,200.
            if (!ZLib::Uncompress(alpha, plain) ||
                plain.size() != std::size_t(picture.Width()) * std::size_t(picture.Height()))
                throw verbose_exception(L"Bad thumbnail", VEX_WHERE("StoredThumbnail::SetStored"));
            picture.AddAlphaChannel(255);
            picture.SetAlphaChannel(plain, false);
        }
    }
    picture_ = std::move(picture);
    width_ = stored.width;
    height_ = stored.height;
    jpeg_ = std::move(stored.jpeg);
    alpha_ = std::move(stored.alpha);
    encoded_ = true;
}
