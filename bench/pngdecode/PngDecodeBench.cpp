// Decoding a large photo-like PNG: our reader against libpng, both delivering rows in
// blue-green-red order into memory. Goal: ours at most libpng's time.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Libraries/ImageFile/PNGImageFile.h"

namespace {
constexpr int kWidth = 4000, kHeight = 3000;

// Smooth shapes with fine noise, like a photograph; encoded by libpng with its defaults
// (adaptive filters, zlib level 6), as most PNG files are.
std::vector<BYTE> MakePng(int channels) {
    std::vector<BYTE> pixels(std::size_t(kWidth) * kHeight * channels);
    // The fixed seed gives the same pixels, and so the same amount of decoding work, in each run.
    std::mt19937 random(1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                // The wave stays within 38 to 218 and the noise adds -4 to 4, so values lie
                // between 34 and 222 and the clamp does not flatten any of them. Using c in both
                // factors makes the channels differ.
                double v = 128 + 90 * std::sin(x * 0.004 * (c + 1) + y * 0.003) *
                                     std::cos(y * 0.005 - x * 0.001 * c);
                pixels[(std::size_t(y) * kWidth + x) * channels + c] =
                    BYTE(std::clamp(v + int(random() % 9) - 4.0, 0.0, 255.0));
            }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer given, this call just reports the encoded length in size; the second call
    // writes the file. The row stride of 0 tells libpng that the rows are packed without padding.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<BYTE> file(size);
    png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr);
    file.resize(size);
    return file;
}

const std::vector<BYTE>& File(int channels) {
    // Both files are encoded on the first call, whichever is asked for. The benchmarks call this
    // before their loops, so encoding is not timed.
    static std::vector<BYTE> rgb = MakePng(3), rgba = MakePng(4);
    return channels == 4 ? rgba : rgb;
}

// Both decoders write into this same top-down buffer, so the memory they fill is laid out alike.
// Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and get a stride
// of 16.
class Sink : public ImageFile::ImageOut {
  public:
    Sink(int width, int height, int bits)
        : width_(width),
          height_(height),
          bits_(bits),
          stride_((width * bits / 8 + 3) & ~3),
          pixels_(std::size_t(stride_) * height) {}
    BYTE* RowAddress(int y) override { return pixels_.data() + std::size_t(y) * stride_; }
    int BitsPerPixel() override { return bits_; }
    int RowStride() override { return stride_; }
    void SetPalette(const BYTE*) override {}
    void GetSize(int& w, int& h) override { w = width_, h = height_; }
    bool IsBottomUpBlock() override { return false; }

  private:
    // The stride must stay declared before the pixels, whose size is computed from it during
    // construction.
    int width_, height_, bits_, stride_;
    std::vector<BYTE> pixels_;
};

void Ours(benchmark::State& state) {
    const std::vector<BYTE>& file = File(int(state.range(0)));
    for (auto _ : state) {
        IFMemoryStream stream(file.data(), UINT(file.size()));
        PNGImageFile reader(&stream);
        reader.OpenRead(nullptr, nullptr);
        // The sink can be sized only after OpenRead, since its dimensions come from the reader.
        // Its allocation is timed here and in Libpng alike.
        Sink sink(reader.outputWidth, reader.outputHeight, reader.channels * 8);
        reader.ReadImage(sink);
        benchmark::DoNotOptimize(sink.RowAddress(kHeight - 1)[0]);
    }
}

// This is the read position in the file held in memory; libpng hands it back to the callback
// through png_get_io_ptr, as a lambda converted to a function pointer cannot capture.
struct Reader {
    const BYTE* data;
    std::size_t size, position;
};

void Libpng(benchmark::State& state) {
    const std::vector<BYTE>& file = File(int(state.range(0)));
    for (auto _ : state) {
        Reader in{file.data(), file.size(), 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &in, [](png_structp p, png_bytep out, png_size_t n) {
            auto* r = static_cast<Reader*>(png_get_io_ptr(p));
            std::memcpy(out, r->data + r->position, n);
            r->position += n;
        });
        png_read_info(png, info);
        // The swap to blue-green-red has to be requested before the rows are read, and it makes
        // the output order match that of the other reader.
        png_set_bgr(png);
        int channels = png_get_channels(png, info);
        int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
        Sink sink(width, height, channels * 8);
        std::vector<png_bytep> rows(height);
        // The row pointers lead straight into the sink, so libpng's rows need no further copy.
        for (int y = 0; y < height; ++y) rows[y] = sink.RowAddress(y);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(sink.RowAddress(height - 1)[0]);
    }
}
}  // namespace

// The arguments 3 and 4 arrive as state.range(0) and choose the RGB or the RGBA file.
BENCHMARK(Ours)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Libpng)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
