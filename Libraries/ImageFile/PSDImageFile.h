#pragma once
// PSD pictures: the merged picture a Photoshop file carries after its layers, grey or RGB,
// 8 or 16 bits per channel, raw or run-length coded, with up to one extra channel as alpha
// (grey with alpha is delivered as grey, grey, grey, alpha). 16-bit samples give their high
// byte. The writer stores a picture as one plain layer record and a raw merged picture.
// Failures are ImageFile::Exception; a failed read leaves in the sink the rows delivered.

#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

class PSDImageFile : public ImageFile {
  public:
    explicit PSDImageFile(ImageFileStream* stream) : ImageFile(stream) {}

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    void OpenWrite(bool) override {}
    void ReadImage(ImageOut& out) override;
    // Writes 4 channels for a 32-bit source, 3 for 24-bit and one grey channel otherwise.
    void WriteImage(ImageIn& in) override;

    int fileChannels = 0;  // channels of the file
    int compression = 0;   // 0 raw, 1 run-length
    std::vector<WORD> rowByteCounts;
    int depth = 0;  // bits per channel
    int colorMode = 0;
};
