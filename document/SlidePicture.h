#pragma once
// A slide's picture: its media path and how it is cropped, turned and adjusted, with the
// camera data of its file.

#include <string>

#include "Libraries/ImageFile/CameraInfo.h"
#include "showcore/ShowArchive.h"

// Bytes of CameraInfo a slide stores: orientation, date and time, focal length, f-number,
// exposure time and ISO speed, in that order.
inline constexpr BYTE kStoredCameraBytes = 38;

struct SlidePicture {
    // A file path or an embedded path; "<Slide #id>" for a blank slide.
    std::wstring path;
    int width = 0;  // pixels of the whole picture, as last decoded or read from its header
    int height = 0;
    CameraInfo camera;
    bool pictureLess = false;  // a blank slide
    bool includeInIndex = true;
    RECT crop{};       // pixels of the whole, unturned picture
    int rotation = 0;  // quarter turns 0-3
    bool mirror = false;
    int brightness = 50;  // 0-100, 50 neutral
    int contrast = 50;
    int saturation = 50;

    // Path, flags, crop, rotation, mirror and adjustments; not the size or the camera data.
    friend bool operator==(const SlidePicture& a, const SlidePicture& b);

    // Rotation and mirror from the camera's orientation code (1-8; others clear both).
    void SetOrientationFromCamera();

    // The path written is the embedded one when the archive belongs to a document and the
    // path is embedded already, or the document exports and the slide has a picture.
    void Store(CArchive& ar) const;
    // The layout of builds 3346 and later.
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// The stored camera block: 38 bytes in the order above.
void StoreCameraBlock(CArchive& ar, const CameraInfo& camera);
// One count byte, then that many bytes over the start of the block; bytes beyond 38 are
// skipped. The date is kept NUL-terminated.
void LoadCameraBlock(CArchive& ar, CameraInfo& camera);
