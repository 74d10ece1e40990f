#pragma once
// Reads Windows bitmap files: core (12-byte), information (40-byte) and the later 52-,
// 56-, 108- and 124-byte headers; uncompressed rows of 1, 4, 8, 24 and 32 bits, 32-bit
// BITFIELDS, and RLE8/RLE4. 4-bit and RLE pictures are delivered as 8-bit indices with a
// 256-entry palette. A 32-bit file whose fourth bytes are all zero is delivered opaque.
// Writing is not offered.

#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

class BMPImageFile : public ImageFile {
  public:
    explicit BMPImageFile(ImageFileStream* stream) : ImageFile(stream) {}

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    void OpenWrite(bool append) override;
    void ReadImage(ImageOut& out) override;
    void WriteImage(ImageIn& in) override;

    // Palette entries blue, green, red, reserved; 2^bits of them for depths up to 8.
    std::vector<RGBQUAD> palette;
    bool topDown = false;

  private:
    void ReadUncompressed(ImageOut& out);
    void ReadRunLength(ImageOut& out);
    void DeliverRow(ImageOut& out, int y, const BYTE* fileRow);
    void MakeOpaqueIfNoAlpha(ImageOut& out);

    DWORD compression_ = 0;
    DWORD pixelOffset_ = 0;
    DWORD masks_[4] = {};  // red, green, blue, alpha for BITFIELDS
    bool anyAlpha_ = false;
};
