#pragma once
// Targa pictures: colour-mapped, true-colour and grey, raw or run-length coded, bottom-up or
// top-down. Delivered as 8-bit indexed or grey, 24-bit blue-green-red (15- and 16-bit
// pixels expanded by shifting their 5-bit fields), 32-bit blue-green-red-alpha with
// straight alpha, or, for 16-bit grey with alpha, grey, grey, grey, alpha. Run-length
// packets may cross rows. The writer stores only the 18-byte header.
// Failures are ImageFile::Exception; a failed read leaves in the sink the rows delivered.

#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

class TGAImageFile : public ImageFile {
  public:
    struct Header {
        BYTE idLength = 0;
        BYTE colorMapType = 0;
        BYTE imageType = 0;
        WORD firstEntry = 0;
        WORD mapLength = 0;
        BYTE entryBits = 0;
        WORD xOrigin = 0, yOrigin = 0;
        WORD width = 0, height = 0;
        BYTE depth = 0;
        BYTE descriptor = 0;
    };

    explicit TGAImageFile(ImageFileStream* stream) : ImageFile(stream) {}

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    // Writes the header of kind (1 grey, 2 colour-mapped, 3 true-colour) for the output size
    // and depth; "Not implemented" for other kinds.
    void OpenWrite(bool append) override;
    void ReadImage(ImageOut& out) override;

    Header header;
    std::vector<BYTE> palette;  // the file's colour map as stored
    int paletteBytes = 0;
    int depth = 0;
    bool runLength = false;
    int kind = 0;
    int bytesPerPixel = 0;

  private:
    void GetPalette(ImageOut& out);
    const BYTE* NextPixel();
    void GetLine(BYTE* row, int sinkBits);

    int baseType_ = 0;            // image type without the run-length bit
    const BYTE* data_ = nullptr;  // the whole file
    std::size_t size_ = 0;
    std::size_t position_ = 0;  // of the next coded byte
    int packetLeft_ = 0;        // pixels left in the current packet
    bool packetIsRun_ = false;
    const BYTE* runPixel_ = nullptr;
};
