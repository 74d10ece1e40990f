// Demosaicing of Canon raw sensor data (bilinear, refined by variable-number-of-gradients
// interpolation), the brightness white point and the gamma-corrected output.
#include <algorithm>
#include <cmath>

#include "Libraries/ImageFile/CRWImageFile.h"

namespace {

// Row and column steps, in the order of the gradient bits: bit g of a term stands for entry g
// here. Even entries are the diagonals, which Interpolate relies on when it tests g & 1.
const int kDirections[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

// y1, x1, y2, x2, weight, gradient bits.
const signed char kTerms[64][6] = {
    {-2, -2, 0, -1, 0, 0x01}, {-2, -2, 0, 0, 1, 0x01},  {-2, -1, -1, 0, 0, 0x01}, {-2, -1, 0, -1, 0, 0x02},
    {-2, -1, 0, 0, 0, 0x03},  {-2, -1, 0, 1, 0, 0x01},  {-2, 0, 0, -1, 0, 0x06},  {-2, 0, 0, 0, 1, 0x02},
    {-2, 0, 0, 1, 0, 0x03},   {-2, 1, -1, 0, 0, 0x04},  {-2, 1, 0, -1, 0, 0x04},  {-2, 1, 0, 0, 0, 0x06},
    {-2, 1, 0, 1, 0, 0x02},   {-2, 2, 0, 0, 1, 0x04},   {-2, 2, 0, 1, 0, 0x04},   {-1, -2, -1, 0, 0, -0x80},
    {-1, -2, 0, -1, 0, 0x01}, {-1, -2, 1, -1, 0, 0x01}, {-1, -2, 1, 0, 0, 0x01},  {-1, -1, -1, 1, 0, -0x78},
    {-1, -1, 1, -2, 0, 0x40}, {-1, -1, 1, -1, 0, 0x22}, {-1, -1, 1, 0, 0, 0x33},  {-1, -1, 1, 1, 1, 0x11},
    {-1, 0, -1, 2, 0, 0x08},  {-1, 0, 0, -1, 0, 0x44},  {-1, 0, 0, 1, 0, 0x11},   {-1, 0, 1, -2, 0, 0x40},
    {-1, 0, 1, -1, 0, 0x66},  {-1, 0, 1, 0, 1, 0x22},   {-1, 0, 1, 1, 0, 0x33},   {-1, 0, 1, 2, 0, 0x10},
    {-1, 1, 1, -1, 1, 0x44},  {-1, 1, 1, 0, 0, 0x66},   {-1, 1, 1, 1, 0, 0x22},   {-1, 1, 1, 2, 0, 0x10},
    {-1, 2, 0, 1, 0, 0x04},   {-1, 2, 1, 0, 0, 0x04},   {-1, 2, 1, 1, 0, 0x04},   {0, -2, 0, 0, 1, -0x80},
    {0, -1, 0, 1, 1, -0x78},  {0, -1, 1, -2, 0, 0x40},  {0, -1, 1, 0, 0, 0x11},   {0, -1, 2, -2, 0, 0x40},
    {0, -1, 2, -1, 0, 0x20},  {0, -1, 2, 0, 0, 0x30},   {0, -1, 2, 1, 0, 0x10},   {0, 0, 0, 2, 1, 0x08},
    {0, 0, 2, -2, 1, 0x40},   {0, 0, 2, -1, 0, 0x60},   {0, 0, 2, 0, 1, 0x20},    {0, 0, 2, 1, 0, 0x30},
    {0, 0, 2, 2, 1, 0x10},    {0, 1, 1, 0, 0, 0x44},    {0, 1, 1, 2, 0, 0x10},    {0, 1, 2, -1, 0, 0x40},
    {0, 1, 2, 0, 0, 0x60},    {0, 1, 2, 1, 0, 0x20},    {0, 1, 2, 2, 0, 0x10},    {1, -2, 1, 0, 0, -0x80},
    {1, -1, 1, 1, 0, -0x78},  {1, 0, 1, 2, 0, 0x08},    {1, 0, 2, -1, 0, 0x40},   {1, 0, 2, 1, 0, 0x10},
};

// A term of one of the 16 site classes (row modulo 8, column parity): offsets into the
// pixel array of its two sites, the colour compared, the shift and the gradient bits.
struct UsedTerm {
    std::ptrdiff_t first, second;
    int colour, weight, gradients;
};

// A direction of one site class: offset of its neighbour and, for the own colour, of the
// site two steps away when that one is to be averaged in (0 otherwise).
struct Direction {
    std::ptrdiff_t neighbour, far;
};

}  // namespace

// Needs one measured colour per pixel, already scaled. Interpolate leaves the outermost pixels
// incomplete, so margin tells WriteRows to drop one on each side.
void CanonImageFile::Demosaic() {
    margin = 0;
    if (filters != 0) {
        margin = 1;
        Interpolate();
    }
}

// Fills in the missing colours in two passes. The first sets them from the adjacent pixels; the
// second replaces them with estimates taken only from directions in which the picture changes
// little. The colour layout is treated as repeating every 8 rows and 2 columns, so offsets are
// worked out once for 16 classes instead of per pixel.
void CanonImageFile::Interpolate() {
    const int w = width, h = height;
    auto at = [&](int row, int column) -> std::array<WORD, 4>& {
        return image[std::size_t(row) * w + column];
    };

    // Bilinear: neighbours in the same row or column weigh 2, diagonal ones 1. Per site class
    // (row modulo 8, column parity): each neighbour's offset, colour and weight, and the
    // weight each colour gathers.
    struct Neighbour {
        std::ptrdiff_t offset;
        int colour, weight;
    };
    Neighbour neighbours[16][8];
    int counts[16][4] = {};
    for (int k = 0; k < 16; ++k) {
        // Any row and column of this class would do; these keep the neighbours' coordinates from
        // going negative.
        const int row = k / 2 + 8, column = k % 2 + 2;
        int n = 0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                if (!y && !x) continue;
                const int weight = (y == 0 || x == 0) ? 2 : 1;
                const int c = FC(row + y, column + x);
                neighbours[k][n++] = {std::ptrdiff_t(y) * w + x, c, weight};
                counts[k][c] += weight;
            }
    }
    for (int row = 1; row < h - 1; ++row)
        for (int column = 1; column < w - 1; ++column) {
            const int k = (row & 7) * 2 + (column & 1);
            std::array<WORD, 4>* pixel = &at(row, column);
            int sum[4] = {};
            // Working in place is sound: this reads each neighbour's measured colour, while the
            // loop below writes only colours a pixel did not measure.
            for (const Neighbour& n : neighbours[k]) sum[n.colour] += pixel[n.offset][n.colour] * n.weight;
            const int own = FC(row, column);
            for (int c = 0; c < colors; ++c)
                if (c != own && counts[k][c]) (*pixel)[c] = WORD(sum[c] / counts[k][c]);
        }

