// Every kernel table gives exactly the bytes of the scalar reference on random pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/primitives/image/ImagePrimitives.h"

namespace pi = primitives::image;
using pi::Byte;
using pi::Size;

namespace {

// A picture with reproducible random content: the same size, channels and seed give the same
// bytes. The step leaves 4 to 7 spare bytes after a row, for example 116 for 37 pixels of 3
// channels (111 bytes). They are random too, so comparing whole buffers also catches a variant
// that writes into the padding. The step is declared before the bytes because their count is
// computed from it.
struct Image {
    Size size;
    int channels;
    int step;
    std::vector<Byte> bytes;
    Image(Size s, int c, unsigned seed)
        : size(s), channels(c), step((s.width * c + 7) & ~3), bytes(std::size_t(step) * s.height) {
        std::mt19937 random(seed);
        for (Byte& b : bytes) b = Byte(random());
    }
    Byte* data() { return bytes.data(); }
};

std::string NameOf(const pi::Kernels* k) {
    return primitives::IsaName(k->isa);
}

}  // namespace

// The cases mix growing and shrinking, also in opposite directions within one call, and include a
// 1 x 1 source, where a wide filter finds just one pixel to read.
TEST(ImageVariants, ResizeMatchesReference) {
    struct Case {
        Size from, to;
        int channels;
        pi::Interpolation interpolation;
    } cases[] = {
        {{37, 23}, {91, 60}, 4, pi::Interpolation::Lanczos},
        {{37, 23}, {50, 11}, 3, pi::Interpolation::Cubic},
        {{101, 67}, {20, 13}, 4, pi::Interpolation::Supersample},
        {{64, 9}, {7, 30}, 1, pi::Interpolation::Cubic},
        {{13, 17}, {26, 34}, 1, pi::Interpolation::Nearest},
        {{1, 1}, {5, 3}, 4, pi::Interpolation::Lanczos},
        {{3, 2}, {1, 1}, 3, pi::Interpolation::Supersample},
        {{250, 40}, {33, 39}, 4, pi::Interpolation::Lanczos},
    };
    for (const pi::Kernels* k : pi::RunnableKernels()) {
        const pi::Kernels& v = *k;
        const pi::Kernels& ref = pi::ScalarKernels();
        for (const Case& c : cases) {
            Image src(c.from, c.channels, 7);
            // Both outputs start from seed 1, so a byte that neither kernel writes compares equal
            // and a byte that only one of them writes shows up.
            Image expected(c.to, c.channels, 1), got(c.to, c.channels, 1);
            ref.resize(src.data(), src.step, c.from, expected.data(), expected.step, c.to, c.channels,
                       c.interpolation);
            v.resize(src.data(), src.step, c.from, got.data(), got.step, c.to, c.channels, c.interpolation);
            EXPECT_EQ(expected.bytes, got.bytes)
                << NameOf(k) << " " << c.from.width << "x" << c.from.height << " -> " << c.to.width << "x"
                << c.to.height << " c" << c.channels;
        }
    }
}

