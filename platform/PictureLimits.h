#pragma once
// The largest picture the program keeps in memory, whatever holds it: bitmaps, device
// surfaces, the picture object and every picture-file reader refuse a larger one before
// they allocate anything. 30,000 pixels a side and 400 Mpixels (1.6 GB at 32 bits).

namespace picture {

constexpr int kMaxSide = 30000;
constexpr long long kMaxPixels = 400'000'000;

// True for a size over the cap; sizes that are not positive are the caller's to refuse.
constexpr bool TooLarge(long long width, long long height) {
    return width > kMaxSide || height > kMaxSide || (width > 0 && height > 0 && width * height > kMaxPixels);
}

}  // namespace picture
