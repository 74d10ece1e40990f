/*
 * Serves a JPEG file from bytes mapped once: OpenRead maps them, has the decoder read the header
 * into picture_ and sets the size and depth that callers see. The later reads use the same data_,
 * size_ and decoder_, so OpenRead has to come first, and GetThumbnailInfo has to fill thumbnail_
 * before ReadThumbnail uses it. Picture and thumbnail meet in Deliver, which checks the sink and
 * lets the decoder write straight into its rows. Calls that decode run inside AsFileFailures,
 * which turns decoder errors into messages about the file.
 */
#include "imaging/jpeg/JpegImageFile.h"

#include "Libraries/ImageFile/ImageFileRegistry.h"
#include "Libraries/ImageFile/TiffDirectory.h"
#include "platform/PictureLimits.h"
#include "imaging/jpeg/JpegDecoderServices.h"
#include "platform/primitives/jpeg/JpegOutline.h"
#include "support/StringConvert.h"

namespace {

// The cause of a decoder failure as a user reads it about the file. Data that run out, or
// turn to garbage, in a file without its end-of-picture marker mean a file cut short.
std::wstring FileCause(int code, bool ended) {
    if (code == IppJpeg::kGarbled && !ended) code = IppJpeg::kStreamError;
    switch (code) {
        case IppJpeg::kStreamError:
            return L"The file ends early: the picture in it is cut short or damaged.";
        case IppJpeg::kNotJpeg:
        case IppJpeg::kNoHeader:
            return L"The file is not a JPEG picture.";
        case IppJpeg::kNotSupported:
            return L"The file holds a kind of JPEG picture the program does not read.";
        case IppJpeg::kOutOfMemory:
            return L"There is not enough memory for the picture.";
        case IppJpeg::kTooManyScans:
            return L"The picture in the file is made of more scans than the program reads (more than " +
                   std::to_wstring(primitives::jpeg::kMaxScans) + L").";
        default:
            return std::wstring(L"The picture in the file is damaged (") + IppJpeg::Error::Message(code) +
                   L").";
    }
}

// Runs a decoder step on the file's bytes; its failures leave as the file's.
template <class Step>
void AsFileFailures(const BYTE* data, UINT size, const char* where, Step step) {
    // FF D9 is the end-of-picture marker, looked for in the last two bytes only. The size test
    // keeps a file of 0 or 1 byte from being indexed before its start.
    const bool ended = size >= 2 && data[size - 2] == 0xFF && data[size - 1] == 0xD9;
    try {
        step();
    } catch (const JpegPartialRead& w) {
        // The row count goes on unchanged, so the caller still knows how much of the picture is
        // usable; only the cause is reworded.
        throw ImageFile::PartialReadWarning(w.rows,
                                            ImageFile::Exception(FileCause(w.code, ended), VEX_WHERE(where)));
    } catch (const IppJpeg::Error& e) {
        throw ImageFile::Exception(FileCause(e.GetCode(), ended), VEX_WHERE(where));
    }
}

}  // namespace