TEST(ImageVariants, PixelOperationsMatchReference) {
    // 67 = 2 * 32 + 3, so loops taking 16 or 32 pixels at a time leave a remainder, and the code
    // for the row's end is compared as well.
    const Size size{67, 5};
    for (const pi::Kernels* k : pi::RunnableKernels()) {
        const pi::Kernels& v = *k;
        const pi::Kernels& ref = pi::ScalarKernels();
        {
            // The kernel works in place, so the copy must be taken before the first call changes
            // the picture.
            Image expected(size, 4, 3), got = expected;
            ref.alphaPremul(expected.data(), expected.step, size);
            v.alphaPremul(got.data(), got.step, size);
            EXPECT_EQ(expected.bytes, got.bytes) << NameOf(k) << " premul";
        }
        {
            Image a(size, 4, 4), b(size, 4, 5), expected(size, 4, 6), got(size, 4, 6);
            ref.alphaCompOver(a.data(), a.step, b.data(), b.step, expected.data(), expected.step, size);
            v.alphaCompOver(a.data(), a.step, b.data(), b.step, got.data(), got.step, size);
            EXPECT_EQ(expected.bytes, got.bytes) << NameOf(k) << " comp";
        }
        const Byte constants[4] = {3, 200, 77, 9};
        for (int channels : {1, 3, 4}) {
            for (int scale : {0, 1, 6, 8}) {
                using Fn = decltype(pi::Kernels::addC);
                const std::pair<Fn, Fn> ops[] = {{ref.addC, v.addC}, {ref.subC, v.subC}, {ref.mulC, v.mulC}};
                // Names the operation in a failure message: 0 add, 1 subtract, 2 multiply.
                int index = 0;
                for (const auto& [reference, variant] : ops) {
                    // These operations read and write the same buffer, so both copies have to
                    // start out equal.
                    Image expected(size, channels, 8), got = expected;
                    reference(constants, channels, expected.data(), expected.step, size, scale);
                    variant(constants, channels, got.data(), got.step, size, scale);
                    EXPECT_EQ(expected.bytes, got.bytes)
                        << NameOf(k) << " op " << index << " channels " << channels << " scale " << scale;
                    ++index;
                }
            }
            // One extra pixel on every side, because the 3 x 3 window reads the neighbours of
            // border pixels too.
            Image src(Size{size.width + 2, size.height + 2}, channels, 9);
            Image expected(size, channels, 10), got = expected;
            // Skips one row and one pixel, to the first pixel that has all eight neighbours.
            const Byte* inner = src.data() + src.step + channels;
            ref.filterLowpass3x3(inner, src.step, expected.data(), expected.step, size, channels);
            v.filterLowpass3x3(inner, src.step, got.data(), got.step, size, channels);
            EXPECT_EQ(expected.bytes, got.bytes) << NameOf(k) << " lowpass " << channels;
        }
    }
}

TEST(ImageVariants, AlphaKernelsMatchOnEveryByteCombination) {
    // 256 x 256 pixels: row = alpha, column = the other byte.
    const Size size{256, 256};
    std::vector<Byte> top(256 * 256 * 4), under(256 * 256 * 4);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) {
            Byte* t = &top[std::size_t(4 * (256 * a + v))];
            Byte* u = &under[std::size_t(4 * (256 * a + v))];
            // Channel 0 pairs each alpha with each value, including colours above their alpha,
            // which no premultiplied picture has. At a = 0 and v = 200 the sum 200 + 200 passes
            // 255, so the treatment of overflow is compared too. Channel 1 is capped at alpha and
            // stays a valid premultiplied colour.
            t[0] = Byte(v);
            t[1] = Byte(std::min(v, a));
            t[2] = Byte(255 - v);
            t[3] = Byte(a);
            // The lower alpha varies along with the lower colour, so the alpha channel of the
            // result is covered by the same sweep.
            u[0] = u[1] = u[2] = u[3] = Byte(v);
        }
    for (const pi::Kernels* k : pi::RunnableKernels()) {
        const pi::Kernels& v = *k;
        const pi::Kernels& ref = pi::ScalarKernels();
        std::vector<Byte> expected(top.size()), got(top.size());
        ref.alphaCompOver(top.data(), 1024, under.data(), 1024, expected.data(), 1024, size);
        v.alphaCompOver(top.data(), 1024, under.data(), 1024, got.data(), 1024, size);
        EXPECT_EQ(expected, got) << NameOf(k) << " comp";
        // Fresh copies, as premultiplying overwrites its input. Channel 0 then covers all 65536
        // products of value and alpha.
        expected = top;
        got = top;
        ref.alphaPremul(expected.data(), 1024, size);
        v.alphaPremul(got.data(), 1024, size);
        EXPECT_EQ(expected, got) << NameOf(k) << " premul";
    }
}
