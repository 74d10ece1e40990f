/*
 * Reads and writes the record of a slide's picture and turns the camera's orientation into a
 * rotation and a mirror flag. The camera data travels as a block of fixed layout with its length
 * in front. Store writes all fields, and may put an embedded file's path in the record while the
 * object keeps its own. Load follows the same order and uses the build to tell which fields are
 * there.
 */
#include "document/SlidePicture.h"

#include <cstring>

#include "document/RecordArchive.h"
#include "showcore/MediaPath.h"
#include "showcore/ShowDocumentLink.h"
#include "platform/ByteOrder.h"
#include "support/StringArchive.h"

namespace {

// Builds of the optional fields.
constexpr UINT kPictureSizeBuild = 3661;
constexpr UINT kSaturationBuild = 3905;
// A closed range: the separate id is in the files of these builds only, and Store does not write
// it.
constexpr UINT kFirstEmbeddedIdBuild = 3643, kLastEmbeddedIdBuild = 3666;
constexpr UINT kIncludeInIndexBuild = 4303;

void ToBlock(const CameraInfo& c, BYTE* b) {
    byteorder::StoreLE32(b, std::uint32_t(c.orientation));
    std::memcpy(b + 4, c.date, 20);
    byteorder::StoreLE32(b + 24, std::uint32_t(c.focalLength));
    // The floats pass through an integer as bare bits, so their bytes are little-endian like the
    // other fields.
    std::uint32_t bits;
    std::memcpy(&bits, &c.fNumber, 4);
    byteorder::StoreLE32(b + 28, bits);
    std::memcpy(&bits, &c.exposureTime, 4);
    byteorder::StoreLE32(b + 32, bits);
    // Only the low 16 bits of the speed are kept.
    byteorder::StoreLE16(b + 36, std::uint16_t(c.isoSpeed));
}

void FromBlock(const BYTE* b, CameraInfo& c) {
    c.orientation = std::int32_t(byteorder::LoadLE32(b));
    std::memcpy(c.date, b + 4, 20);
    // The 20 stored bytes need not hold a terminating zero, so the last one is forced to it.
    c.date[19] = 0;
    c.focalLength = std::int32_t(byteorder::LoadLE32(b + 24));
    std::uint32_t bits = byteorder::LoadLE32(b + 28);
    std::memcpy(&c.fNumber, &bits, 4);
    bits = byteorder::LoadLE32(b + 32);
    std::memcpy(&c.exposureTime, &bits, 4);
    c.isoSpeed = std::int32_t(byteorder::LoadLE16(b + 36));
}

}  // namespace

bool operator==(const SlidePicture& a, const SlidePicture& b) {
    // The camera data, width and height are not compared, so pictures differing only there are
    // equal.
    return a.path == b.path && a.pictureLess == b.pictureLess && a.includeInIndex == b.includeInIndex &&
           a.crop == b.crop && a.rotation == b.rotation && a.mirror == b.mirror &&
           a.brightness == b.brightness && a.contrast == b.contrast && a.saturation == b.saturation;
}

void SlidePicture::SetOrientationFromCamera() {
    rotation = 0;
    mirror = false;
    // The cases follow the Exif orientation values, with rotation in clockwise quarter turns: 6
    // gives 1, 3 gives 2 and 8 gives 3. Value 1 and unknown ones keep the reset state.
    switch (camera.orientation) {
        case 2:
            mirror = true;
            break;
        case 3:
            rotation = 2;
            break;
        case 4:
            mirror = true, rotation = 2;
            break;
        case 5:
            mirror = true, rotation = 1;
            break;
        case 6:
            rotation = 1;
            break;
        case 7:
            mirror = true, rotation = 3;
            break;
        case 8:
            rotation = 3;
            break;
        default:
            break;
    }
}

void StoreCameraBlock(CArchive& ar, const CameraInfo& camera) {
    BYTE block[kStoredCameraBytes];
    ToBlock(camera, block);
    ar << kStoredCameraBytes;
    ar.Write(block, sizeof block);
}

void LoadCameraBlock(CArchive& ar, CameraInfo& camera) {
    BYTE count = 0;
    ar >> count;
    BYTE block[kStoredCameraBytes];
    // Filled with the present values first, so a shorter block changes only the fields it reaches:
    // 24 bytes replace orientation and date and leave the rest.
    ToBlock(camera, block);
    const std::size_t kept = count < kStoredCameraBytes ? count : kStoredCameraBytes;
    ar.Read(block, kept);
    // Surplus bytes of a longer block have to be read away, or the crop rectangle would be read
    // from the wrong place.
    for (std::size_t skip = kept; skip < count; ++skip) {
        BYTE ignored;
        ar >> ignored;
    }
    FromBlock(block, camera);
}

void SlidePicture::Store(CArchive& ar) const {
    RequireStoring(ar);
    StoreFlag(ar, pictureLess);
    std::wstring stored = path;
    if (ShowDocumentLink* document = ArchiveDocument(ar)) {
        // A path that is already embedded goes through EmbedFile in any case, other files only for
        // an exportable document and a slide with a picture. Without a document the path is
        // written as it is.
        if (EmbeddedFileId(path) != 0 || (document->IsExportable() && !pictureLess))
            stored = document->EmbedFile(path);
    }
    ar << stored;
    StoreCameraBlock(ar, camera);
    StoreRect(ar, crop);
    ar << std::int32_t(rotation);
    StoreFlag(ar, mirror);
    ar << std::int32_t(brightness) << std::int32_t(contrast);
    ar << std::int32_t(width) << std::int32_t(height);
    ar << std::int32_t(saturation);
    StoreFlag(ar, includeInIndex);
}

void SlidePicture::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    const UINT build = context.build;
    pictureLess = LoadFlag(ar);
    ar >> path;
    LoadCameraBlock(ar, camera);
    LoadRect(ar, crop);
    std::int32_t v;
    ar >> v, rotation = v;
    mirror = LoadFlag(ar);
    ar >> v, brightness = v;
    ar >> v, contrast = v;
    if (build >= kPictureSizeBuild) {
        ar >> v, width = v;
        ar >> v, height = v;
    }
    if (build >= kSaturationBuild) ar >> v, saturation = v;
    if (build >= kFirstEmbeddedIdBuild && build <= kLastEmbeddedIdBuild) {
        DWORD id = 0;
        ar >> id;
        // Joins the id to the path read above; an id of 0 leaves that path alone.
        if (id != 0) path = EmbeddedFilePath(id, path);
    }
    if (build >= kIncludeInIndexBuild) {
        includeInIndex = LoadFlag(ar);
    } else {
        // Older files have no such flag, so it follows from pictureLess, which has been read by
        // now.
        includeInIndex = !pictureLess;
    }
}
