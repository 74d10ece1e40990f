#pragma once
// The JPEG codec's decoder: reads a JPEG stream held in memory (baseline, extended
// sequential and progressive Huffman frames of 8-bit samples) into a caller's pixel
// buffer, at full size or reduced to 1/2, 1/4 or 1/8 by a smaller inverse DCT (at 1/8 the
// DC coefficients alone). Exif camera data,
// the Exif thumbnail's place and the ICC profile are picked up on the way.
//
// The stream bytes belong to the caller and must outlive the decoder. Every failure is an
// IppJpeg::Error (or IppJpegBase::IppError). Data that end early (cut, or stopped by a
// marker) end a sequential picture with ImageFile::PartialReadWarning when its first MCU
// row was complete, the rows before the failure already written, and with "stream error"
// otherwise; a progressive picture is produced from the scans that arrived and then ends
// with the warning. A header whose frame the data could never fill is "stream error"; a
// stream of more scans than primitives::jpeg::kMaxScans (each a pass over the picture,
// whatever little it carries) is "too many scans", refused from its markers before any
// scan is decoded.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/jpeg/IppJpeg.h"

struct CameraInfo;

class IppJpegD : public IppJpegBase {
  public:
    // What a search for a marker reads at most: a stream has its markers where it says
    // (fill bytes or a damaged scan's rest before one are short), so that a large file of
    // anything else is not read through in search of one.
    static constexpr uint32_t kMaxMarkerSearch = 16u << 20;

    struct HuffmanTable : HuffmanTableBase {
        std::unique_ptr<primitives::jpeg::HuffmanDecodeTable> table;  // made on first definition
    };

    struct Source {
        const BYTE* data = nullptr;
        uint32_t size = 0;
        uint32_t start = 0;
    };

    IppJpegD();
    ~IppJpegD() override;

    // Both may be null; neither is owned. Attach before ReadHeader.
    void Attach(CameraInfo* info, std::vector<BYTE>* icc) {
        cameraInfo_ = info;
        iccProfile_ = icc;
    }

    // Reads the markers up to the first scan header and describes the picture (width,
    // height, channels = component count, color). Code 13 without SOI or frame header.
    void ReadHeader(const Source& source, JpegImageParams& out);
    // Decodes into params' buffer, whose width and height must be the frame's, or its half,
    // quarter or eighth (either rounding; see ScaleFor); true when a start of image and a
    // frame header were met. Every row of the buffer is written, also when the call fails
    // after the description was accepted (rows not decoded are black).
    bool ReadData(const JpegImageParams& params);

    // The reduction (1, 2, 4 or 8) at which a frame of the first size is decoded into a
    // picture of the second: the frame's size divided by it, rounded down or up; 0 for none.
    static int ScaleFor(int frameWidth, int frameHeight, int width, int height);

    // Receives the decoded rows one at a time, top first: row y's width x channels bytes.
    using RowSink = std::function<void(int y, const BYTE* row)>;
    // ReadData into no buffer of the caller's: every row goes to the sink (also after a
    // failure, rows not decoded as black); params' step and pixels are not used.
    bool ReadRows(const JpegImageParams& params, const RowSink& sink);

    // The Exif block (its TIFF header onwards), length 0 when none.
    uint32_t ExifOffset() const { return exifOffset_; }
    uint32_t ExifLength() const { return exifLength_; }
    // The Exif thumbnail JPEG within the data, offset 0 when none.
    uint32_t ThumbnailOffset() const { return thumbnailOffset_; }
    uint32_t ThumbnailLength() const { return thumbnailLength_; }
    // The Exif data name a thumbnail outside their own segment.
    bool ThumbnailOutside() const { return thumbnailOutside_; }

  private:
    struct ScanComponent {
        int index = 0;  // frame index
        int dcTable = 0;
        int acTable = 0;
    };
    struct Scan {
        int count = 0;
        ScanComponent components[4];
        int ss = 0, se = 63, ah = 0, al = 0;
    };

    // Markers and segments.
    // The next marker's code from the position on; past kMaxMarkerSearch bytes of anything
    // else (or the data's end) the data count as ended (kStreamError).
    int NextMarker();
    bool ReadMarkers(bool stopAtScan);
    uint32_t SegmentLength();  // reads L and checks the segment fits; returns the payload size
    void ReadApp0(uint32_t payload);
    void ReadApp1(uint32_t payload);
    void ReadApp2(uint32_t payload);
    void ReadApp14(uint32_t payload);
    void ReadQuantTables(uint32_t payload);
    void ReadHuffmanTables(uint32_t payload);
    void ReadRestartInterval(uint32_t payload);
    void ReadFrameHeader(uint32_t payload, bool progressive);
    void ReadScanHeader(uint32_t payload);
    void SetStandardTables(int quality);
    void SetQuantTable(int id, const uint8_t raw[64]);
    void SetHuffmanTable(int tableClass, int id, const uint8_t counts[16], const uint8_t* values);
    void ReadExif();

