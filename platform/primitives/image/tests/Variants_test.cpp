// Every vectorised variant gives exactly the bytes of the reference on random pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/primitives/CpuFeatures.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "platform/primitives/image/Variants.h"

namespace pi = primitives::image;
using pi::Byte;
using pi::Size;

namespace {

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

struct VariantFns {
    std::string name;
    decltype(&pi::reference::Resize) resize;
    decltype(&pi::reference::AlphaPremul) premul;
    decltype(&pi::reference::AlphaCompOver) comp;
    decltype(&pi::reference::AddC) addC;
    decltype(&pi::reference::SubC) subC;
    decltype(&pi::reference::MulC) mulC;
    decltype(&pi::reference::FilterLowpass3x3) lowpass;
};

std::vector<VariantFns> AvailableVariants() {
    std::vector<VariantFns> v;
    // The dispatched entry points, whichever variant they picked.
    v.push_back({"active", pi::Resize, pi::AlphaPremul, pi::AlphaCompOver, pi::AddC, pi::SubC, pi::MulC,
                 pi::FilterLowpass3x3});
#if defined(__x86_64__)
    if (!primitives::ForceScalar()) {
        v.push_back({"sse2", pi::sse2::Resize, pi::sse2::AlphaPremul, pi::sse2::AlphaCompOver, pi::sse2::AddC,
                     pi::sse2::SubC, pi::sse2::MulC, pi::sse2::FilterLowpass3x3});
        if (primitives::Cpu().avx2)
            v.push_back({"avx2", pi::avx2::Resize, pi::avx2::AlphaPremul, pi::avx2::AlphaCompOver,
                         pi::avx2::AddC, pi::avx2::SubC, pi::avx2::MulC, pi::avx2::FilterLowpass3x3});
    }
#endif
    return v;
}

}  // namespace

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
    for (const VariantFns& v : AvailableVariants()) {
        for (const Case& c : cases) {
            Image src(c.from, c.channels, 7);
            Image expected(c.to, c.channels, 1), got(c.to, c.channels, 1);
            pi::reference::Resize(src.data(), src.step, c.from, expected.data(), expected.step, c.to,
                                  c.channels, c.interpolation);
            v.resize(src.data(), src.step, c.from, got.data(), got.step, c.to, c.channels, c.interpolation);
            EXPECT_EQ(expected.bytes, got.bytes)
                << v.name << " " << c.from.width << "x" << c.from.height << " -> " << c.to.width << "x"
                << c.to.height << " c" << c.channels;
        }
    }
}

TEST(ImageVariants, PixelOperationsMatchReference) {
    const Size size{67, 5};
    for (const VariantFns& v : AvailableVariants()) {
        {
            Image expected(size, 4, 3), got = expected;
            pi::reference::AlphaPremul(expected.data(), expected.step, size);
            v.premul(got.data(), got.step, size);
            EXPECT_EQ(expected.bytes, got.bytes) << v.name << " premul";
        }
        {
            Image a(size, 4, 4), b(size, 4, 5), expected(size, 4, 6), got(size, 4, 6);
            pi::reference::AlphaCompOver(a.data(), a.step, b.data(), b.step, expected.data(), expected.step,
                                         size);
            v.comp(a.data(), a.step, b.data(), b.step, got.data(), got.step, size);
            EXPECT_EQ(expected.bytes, got.bytes) << v.name << " comp";
        }
        const Byte constants[4] = {3, 200, 77, 9};
        for (int channels : {1, 3, 4}) {
            for (int scale : {0, 1, 6, 8}) {
                using Fn = decltype(&pi::reference::AddC);
                const std::pair<Fn, Fn> ops[] = {{pi::reference::AddC, v.addC},
                                                 {pi::reference::SubC, v.subC},
                                                 {pi::reference::MulC, v.mulC}};
                int index = 0;
                for (const auto& [reference, variant] : ops) {
                    Image expected(size, channels, 8), got = expected;
                    reference(constants, channels, expected.data(), expected.step, size, scale);
                    variant(constants, channels, got.data(), got.step, size, scale);
                    EXPECT_EQ(expected.bytes, got.bytes)
                        << v.name << " op " << index << " channels " << channels << " scale " << scale;
                    ++index;
                }
            }
            Image src(Size{size.width + 2, size.height + 2}, channels, 9);
            Image expected(size, channels, 10), got = expected;
            const Byte* inner = src.data() + src.step + channels;
            pi::reference::FilterLowpass3x3(inner, src.step, expected.data(), expected.step, size, channels);
            v.lowpass(inner, src.step, got.data(), got.step, size, channels);
            EXPECT_EQ(expected.bytes, got.bytes) << v.name << " lowpass " << channels;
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
            t[0] = Byte(v);
            t[1] = Byte(std::min(v, a));
            t[2] = Byte(255 - v);
            t[3] = Byte(a);
            u[0] = u[1] = u[2] = u[3] = Byte(v);
        }
    for (const VariantFns& v : AvailableVariants()) {
        std::vector<Byte> expected(top.size()), got(top.size());
        pi::reference::AlphaCompOver(top.data(), 1024, under.data(), 1024, expected.data(), 1024, size);
        v.comp(top.data(), 1024, under.data(), 1024, got.data(), 1024, size);
        EXPECT_EQ(expected, got) << v.name << " comp";
        expected = top;
        got = top;
        pi::reference::AlphaPremul(expected.data(), 1024, size);
        v.premul(got.data(), 1024, size);
        EXPECT_EQ(expected, got) << v.name << " premul";
    }
}
