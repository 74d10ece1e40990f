// The libtiff side of the benchmark, apart because libtiff's "struct tiff" and our
// namespace tiff cannot meet in one file.
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "bench/tiffdecode/LibtiffSide.h"

namespace {
// libtiff reading from the same bytes in memory.
struct Memory {
    // Borrowed, not copied: the vector has to stay alive and unchanged until TIFFClose.
    const std::vector<BYTE>* bytes;
    toff_t position = 0;
};
// Cuts the request to the bytes left: with 100 bytes and position 90, a request for 20 copies 10
// and moves the position to 100. At the very end it returns 0.
tmsize_t MemoryRead(thandle_t h, void* out, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    const tmsize_t left = tmsize_t(m->bytes->size() - m->position);
    n = std::min(n, left);
    std::memcpy(out, m->bytes->data() + m->position, std::size_t(n));
    m->position += toff_t(n);
    return n;
}
tmsize_t MemoryWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
// toff_t is unsigned, so a backward offset arrives as a huge value and the addition wraps round to
// the right position.
toff_t MemorySeek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    m->position = whence == SEEK_SET   ? offset
                  : whence == SEEK_CUR ? m->position + offset
                                       : m->bytes->size() + offset;
    return m->position;
}
// Nothing to release: the Memory lives in LibtiffDecode's stack frame and the bytes belong to its
// caller.
int MemoryClose(thandle_t) {
    return 0;
}
toff_t MemorySize(thandle_t h) {
    return static_cast<Memory*>(h)->bytes->size();
}
// Returning 0 declines memory mapping, which makes libtiff fetch its data through MemoryRead and
// MemorySeek.
int NoMap(thandle_t, void**, toff_t*) {
    return 0;
}
void NoUnmap(thandle_t, void*, toff_t) {}

}  // namespace

std::vector<BYTE> MakeTiff(bool deflate, bool oneStrip) {
    const int compression = deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW;
    std::vector<BYTE> pixels(std::size_t(kWidthHeight[0]) * kWidthHeight[1] * 3);
    // The fixed seed gives the same noise in each run, so timings compare like with like.
    std::mt19937 random(1);
    for (int y = 0; y < kWidthHeight[1]; ++y)
        for (int x = 0; x < kWidthHeight[0]; ++x)
            for (int c = 0; c < 3; ++c) {
                // The wave stays within 38 to 218 and the noise adds -4 to 4, so samples lie
                // between 34 and 222. The factor c gives each channel its own pattern.
                double v = 128 + 90 * std::sin(x * 0.004 * (c + 1) + y * 0.003) *
                                     std::cos(y * 0.005 - x * 0.001 * c);
                pixels[(std::size_t(y) * kWidthHeight[0] + x) * 3 + c] =
                    BYTE(std::clamp(v + int(random() % 9) - 4.0, 0.0, 255.0));
            }
    const std::string path = "/tmp/tiffdecode_bench_" + std::to_string(getpid()) + ".tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidthHeight[0]);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kWidthHeight[1]);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Set after the compression, because libtiff knows this tag only once the LZW or deflate codec
    // is chosen.
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // libtiff works out its default from the size of a scanline, so width, bits and samples have
    // to be set before this.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, oneStrip ? kWidthHeight[1] : TIFFDefaultStripSize(tiff, 0));
    for (int y = 0; y < kWidthHeight[1]; ++y)
        TIFFWriteScanline(tiff, pixels.data() + std::size_t(y) * kWidthHeight[0] * 3, y, 0);
    // Closing writes out the last strip and the directory; the file is complete only after it.
    TIFFClose(tiff);
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<BYTE> file;
    BYTE buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
    std::remove(path.c_str());
    return file;
}

void LibtiffDecode(const std::vector<BYTE>& file, BYTE* out) {
    Memory memory{&file};
    TIFF* tiff = TIFFClientOpen("memory", "r", reinterpret_cast<thandle_t>(&memory), MemoryRead, MemoryWrite,
                                MemorySeek, MemoryClose, MemorySize, NoMap, NoUnmap);
    // Rows are read in ascending order, as compressed strips decode from their start. Row 1 begins
    // at byte 12000 of out, which must hold 36,000,000 bytes.
    for (int y = 0; y < kWidthHeight[1]; ++y) {
        BYTE* row = out + std::size_t(y) * kWidthHeight[0] * 3;
        TIFFReadScanline(tiff, row, y, 0);
        for (int x = 0; x < kWidthHeight[0]; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    }
    TIFFClose(tiff);
}
