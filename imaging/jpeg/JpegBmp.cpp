/*
 * Converts WinBitmap pictures to JPEG bytes and back through the IppJpeg encoder and decoder, and
 * moves those bytes through archives and program resources. All of it works on the vector that
 * bytes_ points to, either own_ or a caller's, so copying and loading must decide which one is in
 * use afterwards. Encoding records the picture's width and height in the object, while decoding
 * takes the size from the stream's own header. Codec errors leave as verbose_exception.
 */
#include "imaging/jpeg/JpegBmp.h"

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/IppJpegE.h"
#include "platform/resources/ProgramResources.h"
#include "support/StringArchive.h"

JpegBitmap::JpegBitmap(int quality) : bytes_(&own_), own_(1024, 0), quality_(quality) {}

JpegBitmap::JpegBitmap(std::vector<BYTE>* bytes) : bytes_(bytes) {}

JpegBitmap::JpegBitmap(const JpegBitmap& other)
    : bytes_(&own_), quality_(other.quality_), width_(other.width_), height_(other.height_) {
    // Copying the pointer alone would leave this object reading the other's own_, which dies with
    // the other; so bytes_ stays on this object's own_ and the content is copied.
    if (other.bytes_ == &other.own_)
        own_ = other.own_;
    else
        bytes_ = other.bytes_;
}

JpegBitmap& JpegBitmap::operator=(const JpegBitmap& other) {
    if (this == &other) return *this;
    quality_ = other.quality_;
    width_ = other.width_;
    height_ = other.height_;
    if (other.bytes_ == &other.own_) {
        own_ = other.own_;
        bytes_ = &own_;
    } else {
        // Swapping with an empty temporary gives back the memory of own_, which clear() may keep
        // allocated.
        std::vector<BYTE>().swap(own_);
        bytes_ = other.bytes_;
    }
    return *this;
}

void JpegBitmap::FromWinBitmap(const WinBitmap& picture, int quality, bool abbreviated) {
    width_ = picture.Width();
    height_ = picture.Height();
    // The encoder reads grey bytes or blue-green-red triples; other depths become colour.
    WinBitmap converted;
    const WinBitmap* source = &picture;
    if (picture.BitsPerPixel() != 8 && picture.BitsPerPixel() != 24) {
        picture.ConvertDepth(converted, 24);
        // converted is declared outside this block because params holds a raw pointer into its
        // pixels until Encode has run.
        source = &converted;
    }
    const bool grey = source->BitsPerPixel() == 8;
    const JpegImageParams params{width_,           height_,
                                 grey ? 1 : 3,     grey ? JC_GRAY : JC_BGR,
                                 source->Stride(), const_cast<BYTE*>(source->Bits())};
    try {
        IppJpegEncoder encoder;
        encoder.Create(params);
        encoder.SetQuality(quality);
        if (abbreviated) encoder.SetAbbreviated();
        int size = 0;
        encoder.Encode(*bytes_, size);
        // The vector's size must equal the stream length that Encode reports, since ToWinBitmap
        // and the archive form take the size as that length.
        bytes_->resize(size_t(size));
    } catch (const IppJpeg::Error& e) {
        throw verbose_exception(L"Jpeg compression error", e, VEX_WHERE("JpegBitmap::FromWinBitmap"));
    }
}

JpegBitmap& JpegBitmap::Encode(const WinBitmap& picture) {
    FromWinBitmap(picture, quality_, false);
    return *this;
}

void JpegBitmap::ToWinBitmap(WinBitmap& output) const {
    try {
        IppJpegDecoder decoder;
        JpegImageParams p;
        decoder.ReadHeader(bytes_->data(), uint32_t(bytes_->size()), p);
        if (p.channels == 1) {
            RGBQUAD ramp[256];
            // Entry i of the palette is grey level i, so a decoded sample serves directly as its
            // palette index.
            for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
            output.CreateUncleared(p.width, p.height, 8, ramp);
            p.color = JC_GRAY;
        } else {
            output.CreateUncleared(p.width, p.height, 24);
            // Whatever component count the header gave, the decoder is asked for three channels to
            // match the 24-bit bitmap.
            p.channels = 3;
            p.color = JC_BGR;
        }
        // The bitmap must be created before its stride and pixel address can be passed on, and its
        // size is known only after ReadHeader.
        p.step = output.Stride();
        p.pixels = output.Bits();
        decoder.ReadData(p);
    } catch (const IppJpeg::Error& e) {
        throw verbose_exception(L"Error reading jpeg", e, VEX_WHERE("JpegBitmap::ToWinBitmap"));
    }
}

bool JpegBitmap::LoadResource(const std::wstring& type, UINT id) {
    if (!resources::LoadRawResource(type, id, own_)) return false;
    // Switched only after a successful load, so an object over a caller's vector goes on using
    // that vector when the resource is missing.
    bytes_ = &own_;
    return true;
}

void StoreJpegBitmap(CArchive& ar, const JpegBitmap& bitmap) {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    // LoadJpegBitmap reads in this same order; the quality is not part of the archive form.
    ar << DWORD(bitmap.width_) << DWORD(bitmap.height_);
    ar << *bitmap.bytes_;
}

void LoadJpegBitmap(CArchive& ar, JpegBitmap& bitmap) {
    if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
    DWORD width = 0, height = 0;
    ar >> width >> height;
    bitmap.width_ = int(width);
    bitmap.height_ = int(height);
    // Reads into the bytes in use, so an object over a caller's vector replaces that vector's
    // content.
    ar >> *bitmap.bytes_;
}

WinBitmap WinBitmapFromJpeg(const JpegBitmap& jpeg) {
    WinBitmap picture;
    jpeg.ToWinBitmap(picture);
    return picture;
}

WinBitmap& AssignJpeg(WinBitmap& picture, const JpegBitmap& jpeg) {
    // Decoded aside and swapped in, so that a failure leaves the picture as it was.
    WinBitmap decoded;
    jpeg.ToWinBitmap(decoded);
    picture.Swap(decoded);
    return picture;
}
