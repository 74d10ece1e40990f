/*
 * Blurs bytes in place with repeated box averages; single planes and four-channel pictures share
 * one routine. A width is first turned into tap weights in 256ths, then each pass runs down the
 * columns into a scratch buffer, copies that back and runs along the rows. Both directions keep an
 * exact integer sum of the whole taps that slides one position per output, so truncation happens
 * only when a byte is written. The working buffers belong to the thread and keep their storage
 * between calls.
 */
#include "platform/swfplayer/render/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/WorkCheckpoint.h"

namespace swfplayer {

namespace {

// A box of width w: the 2 * half + 1 middle taps whole, the two end taps weighing end
// 256ths each; total is w in 256ths.
struct Box {
    int half = 0, end = 0, total = 256;
    explicit Box(float w) {
        total = static_cast<int>(std::lround(std::clamp(w, 1.f, 255.f) * 256));
        const int whole = total / 256;
        // The count of whole taps is kept odd so that the box stays centred. Width 2.5 gives total
        // 640, one whole tap and two ends of (640 - 256) / 2 = 192; width 4 gives three whole taps
        // and two ends of 128.
        const int odd = whole % 2 ? whole : whole - 1;
        half = odd / 2;
        end = (total - odd * 256) / 2;
    }
    bool Identity() const { return total <= 256; }
    int Reach() const { return half + (end > 0 ? 1 : 0); }
};

// v / total truncated, as Flash's blur divides: a fixed-point reciprocal exact for every v up
// to 255 * total (total at most 255 * 256).
struct Divider {
    std::uint64_t reciprocal;
    // The added 1 makes up for the truncated reciprocal: without it 768 / 768 would come out as 0.
    // The excess, at most v / 2^40, stays below 1 / total in the stated range, so no quotient is
    // pushed up. v must not be negative, since it is read as unsigned.
    explicit Divider(int total)
        : reciprocal((std::uint64_t(1) << 40) / static_cast<std::uint64_t>(total) + 1) {}
    std::uint8_t operator()(std::int32_t v) const {
        return static_cast<std::uint8_t>((std::uint64_t(std::uint32_t(v)) * reciprocal) >> 40);
    }
};

// Columns of bytes (cols of them; src rows stride apart) from src into dst (rows cols apart).
void VerticalPass(const std::uint8_t* src, qsizetype stride, std::uint8_t* dst, int cols, int rows,
                  const Box& box) {
    static thread_local std::vector<std::int32_t> sums;
    static thread_local std::vector<std::uint8_t> zeros;
    sums.assign(static_cast<std::size_t>(cols), 0);
    // Stands in for the rows above and below the plane. It is never written after this, so a
    // longer buffer from an earlier call still serves.
    if (zeros.size() < static_cast<std::size_t>(cols)) zeros.assign(static_cast<std::size_t>(cols), 0);
    auto row = [&](int y) { return y >= 0 && y < rows ? src + y * stride : zeros.data(); };
    std::int32_t* __restrict s = sums.data();
    for (int y = 0; y <= std::min(box.half, rows - 1); ++y) {
        const std::uint8_t* __restrict in = row(y);
        for (int x = 0; x < cols; ++x) s[x] += in[x];
    }
    const int end = box.end;
    const Divider divide(box.total);
    for (int y = 0; y < rows; ++y) {
        platform::Checkpoint(platform::kRowWork);
        const std::uint8_t* __restrict before = row(y - box.half - 1);
        const std::uint8_t* __restrict after = row(y + box.half + 1);
        const std::uint8_t* __restrict leaving = row(y - box.half);
        std::uint8_t* __restrict out = dst + static_cast<qsizetype>(y) * cols;
        for (int x = 0; x < cols; ++x) {
            // The sum covers rows y - half to y + half here, so the byte must be written before
            // the sum slides on to y + 1.
            out[x] = divide(s[x] * 256 + end * (before[x] + after[x]));
            s[x] += after[x] - leaving[x];
        }
    }
}

// Rows of width pixels of channels interleaved bytes, in place.
template <int channels>
void HorizontalPass(std::uint8_t* data, int width, int rows, qsizetype stride, const Box& box) {
    static thread_local std::vector<std::uint8_t> padded;
    const int pad = (box.half + 1) * channels;
    const int n = width * channels;
    // half + 1 zero pixels on each side let the end taps read past the line without bounds checks.
    // The copy also keeps the original bytes, which the sums still need after the line has been
    // overwritten.
    padded.assign(static_cast<std::size_t>(n + 2 * pad), 0);
    std::uint8_t* __restrict t = padded.data() + pad;
    const int end = box.end;
    const Divider divide(box.total);
    const int reachBefore = (box.half + 1) * channels, reachAfter = box.half * channels;
    for (int y = 0; y < rows; ++y) {
        platform::Checkpoint(platform::kRowWork);
        std::uint8_t* __restrict line = data + y * stride;
        std::copy(line, line + n, t);
        std::int32_t s[channels] = {};
        for (int k = -box.half; k <= box.half; ++k)
            for (int c = 0; c < channels; ++c) s[c] += t[k * channels + c];
        for (int i = 0; i < n; i += channels) {
            for (int c = 0; c < channels; ++c) {
                const int j = i + c;
                line[j] = divide(s[c] * 256 + end * (t[j - reachBefore] + t[j + reachAfter + channels]));
                s[c] += t[j + reachAfter + channels] - t[j - reachAfter];
            }
        }
    }
}

void Blur(std::uint8_t* data, int width, int height, qsizetype stride, int channels, float blurX, float blurY,
          int passes) {
    if (width <= 0 || height <= 0) return;
    const Box bx(blurX), by(blurY);
    static thread_local std::vector<std::uint8_t> scratch;
    const int cols = width * channels;
    for (int p = 0; p < passes; ++p) {
        if (!by.Identity()) {
            scratch.resize(static_cast<std::size_t>(cols) * height);
            VerticalPass(data, stride, scratch.data(), cols, height, by);
            for (int y = 0; y < height; ++y)
                std::copy_n(scratch.data() + static_cast<std::size_t>(y) * cols, cols, data + y * stride);
        }
        if (!bx.Identity()) {
            if (channels == 4)
                HorizontalPass<4>(data, width, height, stride, bx);
            else
                HorizontalPass<1>(data, width, height, stride, bx);
        }
    }
}

}  // namespace

int BoxReach(float width, int passes) {
    const Box box(width);
    // Each pass spreads the previous one's result further, so reaches add up: width 4 reaches 2
    // pixels, and three passes reach 6.
    return box.Identity() ? 0 : box.Reach() * std::max(passes, 0);
}

void BlurPlane(std::uint8_t* plane, int width, int height, qsizetype stride, float blurX, float blurY,
               int passes) {
    Blur(plane, width, height, stride, 1, blurX, blurY, passes);
}

void BlurImage(QImage& image, float blurX, float blurY, int passes) {
    Blur(image.bits(), image.width(), image.height(), image.bytesPerLine(), 4, blurX, blurY, passes);
}

}  // namespace swfplayer
