#pragma once
// PNG reading (every colour type and bit depth, plain or interlaced) and writing (1-bit
// and 8-bit grey or palette, 24-bit colour, 32-bit colour with alpha). Pictures are delivered in
// bitmap layout: blue before red; a tRNS chunk or a grey-with-alpha picture gives 32 bits
// with straight alpha; 16-bit samples give their high byte.
//
// Reading checks every chunk's CRC, the chunk order rules and the header, and refuses a
// picture over the cap or whose size no stored data could fill, before anything is
// allocated. Failures are ImageFile::Exception; a failed read leaves in the sink what was
// delivered so far.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

class PNGImageFile : public ImageFile {
  public:
    static constexpr DWORD kMaxChunkData = 0x2000000;  // bytes a kept chunk may hold

    static constexpr DWORD Type(char a, char b, char c, char d) {
        return DWORD(BYTE(a)) << 24 | DWORD(BYTE(b)) << 16 | DWORD(BYTE(c)) << 8 | DWORD(BYTE(d));
    }

    // The CRC of a chunk: CRC-32 of the type bytes in file order and the data.
    static DWORD ChunkCrc(DWORD type, const void* data, std::size_t length);

    // A chunk header; every chunk's CRC is verified when its data are read.
    struct Chunk {
        bool check = true;
        DWORD length = 0;
        DWORD type = 0;
        DWORD crc = 0;

        // Reads length and type; a header cut short throws.
        void ReadHeader(ImageFileStream& stream);
        // Skips data and CRC.
        void Skip(ImageFileStream& stream);
        // Reads exactly length bytes and the CRC, then checks it.
        void ReadData(ImageFileStream& stream, void* destination);
        // Reads the data into the vector; at most kMaxChunkData bytes.
        void ReadData(ImageFileStream& stream, std::vector<BYTE>& destination);
        static void Write(ImageFileStream& stream, DWORD type, const void* data, DWORD length);
    };

    struct Header {
        DWORD width = 0;
        DWORD height = 0;
        BYTE bitDepth = 0;
        BYTE colorType = 0;
        BYTE compression = 0;
        BYTE filter = 0;
        BYTE interlace = 0;
    };
    // True when the program accepts the header (sizes up to 65,536 a side).
    static bool CheckHeader(const Header& header);
    static int ChannelsOf(int colorType);

    // One pass of the picture: 0 the whole picture, 1 to 7 the Adam7 passes.
    struct Pass {
        int x0 = 0, dx = 1, y0 = 0, dy = 1;
        int columns = 0, rows = 0;
        std::int64_t rowBytes = 0;
    };
    static Pass PassGeometry(int pass, int width, int height, int bitsPerPixel);

    // The handler of one known chunk type; keeps the last value read.
    class ChunkType {
      public:
        ChunkType(bool multiple, int order) : multiple(multiple), order(order) {}
        virtual ~ChunkType() = default;
        virtual void ReadChunkData(ImageFileStream& stream, Chunk& chunk) = 0;
        bool multiple;
        int order;  // 0 anywhere, 1 before IDAT, 2 before PLTE, 3 after PLTE, 4 needs PLTE
        bool seen = false;
    };

    struct cHRM {
        DWORD values[8] = {};
    };
    struct pHYs {
        DWORD x = 0, y = 0;
        BYTE unit = 0;
    };
    struct tIME {
        WORD year = 0;
        BYTE month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };

    template <class T>
    class TChunkType : public ChunkType {
      public:
        using ChunkType::ChunkType;
        void ReadChunkData(ImageFileStream& stream, Chunk& chunk) override;
        T value{};
    };

    // tEXt, zTXt and iTXt: keyword to text for tEXt; the compressed kinds are checked only.
    class ChunkTypeText : public ChunkType {
      public:
        ChunkTypeText() : ChunkType(true, 0) {}
        void ReadChunkData(ImageFileStream& stream, Chunk& chunk) override;
        std::map<std::string, std::string> texts;
    };

    // Undoes the row filters when reading.
    class FilterEngine {
      public:
        explicit FilterEngine(int bitsPerPixel);
        virtual ~FilterEngine() = default;
        void SetRowBytes(int bytes) { rowBytes = bytes; }
        // row and previous start with their filter byte; the row is unfiltered in place.
        virtual void Filter(BYTE* row, const BYTE* previous);
        int bitsPerPixel;
        int rowBytes = 0;
        int bytesPerPixel;
    };

    // Chooses and applies a filter for every row when writing (None, Sub, Up or Average,
    // whichever leaves the residuals with the smallest spread). Keeps the previous row.
    class FilterEngineWrite : public FilterEngine {
      public:
        using FilterEngine::FilterEngine;
        void SetRowBytes(int bytes);
        // row[0] receives the filter type; row[1..rowBytes] are filtered in place.
        void Filter(BYTE* row, const BYTE* unused = nullptr) override;

      private:
        std::vector<short> current_, previous_, sub_, up_, average_;
    };

    explicit PNGImageFile(ImageFileStream* stream);
    ~PNGImageFile() override;

    void OpenRead(CameraInfo* camera, std::vector<BYTE>* extra) override;
    void OpenWrite(bool) override {}
    void ReadImage(ImageOut& out) override;
    void WriteImage(ImageIn& in) override;

    // Chunk handlers.
    TChunkType<std::vector<BYTE>> PLTE{false, 1}, tRNS{false, 3}, iCCP{false, 2}, bKGD{false, 3},
        sBIT{false, 2}, sPLT{true, 1}, hIST{false, 4};
    TChunkType<DWORD> gAMA{false, 2};
    TChunkType<cHRM> cHRMChunk{false, 2};
    TChunkType<BYTE> sRGB{false, 2};
    ChunkTypeText text;
    TChunkType<pHYs> pHYsChunk{false, 1};
    TChunkType<tIME> tIMEChunk{false, 0};
    std::map<DWORD, ChunkType*> chunkTable;

    Chunk chunk;  // the header read last
    int bitDepth = 0;
    Header header;
    std::unique_ptr<FilterEngine> filterEngine;

  private:
    // The filtered rows of every pass: the size the image data inflate to.
    std::uint64_t FilteredBytes() const;
    void ReadImageData(ImageOut& out);
    // All image data inflated in one step; false, with nothing delivered and the stream where
    // it was, when the data are not all at hand, too large, damaged, or inflate to another size.
    bool ReadImageDataWhole(ImageOut& out);
    void ReadImageDataByRows(ImageOut& out);
    void DeliverRow(ImageOut& out, const BYTE* row, const Pass& pass, int y);

    int pngChannels_ = 0;
    std::vector<BYTE> palette_;  // 256 RGB triples, black beyond the PLTE
    std::vector<BYTE> alpha_;    // 256 tRNS alphas for palette pictures
    WORD key_[3] = {};           // tRNS key of grey and colour pictures
};
