// Fuzz entry point of the JPEG decoder: header, camera data, ICC profile, the picture at
// full and at eighth size, and the Exif thumbnail.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Libraries/ImageFile/CameraInfo.h"
#include "imaging/jpeg/IppJpegD.h"

namespace {

void DecodeInto(IppJpegDecoder& decoder, JpegImageParams p, bool eighth, bool thumbnail) {
    if (eighth) p.width /= 8, p.height /= 8;
    if (p.width <= 0 || p.height <= 0 || int64_t(p.width) * p.height > (int64_t(1) << 22)) return;
    const int channels = p.channels == 1 ? 1 : 3;
    std::vector<BYTE> pixels(size_t(p.width) * size_t(p.height) * size_t(channels));
    p.color = channels == 1 ? JC_GRAY : JC_BGR;
    p.channels = channels;
    p.step = eighth ? p.width * channels : -p.width * channels;
    p.pixels = pixels.data();
    if (thumbnail)
        decoder.ReadThumbnailData(p);
    else
        decoder.ReadData(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    IppJpegBase::SetMemoryLimit(size_t(64) << 20);
    for (bool eighth : {false, true}) {
        try {
            IppJpegDecoder decoder;
            JpegImageParams p;
            CameraInfo camera;
            std::vector<BYTE> icc;
            decoder.ReadHeader(data, uint32_t(size), p, &camera, &icc);
            try {
                JpegImageParams t;
                if (decoder.ReadThumbnailHeader(t)) DecodeInto(decoder, t, false, true);
            } catch (const verbose_exception&) {
            }
            DecodeInto(decoder, p, eighth, false);
        } catch (const verbose_exception&) {
            // Every refusal is one of the system's own exceptions; anything else escapes.
        }
    }
    return 0;
}
