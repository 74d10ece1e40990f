#pragma once
// The edit page's lines about a picture file: its size and what the camera recorded.

#include <string>

struct CameraInfo;

struct CameraInfoText {
    std::wstring size;         // "%d x %d"
    std::wstring date;         // the locale's date and time; empty when unknown
    std::wstring exposure;     // "F 2.8, 1/250 sec."; empty when nothing is known
    std::wstring focalLength;  // "%d mm."; empty when unknown
};

CameraInfoText DescribeCamera(const CameraInfo& camera, int width, int height);
// "%f sec." above half a second, else "1/%d sec." to the nearest whole denominator.
std::wstring FormatExposureTime(double seconds);
