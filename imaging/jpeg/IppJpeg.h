#pragma once
// What the JPEG codec's decoder (IppJpegD) and encoder (IppJpegE) share: the picture
// description exchanged with callers, the colour codes, the error type with its codes,
// components, quantisation and Huffman tables, and aligned zeroed buffers.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Libraries/mfcgdi/PixelMemory.h"
#include "platform/primitives/jpeg/JpegPrimitives.h"
#include "platform/wintypes.h"
#include "support/Exceptions.h"

// Colour codes of a picture description.
enum JpegColor : int {
    JC_UNKNOWN = 0,
    JC_GRAY = 1,
    JC_RGB = 2,
    JC_BGR = 3,
    JC_YCBCR = 4,
    JC_CMYK = 5,
    JC_YCCK = 6,
};

// A picture in the caller's memory. step is the distance in bytes from one row to the
// next; when negative the rows lie bottom-up and pixels points at the lowest row in memory
// (the picture's last row).
struct JpegImageParams {
    int width = 0;
    int height = 0;
    int channels = 0;
    int color = JC_UNKNOWN;
    int step = 0;
    BYTE* pixels = nullptr;
};

class IppJpeg {
  public:
    // A codec failure with its numeric code; the message is the code's fixed text.
    class Error : public verbose_exception {
      public:
        explicit Error(int code);
        Error(const Error&) = default;
        Error& operator=(const Error&) = default;
        int GetCode() const { return code_; }
        static const wchar_t* Message(int code);

      private:
        int code_;
    };

    enum Code {
        kNotSupported = 1,
        kStreamError = 2,
        kOutOfMemory = 3,
        kMarkerError = 4,
        kBadHuffmanTable = 5,
        kBadQuantTable = 6,
        kBadScan = 7,
        kBadFrame = 8,
        kIppError = 9,
        kSecondHeader = 10,
        kNoHeader = 11,
        kGarbled = 12,
        kNotJpeg = 13,
        kTooManyScans = 14,  // more than primitives::jpeg::kMaxScans
    };

    virtual ~IppJpeg() = default;
};

// 32-byte aligned, zero-filled storage of T that frees itself. A failed allocation (or a
// request above the codec's memory limit) throws IppJpeg::Error code 3.
template <typename T>
class AlignedBuffer {
  public:
    AlignedBuffer() = default;
    void Allocate(size_t count);
    void Release() {
        data_.reset();
        count_ = 0;
    }
    T* get() const { return data_.get(); }
    size_t size() const { return count_; }
    T& operator[](size_t i) const { return data_.get()[i]; }

  private:
    // The picture memory's own blocks: a build's memory budget counts the decoder's
    // buffers with the pictures.
    struct Free {
        size_t bytes = 0;
        void operator()(T* p) const { FreePixelMemory(reinterpret_cast<BYTE*>(p), bytes); }
    };
    std::unique_ptr<T, Free> data_;
    size_t count_ = 0;
};

class IppJpegBase : public IppJpeg {
  public:
    // A failing primitive: code 9 with the primitive's (negative) status.
    class IppError : public IppJpeg::Error {
      public:
        explicit IppError(int status) : Error(kIppError), status_(status) {}
        int GetStatus() const { return status_; }
        const wchar_t* GetText() const { return nullptr; }

      private:
        int status_;
    };

    // One colour component of a frame.
    struct Component {
        int id = 0;
        int h = 0, v = 0;
        int quantTable = 0;
        int hRatio = 0, vRatio = 0;
        int16_t lastDc = 0;
        AlignedBuffer<BYTE> plane;   // full-size samples of one band
        AlignedBuffer<BYTE> buffer;  // decoder: subsampled band with borders; encoder: spare band
        int bufferStep = 0;
        AlignedBuffer<int16_t> coefficients;  // 64 per block
        virtual ~Component() = default;
        // n blocks of zeroed coefficients.
        void AllocCoefficients(size_t n) { coefficients.Release(), coefficients.Allocate(n * 64); }
    };

    struct HuffmanTableBase {
        uint32_t tableClass = 0;  // 0 DC, 1 AC
        uint32_t id = 0;          // 0..3
        uint8_t bits[16] = {};
        uint8_t values[256] = {};
        virtual ~HuffmanTableBase() = default;
    };

    struct QuantTable {
        int id = 0;
        int precision = 0;
        uint8_t raw[64] = {};                 // zigzag order
        alignas(32) uint16_t table[64] = {};  // derived: inverse (natural order) or forward divisors
    };

    // Largest number of bytes the codec allocates for one picture; more is code 3.
    static size_t MemoryLimit();
    static void SetMemoryLimit(size_t bytes);  // for tools and fuzzing

    static void ThrowIfFailed(int status) {
        if (status < 0) throw IppError(status);
    }
};

// The quantisation table 0 (luminance) or 1 (chrominance) of the standard, scaled to quality.
void StandardQuantTable(int id, int quality, uint8_t out[64]);

template <typename T>
void AlignedBuffer<T>::Allocate(size_t count) {
    if (count > IppJpegBase::MemoryLimit() / sizeof(T)) throw IppJpeg::Error(IppJpeg::kOutOfMemory);
    // 32 bytes of slack past the end, the whole a multiple of the blocks' 64-byte alignment.
    const size_t bytes = (count * sizeof(T) + 32 + 63) / 64 * 64;
    BYTE* p = AllocatePixelMemory(bytes, true);
    if (!p) throw IppJpeg::Error(IppJpeg::kOutOfMemory);
    data_ = std::unique_ptr<T, Free>(reinterpret_cast<T*>(p), Free{bytes});
    count_ = count;
}
