#pragma once
// What the decoder takes from the image-file library: camera data from Exif, and the
// warning that ends a picture decoded only in part.

#include <cstdint>

#include "Libraries/ImageFile/ImageFile.h"
#include "imaging/jpeg/IppJpeg.h"

struct CameraInfo;

// The camera defaults a reader starts from.
void ResetCameraInfo(CameraInfo& info);

// Reads the Exif TIFF block: camera fields into info (when given); the thumbnail's offset
// (relative to the block) and length, both 0 when the block names none. Failures of the
// directory reader propagate.
void ReadExifBlock(const BYTE* block, uint32_t size, CameraInfo* info, uint32_t& thumbnailOffset,
                   uint32_t& thumbnailLength);

// The warning of a picture decoded only in part, with the code of the decoder's failure.
class JpegPartialRead : public ImageFile::PartialReadWarning {
  public:
    JpegPartialRead(int rows, const IppJpeg::Error& cause)
        : PartialReadWarning(rows, cause), code(cause.GetCode()) {}
    int code;
};

// Throws JpegPartialRead for rows delivered before the failure.
[[noreturn]] void ThrowPartialRead(int rows, const IppJpeg::Error& cause);
