#pragma once
// Canon raw pictures (CRW: the CIFF heap container) of the cameras in the camera table:
// the Huffman-coded sensor data with their optional low bits are loaded, black-corrected
// and white-balanced, demosaiced (bilinear, then variable-number-of-gradients), brought to
// a white point from the brightness histogram and delivered as gamma-corrected 24-bit
// blue-green-red rows, one pixel cut from every edge.
//
// Every read of the container is bounded by the file, nested heaps by depth and record
// count; the decoder's state belongs to the object, so files may be decoded side by side.
// Failures are ImageFile::Exception. The codec only reads.

#include <array>
#include <string>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

class CanonImageFile : public ImageFile {
  public:
    explicit CanonImageFile(ImageFileStream* stream) : ImageFile(stream) {}

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    void OpenWrite(bool append) override;  // "Not implemented"
    void ReadImage(ImageOut& out) override;

    // The steps of ReadImage, public for tests: the sensor values (12 bits, low bits
    // included) into the image's slot of each site's colour, then black level and white
    // balance, then demosaicing.
    void LoadSensorData();
    void ScaleColours();
    void Demosaic();

    // The code table of a decoder table set (0..2): 16 code-length counts and
    // the leaves, for the first coefficient of a block or (second) the others.
    static std::vector<BYTE> CodeTable(int set, bool second);

    // The colour of the filter over sensor site (row, column) of the picture.
    int FC(int row, int column) const { return int(filters >> ((((row << 1) & 14) + (column & 1)) * 2)) & 3; }

    bool zeroAfterFF = false;
    WORD byteOrder = 0;
    int margin = 0;
    int colors = 3;
    int white = 16384;
    int rawHeight = 0, rawWidth = 0;
    std::string make, model;
    DWORD filters = 0;
    double preMul[4] = {1, 1, 1, 1};
    double cameraRed = 0, cameraBlue = 0;
    int black[4] = {};
    std::vector<int> histogram;
    std::vector<std::array<WORD, 4>> image;  // width x height pixels, one slot per colour

  private:
    class BitReader;
    struct HuffmanTable;
    WORD Get16(std::size_t offset) const;
    DWORD Get32(std::size_t offset) const;
    void ParseHeap(std::size_t offset, std::size_t length, int depth);
    void Interpolate();
    void WriteRows(ImageOut& out);

    const BYTE* file_ = nullptr;
    std::size_t size_ = 0;
    int table_ = 0;  // decoder table set 0..2
    int records_ = 0;
};
