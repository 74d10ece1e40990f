// The codec's error codes and their texts.
#include <gtest/gtest.h>

#include <string>

#include "imaging/jpeg/IppJpeg.h"

// Builds an error from each code and compares its text, with 10, 11 and 99 sharing the fallback
// text, then checks that a copy keeps the code and that the IPP variant carries a status of its
// own.
TEST(IppJpegError, CodesGiveTheirTexts) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {{1, "not supported"},      {2, "stream error"},      {3, "out of memory"},
                 {4, "marker error"},       {5, "bad huffman table"}, {6, "bad quantization table"},
                 {7, "bad scan segment"},   {8, "bad frame segment"}, {9, "ipp error"},
                 {10, "unknown error"},     {11, "unknown error"},    {12, "The image data is garbled"},
                 {13, "not a JPEG stream"}, {99, "unknown error"}};
    for (const auto& c : cases) {
        const IppJpeg::Error e(c.code);
        EXPECT_EQ(std::string(e.what()), c.text);
        const IppJpeg::Error copy(e);
        EXPECT_EQ(copy.GetCode(), c.code);
    }
    // The status -62 stays readable through GetStatus, while code and text match case 9 of the
    // table.
    const IppJpegBase::IppError ipp(-62);
    EXPECT_EQ(std::string(ipp.what()), "ipp error");
    EXPECT_EQ(ipp.GetStatus(), -62);
    EXPECT_EQ(ipp.GetCode(), 9);
}
