/*
 * Turns a picture's size and camera data into display lines, leaving out whatever the camera did
 * not record.
 */
#include "dialogs/slide/CameraInfoText.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "Libraries/ImageFile/CameraInfo.h"
#include "support/Format.h"

namespace {

// "YYYY:MM:DD hh:mm:ss" as "%x %X"; empty when the date does not read.
std::wstring FormatCameraDate(const char* date) {
    std::tm when{};
    // The full form has 19 characters; sscanf alone would also accept shorter numbers.
    if (std::strlen(date) < 19 ||
        std::sscanf(date, "%4d:%2d:%2d %2d:%2d:%2d", &when.tm_year, &when.tm_mon, &when.tm_mday, &when.tm_hour,
                    &when.tm_min, &when.tm_sec) != 6)
        return {};
    // tm counts years from 1900 and months from 0, so 2004:03 becomes 104 and 2.
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    when.tm_isdst = -1;
    wchar_t text[64];
    const std::size_t n = std::wcsftime(text, std::size(text), L"%x %X", &when);
    return std::wstring(text, n);
}

}  // namespace

std::wstring FormatExposureTime(double seconds) {
    if (seconds > 0.5) return FormatString(L"%f sec.", seconds);
    // Needs a time above zero, which DescribeCamera checks: 0.004 gives 1/250, and exactly 0.5
    // gives 1/2.
    return FormatString(L"1/%d sec.", int(std::lround(1.0 / seconds)));
}

CameraInfoText DescribeCamera(const CameraInfo& camera, int width, int height) {
    CameraInfoText text;
    text.size = FormatString(L"%d x %d", width, height);
    text.date = FormatCameraDate(camera.date);
    if (camera.fNumber != 0) {
        text.exposure = FormatString(L"F %.1f", double(camera.fNumber));
        // The separator is added only when an exposure time follows the F number.
        if (camera.exposureTime > 0) text.exposure += L", ";
    }
    if (camera.exposureTime > 0) text.exposure += FormatExposureTime(camera.exposureTime);
    if (camera.focalLength != 0) text.focalLength = FormatString(L"%d mm.", camera.focalLength);
    return text;
}
