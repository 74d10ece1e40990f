#pragma once
// The sink and driver the fuzz entry points share: a picture in plain memory, and one
// reader run over the input that may fail only with the library's own exceptions.

#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

namespace fuzzing {

// Inputs above this size are skipped: they add nothing the small ones do not reach.
constexpr std::size_t kMaxInput = 1 << 20;
// Pictures above this many pixels are not allocated here (the readers' own cap is far
// larger; what matters is that they check before allocating).
constexpr long long kMaxFuzzPixels = 1 << 22;

class MemorySink : public ImageFile::ImageOut {
  public:
    MemorySink(int width, int height, int bits)
        : width_(width),
          height_(height),
          bits_(bits),
          stride_(((width * bits + 7) / 8 + 3) & ~3),
          pixels_(std::size_t(stride_) * height) {}
    BYTE* RowAddress(int y) override { return pixels_.data() + std::size_t(y) * stride_; }
    int BitsPerPixel() override { return bits_; }
    int RowStride() override { return stride_; }
    void SetPalette(const BYTE* rgb) override { palette_.assign(rgb, rgb + (std::size_t(3) << bits_)); }
    void GetSize(int& width, int& height) override { width = width_, height = height_; }
    bool IsBottomUpBlock() override { return false; }

  private:
    int width_, height_, bits_, stride_;
    std::vector<BYTE> pixels_;
    std::vector<BYTE> palette_;
};

// Opens and reads the picture like the picture loader does, at 1 / reduction of its size
// when asked (1, 2, 4 or 8; readers that do not reduce refuse it).
inline void ReadAll(ImageFile& reader, int reduction = 1) {
    try {
        reader.OpenRead(nullptr, nullptr);
        reader.outputWidth = (reader.outputWidth + reduction - 1) / reduction;
        reader.outputHeight = (reader.outputHeight + reduction - 1) / reduction;
        long long pixels = static_cast<long long>(reader.outputWidth) * reader.outputHeight;
        if (pixels <= 0 || pixels > kMaxFuzzPixels) return;
        int bits = reader.bitsPerPixel;
        switch (reader.channels) {
            case 1:
                bits = reader.bitsPerPixel == 1 ? 1 : 8;
                break;
            case 3:
                bits = 24;
                break;
            default:
                bits = 32;
                break;
        }
        MemorySink sink(reader.outputWidth, reader.outputHeight, bits);
        reader.ReadImage(sink);
    } catch (const ImageFile::Exception&) {
    }
}

}  // namespace fuzzing
