#pragma once
// The camera data of one picture, kept with each slide picture. Picture readers receive a
// pointer to it (null when the caller wants none), fill the fields they find and leave the
// others as they were.

#include <cfloat>
#include <cstdint>
#include <string>

struct CameraInfo {
    std::int32_t orientation = 1;  // Exif/TIFF Orientation code
    char date[20] = {};            // "YYYY:MM:DD hh:mm:ss", NUL-terminated; empty when unknown
    std::int32_t focalLength = 0;  // millimetres, nearest integer
    float fNumber = 0;
    float exposureTime = 0;  // seconds
    std::int32_t isoSpeed = 0;
    float exposureBias = FLT_MAX;  // FLT_MAX: not set
    std::uint16_t colorSpace = 0;  // Exif ColorSpace value
    std::string camera;            // Exif Model

    CameraInfo() = default;
    CameraInfo(const CameraInfo&) = default;
    CameraInfo& operator=(const CameraInfo& other);
    ~CameraInfo() = default;
};