void JpegImageFile::OpenRead(CameraInfo* camera, std::vector<BYTE>* icc) {
    // A file longer than the largest picture the program keeps would take uncompressed holds
    // no picture it could show: refused before any of it is read, for its length, whatever
    // size the picture in it says it has.
    static_assert(picture::kMaxPixels * 4 == 1'600'000'000, "the limit kFileTooLargeText names");
    // The comparison is made in 64 bits; a file of exactly 1,600,000,000 bytes still passes.
    if (std::uint64_t(stream->Size()) > std::uint64_t(picture::kMaxPixels) * 4)
        IMAGEFILE_THROW(Utf8ToWide(kFileTooLargeText), "JpegImageFile::OpenRead");
    // The pointer is kept for every later read, so the mapping must stay valid as long as this
    // object is used.
    data_ = stream->MapRead(size_);
    AsFileFailures(data_, size_, "JpegImageFile::OpenRead",
                   [&] { decoder_.ReadHeader(data_, size_, picture_, camera, icc); });
    CheckPictureSize(picture_.width, picture_.height, "JpegImageFile::OpenRead");
    width = outputWidth = picture_.width;
    height = outputHeight = picture_.height;
    // A four-channel picture is announced as three channels, because Deliver has it decoded to
    // BGR. picture_ itself keeps the 4 until then.
    channels = picture_.channels == 4 ? 3 : picture_.channels;
    bitsPerPixel = 8 * channels;
    alphaMode = 0;
}

void JpegImageFile::OpenWrite(bool) {
    IMAGEFILE_THROW(L"Not implemented", "JpegImageFile::OpenWrite");
}
void JpegImageFile::WriteImage(ImageIn&) {
    IMAGEFILE_THROW(L"Not implemented", "JpegImageFile::WriteImage");
}

// Turns the description d into a decoding order for this sink: its size, color order, first byte
// and row step are overwritten in place before the decoder gets it.
void JpegImageFile::Deliver(ImageOut& out, JpegImageParams& d, bool thumbnail) {
    const int bits = d.channels == 1 ? 8 : 24;
    int w = 0, h = 0;
    out.GetSize(w, h);
    const int scale = IppJpegD::ScaleFor(d.width, d.height, w, h);
    // All of this is checked before d changes. A thumbnail is delivered at full size only, and a
    // row must hold its pixels: 100 pixels of 24 bits need a stride of at least 300 bytes.
    if (scale == 0 || (thumbnail && scale != 1) || w <= 0 || h <= 0 || out.BitsPerPixel() != bits ||
        out.RowStride() < w * bits / 8)
        IMAGEFILE_THROW(L"picture does not match the file", "JpegImageFile::ReadImage");
    d.width = w;
    d.height = h;
    if (d.channels >= 3) {
        d.color = JC_BGR;
        d.channels = 3;
    }
    // The distance between the first two rows carries the sign of the row order, negative when the
    // bottom row comes first in memory. A single row has no neighbor to measure, so its stride is
    // taken.
    d.step = h > 1 ? int(out.RowAddress(1) - out.RowAddress(0)) : out.RowStride();
    // Points at the lowest address of the sink in either order. With three rows and a step of
    // -300, row 0 lies at byte 600 and row 2, chosen here, at byte 0.
    d.pixels = d.step < 0 ? out.RowAddress(h - 1) : out.RowAddress(0);
    AsFileFailures(data_, size_, "JpegImageFile::ReadImage", [&] {
        if (thumbnail)
            decoder_.ReadThumbnailData(d);
        else
            decoder_.ReadData(d);
    });
}

void JpegImageFile::ReadImage(ImageOut& out) {
    Deliver(out, picture_, false);
}

bool JpegImageFile::GetThumbnailInfo(ThumbnailInfo& info) {
    bool found = false;
    AsFileFailures(data_, size_, "JpegImageFile::GetThumbnailInfo",
                   [&] { found = decoder_.ReadThumbnailHeader(thumbnail_); });
    // Without a thumbnail, info is left as the caller passed it.
    if (!found) return false;
    info.width = thumbnail_.width;
    info.height = thumbnail_.height;
    info.channels = thumbnail_.channels == 4 ? 3 : thumbnail_.channels;
    info.bitsPerPixel = 8 * info.channels;
    return true;
}

void JpegImageFile::ReadThumbnail(ImageOut& out) {
    Deliver(out, thumbnail_, true);
}

void JpegImageFile::ReadMetadata(tiff::Directory& directory) {
    const IppJpegD& d = decoder_.Main();
    if (d.ExifLength() == 0) return;
    try {
        // Offsets inside the Exif block count from its own start, so the stream begins there and
        // not at the start of the file.
        IFMemoryStream exif(data_ + d.ExifOffset(), d.ExifLength());
        tiff::Signature signature;
        const bool swap = signature.Read(exif);
        if (!tiff::SeekNextDirectory(exif, swap)) return;
        tiff::Directory first;
        first.Read(exif, swap);
        DWORD offset = 0;
        // Tag 34665 of the first directory gives the offset of the Exif directory; without it the
        // caller's directory stays untouched.
        if (!first.GetTag(34665, offset, true)) return;
        exif.Seek(INT(offset), 0);
        directory.Read(exif, swap);
        // The values are loaded now because the stream is local and ends with this block.
        directory.LoadData(exif, swap);
    } catch (const ImageFile::Exception&) {
        // A damaged Exif directory costs the metadata, not the picture.
    }
}

namespace {
ImageFile* MakeJpegImageFile(ImageFileStream* stream) {
    return new JpegImageFile(stream);
}
}  // namespace

void RegisterJpegImageFile() {
    RegisterImageFileType(MakeJpegImageFile, L"jpg");
    RegisterImageFileType(MakeJpegImageFile, L"jpeg");
}