    // The term and direction lists of the 16 site classes.
    std::vector<UsedTerm> terms[16];
    Direction directions[16][8];
    for (int rowClass = 0; rowClass < 8; ++rowClass)
        for (int columnClass = 0; columnClass < 2; ++columnClass) {
            const int row = rowClass + 8, column = columnClass + 2;  // away from negative rows
            const int k = rowClass * 2 + columnClass;
            for (const auto& t : kTerms) {
                const int colour = FC(row + t[0], column + t[1]);
                // A term compares two sites of the same colour, so those that do not match in this
                // class are left out for good.
                if (FC(row + t[2], column + t[3]) != colour) continue;
                // Drops purely diagonal comparisons at the colour's closest diagonal spacing: 2 if
                // the colour lies both right of and below the centre, otherwise 1. With green in
                // both places, the green term from (-2, -1) to (0, 1) differs by 2 each way and is
                // dropped.
                const int diagonal = (FC(row, column + 1) == colour && FC(row + 1, column) == colour) ? 2 : 1;
                if (std::abs(t[0] - t[2]) == diagonal && std::abs(t[1] - t[3]) == diagonal) continue;
                // The mask undoes the sign of the table's signed chars: -0x78 becomes 0x88, bits 3
                // and 7, right and left.
                terms[k].push_back({std::ptrdiff_t(t[0]) * w + t[1], std::ptrdiff_t(t[2]) * w + t[3], colour,
                                    t[4], t[5] & 0xFF});
            }
            const int own = FC(row, column);
            for (int g = 0; g < 8; ++g) {
                const int y = kDirections[g][0], x = kDirections[g][1];
                Direction& d = directions[k][g];
                d.neighbour = std::ptrdiff_t(y) * w + x;
                d.far = 0;
                // On a diagonal whose neighbour measured another colour, the own colour is next
                // measured two steps away. Averaging that with the centre estimates it at the
                // neighbour's position.
                if ((g & 1) == 0 && FC(row + y, column + x) != own && FC(row + 2 * y, column + 2 * x) == own)
                    d.far = std::ptrdiff_t(2 * y) * w + 2 * x;
            }
        }

