/*
 * Copies one picture's camera data field by field. The date goes over as its whole 20-byte array,
 * and assigning an object to itself changes nothing.
 */
#include "Libraries/ImageFile/CameraInfo.h"

#include <cstring>

CameraInfo& CameraInfo::operator=(const CameraInfo& other) {
    if (this == &other) return *this;
    orientation = other.orientation;
    std::memcpy(date, other.date, sizeof date);
    focalLength = other.focalLength;
    fNumber = other.fNumber;
    exposureTime = other.exposureTime;
    isoSpeed = other.isoSpeed;
    exposureBias = other.exposureBias;
    colorSpace = other.colorSpace;
    camera = other.camera;
    return *this;
}
