#pragma once
// TIFF pictures: the first image of a file, in strips or tiles, plain or compressed
// (PackBits, CCITT fax, LZW, deflate), chunky or planar; grey, palette, RGB, YCbCr (not
// subsampled), CMYK and CIE L*a*b* samples of 1 to 24 bits. Delivered in bitmap layout:
// 1-bit or 8-bit with a palette for one channel, 24-bit blue-green-red, 32-bit with the
// first extra sample as alpha; grey with alpha gives grey, grey, grey, alpha; CMYK and
// L*a*b* are converted to RGB. 16-bit samples give their high byte.
//
// The whole file is read through the stream's mapping; every strip and tile is decoded
// from at most its stated bytes within the file. The directory chain is walked once round.
//
// Pictures of 8 bits a pixel and more can be read reduced: with outputWidth and
// outputHeight set to the size divided by 2, 4 or 8 (rounded up) before ReadImage, each
// delivered pixel is the mean of those it covers (a palette picture's, the first of them),
// with one decoded row held at a time.
// Failures are ImageFile::Exception; a failed read leaves in the sink the rows delivered.

#include <cstdint>
#include <memory>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/ImageFile/TiffCodecs.h"
#include "Libraries/ImageFile/TiffDirectory.h"

class TiffImageFile : public ImageFile {
  public:
    explicit TiffImageFile(ImageFileStream* stream);
    ~TiffImageFile() override;

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    // Starts a little-endian file, or appends a directory to an existing one; pixels
    // cannot be written (WriteImage keeps "Not implemented").
    void OpenWrite(bool append) override;
    void ReadImage(ImageOut& out) override;

    // The directories of the file in chain order; the first is the one read.
    std::vector<tiff::Directory> directories;
    tiff::Directory exif;
    tiff::Directory subDirectory;

  private:
    struct Segment;
    void ReadHeader();
    void ReadDirectory();
    void ReadCameraInfo(CameraInfo& camera);
    void GetTileInfo();
    std::uint64_t MostDecoded(std::uint64_t length, std::uint64_t rowBytes) const;
    void CheckDataCanFill();
    void SetUpColour();
    void BuildYCbCrTable();
    void GetPalette(ImageOut& out, int sinkBits);
    // expected: the bytes the segment decodes to, for decoding it whole (0: row by row).
    void StartSegment(Segment& segment, std::size_t index, std::size_t expected = 0);
    // Decodes rows of the segment into destination, or where the segment's whole strip holds
    // them; returns where they are. wholeSegment: the rows are all the segment holds.
    const BYTE* DecodeRows(Segment& segment, BYTE* destination, std::size_t rows, std::size_t rowBytes,
                           int tileWidth, bool wholeSegment);
    void FixRows(BYTE* data, std::size_t rows, std::size_t rowBytes, int pixels);
    // One row as 8-bit samples, chunky: in samples, or straight from the decoded row.
    const BYTE* ReadSampleRow(int y, BYTE* samples);
    void PutRow(const BYTE* samples, BYTE* row, int sinkBits);
    void PutReducedRows(ImageOut& out, BYTE* samples, int sinkBits, int shift);

    bool swap_ = false;
    const BYTE* file_ = nullptr;
    UINT fileSize_ = 0;

    // image tags
    DWORD imageWidth_ = 0, imageHeight_ = 0;
    WORD compression_ = 1, predictor_ = 1, fillOrder_ = 1, photometric_ = 1;
    DWORD subfileType_ = 0;
    WORD resolutionUnit_ = 2;
    std::pair<DWORD, DWORD> xResolution_{300, 1}, yResolution_{300, 1};
    std::vector<WORD> bitsPerSample_{1};
    int samplesPerPixel_ = 1;
    int bits_ = 1;  // bits of every sample
    bool planar_ = false;
    DWORD faxOptions_ = 0;
    WORD subsampling_[2] = {1, 1};
    double lumaRed_ = 0.299, lumaGreen_ = 0.587, lumaBlue_ = 0.114;
    int extraSample_ = 0;  // ExtraSamples value of the first extra sample

    // layout
    bool tiled_ = false;
    std::size_t tileWidth_ = 0, tileHeight_ = 0, tilesAcross_ = 0, tilesDown_ = 0, tileCount_ = 0;
    std::vector<DWORD> byteCounts_, offsets_;
    std::size_t bytesPerRow_ = 0, bytesPerTileRow_ = 0;

    // reading state
    std::unique_ptr<Codec> codec_;
    std::vector<std::unique_ptr<Segment>> segments_;  // strips: one per plane
    std::vector<std::vector<BYTE>> tiles_;            // tiles: one buffer per plane and tile across
    std::size_t tileRowLoaded_ = std::size_t(-1);
    std::vector<BYTE> rawRow_, planeRow_;
    std::vector<int> ycbcr_;          // Cr to red, Cb to blue, Cr and Cb to green (16.16), 256 each
    int colour_ = 0;                  // how samples become sink pixels
    bool predictorInPutRow_ = false;  // PutRow undoes the predictor, not FixRows
};