    // Scans and reconstruction.
    void AllocateBuffers();
    void DecodeScan();
    void DecodeSequentialScan();
    void DecodeProgressiveScan();
    void ProduceProgressive();
    void ProcessRestart(int& mcuRow, int& mcuColumn);
    bool DecodeMcuRow(int row, int firstColumn, int& jumpRow, int& jumpColumn);
    void FinishRow(int mcuRow);
    void ReconstructRow(int mcuRow);
    BYTE* OutputRow(int y) const;
    void StartBand();
    void FlushBand();
    void ConvertBand(int band, bool last);
    void UpsampleBand(int band, bool last);
    void ConvertRow(const BYTE* const planes[4], BYTE* dst) const;
    void CheckOutputFormat() const;
    void ThrowScanError(int status, uint32_t blockStart) const;
    const primitives::jpeg::HuffmanDecodeTable& DecodeTable(bool ac, int id) const;
    int16_t* BlockOf(Component& c, int mcuRow, int blockRow, int blockColumn) const {
        const size_t gridRow = size_t(progressive_ ? mcuRow * c.v : 0) + size_t(blockRow);
        return c.coefficients.get() + (gridRow * size_t(c.h * mcusPerRow_) + size_t(blockColumn)) * 64;
    }

    // Stream.
    bool headerRead_ = false;
    const BYTE* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t start_ = 0;  // the stream's start of image
    uint32_t position_ = 0;
    int scans_ = 0;  // scan headers met
    int pendingMarker_ = 0;
    bool soiSeen_ = false;
    bool frameSeen_ = false;
    bool scanPending_ = false;
    bool jfifSeen_ = false;
    bool adobeSeen_ = false;
    uint8_t adobeTransform_ = 0;
    CameraInfo* cameraInfo_ = nullptr;
    std::vector<BYTE>* iccProfile_ = nullptr;
    uint32_t exifOffset_ = 0, exifLength_ = 0;
    uint32_t thumbnailOffset_ = 0, thumbnailLength_ = 0;
    bool thumbnailOutside_ = false;

    // Frame.
    int width_ = 0, height_ = 0, componentCount_ = 0;
    int color_ = JC_UNKNOWN;
    int progressive_ = 0;
    int restartInterval_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::array<int16_t, 256> componentIndex_;
    QuantTable quantTables_[4];
    HuffmanTable dcTables_[4], acTables_[4];
    Scan scan_;
    int maxH_ = 1, maxV_ = 1;
    int mcuWidth_ = 8, mcuHeight_ = 8;
    int mcusPerRow_ = 0, paddedWidth_ = 0, mcuRows_ = 0, bandHeight_ = 8;

    // Output.
    int outWidth_ = 0, outHeight_ = 0, outChannels_ = 0, outColor_ = JC_UNKNOWN;
    int outStep_ = 0;
    BYTE* outPixels_ = nullptr;
    bool bottomUp_ = false;
    int scale_ = 1;  // the picture is decoded at 1 / scale_ of its size
    // Per component at that scale: samples a side that a block gives, and the upsampling
    // that remains across and down (1 or 2).
    struct Scaled {
        int block = 8;
        int hRatio = 1, vRatio = 1;
    };
    Scaled scaled_[4];
    bool buffersReady_ = false;
    int planeWidth_ = 0;             // padded width / scale_
    int rowsWritten_ = 0;            // output rows delivered, from the top
    const RowSink* sink_ = nullptr;  // rows go here instead of the caller's buffer
    std::vector<BYTE> sinkRow_;
    int restartCountdown_ = 0;
    int intervalsPassed_ = 0;
    bool progressiveDone_ = false;
    bool sequentialDone_ = false;
    bool scanSeen_ = false;        // a scan's data were decoded
    bool dataEndedEarly_ = false;  // the data ended before an end-of-image marker
    primitives::jpeg::BitReader reader_;
    // A band is converted once the next band's first row is known, so that chroma is
    // interpolated across band boundaries: the band being converted sits in these buffers.
    struct BandBuffers {
        AlignedBuffer<BYTE> plane, buffer;
    };
    BandBuffers previous_[4];
    int currentBand_ = -1;  // band in the components' buffers not yet converted
};

// The handle through which the system decodes: owns the main decoder and, once asked for,
// the decoder of the Exif thumbnail.
class IppJpegDecoder {
  public:
    IppJpegDecoder();
    virtual ~IppJpegDecoder();

    // Resets info to the camera defaults and empties icc (each when given), then reads the
    // header; width, height, channels and color of out are set, step and pixels untouched.
    void ReadHeader(const BYTE* data, uint32_t size, JpegImageParams& out, CameraInfo* info = nullptr,
                    std::vector<BYTE>* icc = nullptr);
    bool ReadData(const JpegImageParams& params);
    bool ReadRows(const JpegImageParams& params, const IppJpegD::RowSink& sink);
    // False when the picture has no Exif thumbnail.
    bool ReadThumbnailHeader(JpegImageParams& out);
    bool ReadThumbnailData(const JpegImageParams& params);

    const IppJpegD& Main() const { return *main_; }

  private:
    const BYTE* data_ = nullptr;
    uint32_t size_ = 0;
    std::unique_ptr<IppJpegD> main_;
    std::unique_ptr<IppJpegD> thumbnail_;
};
