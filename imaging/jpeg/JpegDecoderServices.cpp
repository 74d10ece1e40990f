/*
 * Reads camera details and the thumbnail's position from an Exif block, which is laid out as a
 * TIFF file in memory. ReadExifBlock walks the first two directories: the first gives the general
 * tags and the pointer to the Exif directory with the exposure data, the second the thumbnail. A
 * tag that is absent leaves its field as it was, so ResetCameraInfo is the way to clear old values
 * beforehand. ThrowPartialRead is separate and reports a decode that stopped early.
 */
#include "imaging/jpeg/JpegDecoderServices.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/ImageFile/TiffDirectory.h"

namespace {

enum : WORD {
    kOrientation = 274,
    kDateTime = 306,
    kModel = 272,
    kExifPointer = 34665,
    kFocalLength = 37386,
    kFNumber = 33437,
    kExposureTime = 33434,
    kIsoSpeed = 34855,
    kExposureBias = 37380,
    kColorSpace = 40961,
    kDateTimeOriginal = 36867,
    kThumbnailOffset = 513,
    kThumbnailLength = 514,
};

// Copies up to the first zero byte and cuts the text to leave room for the terminator, so
// info.date always ends in a zero.
void CopyDate(const std::string& text, CameraInfo& info) {
    const size_t n = std::min<size_t>(std::strlen(text.c_str()), sizeof info.date - 1);
    std::memcpy(info.date, text.data(), n);
    info.date[n] = 0;
}

}  // namespace

void ResetCameraInfo(CameraInfo& info) {
    info = CameraInfo();
}

void ReadExifBlock(const BYTE* block, uint32_t size, CameraInfo* info, uint32_t& thumbnailOffset,
                   uint32_t& thumbnailLength) {
    // Cleared before anything is read, so every early return reports no thumbnail.
    thumbnailOffset = thumbnailLength = 0;
    IFMemoryStream stream(block, size);
    tiff::Signature signature;
    const bool swap = signature.Read(stream);
    // Only the first two directories carry what is read here.
    tiff::ChainGuard guard;
    std::vector<tiff::Directory> chain;
    // The size is tested first, so no third directory is looked for once two are held.
    while (chain.size() < 2 && tiff::SeekNextDirectory(stream, swap, guard)) {
        chain.emplace_back();
        chain.back().Read(stream, swap);
    }
    if (chain.empty()) return;

    // Taken only now that the chain is complete: a growing vector would move its elements and
    // leave the reference dangling.
    const tiff::Directory& first = chain[0];
    const std::vector<WORD> firstTags = {kOrientation, kDateTime, kModel, kExifPointer};
    chain[0].LoadData(stream, swap, &firstTags);
    if (info) {
        WORD orientation = 0;
        if (first.GetTag(kOrientation, orientation)) info->orientation = orientation;
        std::string text;
        if (first.GetTag(kDateTime, text)) CopyDate(text, *info);
        if (first.GetTag(kModel, text)) info->camera = text.c_str();
    }
    DWORD exifAt = 0;
    // All that the Exif directory yields goes into info, so without one it is not read at all.
    if (info && first.GetTag(kExifPointer, exifAt, true)) {
        tiff::Directory exif;
        // The stream covers just the block, so the stored offset counts from the block's start.
        stream.Seek(INT(exifAt), 0);
        exif.Read(stream, swap);
        const std::vector<WORD> exifTags = {kFocalLength,  kFNumber,    kExposureTime,    kIsoSpeed,
                                            kExposureBias, kColorSpace, kDateTimeOriginal};
        exif.LoadData(stream, swap, &exifTags);
        double focal = 0;
        // Converting a NaN or an out-of-range double to int is undefined, so such values are
        // dropped. The rest are rounded to the nearest whole number: 4.6 gives 5.
        if (exif.GetTag(kFocalLength, focal) && std::isfinite(focal) && std::fabs(focal) < 1e9)
            info->focalLength = int(std::floor(focal + 0.5));
        float value = 0;
        if (exif.GetTag(kFNumber, value) && std::isfinite(value)) info->fNumber = value;
        if (exif.GetTag(kExposureTime, value) && std::isfinite(value)) info->exposureTime = value;
        if (exif.GetTag(kExposureBias, value) && std::isfinite(value)) info->exposureBias = value;
        // The Exif standard lets ISOSpeedRatings hold several values; the first is the speed.
        std::vector<DWORD> iso;
        if (exif.GetTag(kIsoSpeed, iso, true) && !iso.empty()) info->isoSpeed = int32_t(iso[0]);
        WORD colorSpace = 0;
        if (exif.GetTag(kColorSpace, colorSpace)) info->colorSpace = colorSpace;
        std::string text;
        // Comes after the first directory's kDateTime was copied, so the original date replaces it
        // when both are present.
        if (exif.GetTag(kDateTimeOriginal, text)) CopyDate(text, *info);
    }
    if (chain.size() > 1) {
        DWORD offset = 0, length = 0;
        if (chain[1].GetTag(kThumbnailOffset, offset, true)) {
            // The outputs are set as a pair: an offset without a length leaves both at 0.
            if (chain[1].GetTag(kThumbnailLength, length, true)) {
                thumbnailOffset = offset;
                thumbnailLength = length;
            }
        }
    }
}

void ThrowPartialRead(int rows, const IppJpeg::Error& cause) {
    throw JpegPartialRead(rows, cause);
}
