/*
 * Pins down the text lines made from a picture's camera data: exposure, size, focal length and
 * date. DescribeCamera gets the camera record plus the picture's width and height, and a zero or
 * unreadable value gives an empty text.
 */
#include "dialogs/slide/CameraInfoText.h"

#include <gtest/gtest.h>

#include "Libraries/ImageFile/CameraInfo.h"

// A time of 0.004 s becomes 1/250 because 1 / 0.004 = 250, while 2 s stays a decimal number. A
// zero f-number or time drops its part together with the comma.
TEST(CameraInfoText, ExposureLinesAsTheCameraRecordedThem) {
    const struct {
        float fNumber;
        float seconds;
        const wchar_t* expected;
    } cases[] = {
        {0, 0.004f, L"1/250 sec."},  {0, 2.0f, L"2.000000 sec."}, {2.8f, 0.004f, L"F 2.8, 1/250 sec."},
        {5.6f, 0, L"F 5.6"},         {0, 0.5f, L"1/2 sec."},      {0, 0, L""},
    };
    for (const auto& c : cases) {
        CameraInfo camera;
        camera.fNumber = c.fNumber;
        camera.exposureTime = c.seconds;
        EXPECT_EQ(DescribeCamera(camera, 1, 1).exposure, c.expected) << c.fNumber << " " << c.seconds;
    }
}

TEST(CameraInfoText, SizeFocalLengthAndAnUnreadableDate) {
    CameraInfo camera;
    camera.focalLength = 35;
    std::snprintf(camera.date, sizeof camera.date, "%s", "garbage");
    const CameraInfoText text = DescribeCamera(camera, 4000, 3000);
    EXPECT_EQ(text.size, L"4000 x 3000");
    EXPECT_EQ(text.focalLength, L"35 mm.");
    EXPECT_EQ(text.date, L"");
    EXPECT_EQ(DescribeCamera(CameraInfo{}, 1, 1).focalLength, L"");
}