    // VNG; results wait in a ring of three rows so that every computation reads bilinear values.
    std::vector<std::array<WORD, 4>> ring(std::size_t(3) * w);
    // Terms and directions reach two rows up and down, so a finished row may go back into the
    // image only once the row two below it has been computed.
    auto writeBack = [&](int row) {
        for (int column = 2; column < w - 2; ++column)
            at(row, column) = ring[std::size_t(row % 3) * w + column];
    };
    for (int row = 2; row < h - 2; ++row) {
        for (int column = 2; column < w - 2; ++column) {
            const int k = (row & 7) * 2 + (column & 1);
            const std::array<WORD, 4>* pixel = &at(row, column);
            int gradient[8] = {};
            for (const UsedTerm& t : terms[k]) {
                const int d = std::abs(int(pixel[t.first][t.colour]) - int(pixel[t.second][t.colour]))
                              << t.weight;
                // Adds the difference to each direction whose bit is set; bits &= bits - 1 clears
                // the lowest one each time.
                for (unsigned bits = unsigned(t.gradients); bits; bits &= bits - 1)
                    gradient[__builtin_ctz(bits)] += d;
            }
            int low = gradient[0], high = gradient[0];
            for (int g = 1; g < 8; ++g) low = std::min(low, gradient[g]), high = std::max(high, gradient[g]);
            // With gradients from 40 to 200 the threshold is 40 + 100 = 140. The lowest gradient
            // passes in any case, so at least one direction contributes.
            const int threshold = low + (high >> 1);
            const int own = FC(row, column);
            int sum[4] = {}, used = 0;
            for (int g = 0; g < 8; ++g) {
                if (gradient[g] > threshold) continue;
                const Direction& d = directions[k][g];
                for (int c = 0; c < colors; ++c) {
                    if (c == own && d.far)
                        sum[c] += (pixel[0][c] + pixel[d.far][c]) >> 1;
                    else
                        sum[c] += pixel[d.neighbour][c];
                }
                ++used;
            }
            std::array<WORD, 4>& result = ring[std::size_t(row % 3) * w + column];
            result = *pixel;
            for (int c = 0; c < colors; ++c) {
                int t = pixel[0][own];
                // Adds the mean difference between the colours to the measured value: own 1000
                // with sums 4200 and 3600 over 3 directions gives 1000 + 200 = 1200. The own
                // colour keeps its measurement.
                if (c != own && used) t += (sum[c] - sum[own]) / used;
                result[c] = WORD(std::clamp(t, 0, 65535));
            }
        }
        // Row 4 releases row 2, just before row 5 reuses its place in the ring (5 % 3 = 2).
        if (row > 3) writeBack(row - 2);
    }
    // The loop ends with its last two rows still in the ring; the lower limit of 2 covers very low
    // pictures.
    for (int row = std::max(2, h - 4); row < h - 2; ++row) writeBack(row);
}

// Chooses a white point from the brightness histogram, then maps the first three colours through a
// gamma curve to 8 bits. It overwrites the fourth value of each pixel with its brightness, so that
// colour is gone afterwards.
void CanonImageFile::WriteRows(ImageOut& out) {
    histogram.assign(4096, 0);
    white = 4095;
    for (int row = margin; row < height - margin; ++row)
        for (int column = margin; column < width - margin; ++column) {
            std::array<WORD, 4>& p = image[std::size_t(row) * width + column];
            double squares = 0;
            for (int c = 0; c < 3; ++c) {
                // The limit also keeps every value a valid index into the 4096-entry curve below.
                p[c] = std::min<WORD>(p[c], 4095);
                squares += double(p[c]) * p[c];
            }
            const int brightness = std::min(int(std::sqrt(squares / 3)), 65535);
            p[3] = WORD(brightness);
            ++histogram[std::min(brightness, 4095)];
        }
    // Half a percent of the output pixels may be brighter than the white point: 2310 by 1718
    // pixels allow 19842.
    const std::int64_t perc = std::int64_t(double(outputWidth) * outputHeight * 0.005);
    int whitePoint = 0;
    std::int64_t total = 0;
    for (int v = 4095; v > 0; --v) {
        total += histogram[v];
        if (total > perc) {
            whitePoint = v;
            break;
        }
    }
    // Gamma table; a white point of 0 gives black.
    BYTE curve[4096] = {};
    // With a white point of 2000, value 500 gives 255 * 0.25^0.45, stored as 136; 2000 and above
    // give 255.
    if (whitePoint > 0)
        for (int v = 1; v < 4096; ++v)
            curve[v] = BYTE(std::min(255.0, 255 * std::pow(double(v) / whitePoint, 0.45)));
    for (int y = 0; y < outputHeight; ++y) {
        BYTE* row = out.RowAddress(y);
        const std::array<WORD, 4>* p = &image[std::size_t(y + margin) * width + margin];
        // The sink's bytes run blue, green, red, hence 2 - k.
        for (int x = 0; x < outputWidth; ++x, row += 3, ++p)
            for (int k = 0; k < 3; ++k) row[2 - k] = curve[(*p)[k]];
    }
}
