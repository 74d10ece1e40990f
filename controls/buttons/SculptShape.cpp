/*
 * Lights a base picture pixel by pixel to make a button face. RenderSculptFace creates the 24-bit
 * picture, has the shape build its normals for that size, and then Render fills in the base and
 * mixes the light into its luminance. The shapes differ in how Resize and GetNormal map a pixel to
 * an entry of one table of normals; corner pieces reuse the cylinder's table.
 */
#include "controls/buttons/SculptShape.h"

#include <algorithm>
#include <cmath>

#include "Libraries/mfcgdi/ColorConvTables.h"
#include "support/Exceptions.h"

namespace {

// The base: the texture resource tiled from the top-left corner, or the plain colour.
void FillBase(WinBitmap& target, const SculptLighting& lighting, COLORREF face) {
    if (lighting.textureId != 0) {
        WinBitmap tile;
        bool loaded = false;
        try {
            // The emptiness test also protects the tiling loops below, which would never advance
            // with a tile of zero width or height.
            loaded = tile.LoadBitmapResource(UINT(lighting.textureId)) && !tile.IsEmpty();
        } catch (const verbose_exception&) {
            loaded = false;  // a broken texture leaves the plain face
        }
        if (loaded) {
            for (int y = 0; y < target.Height(); y += tile.Height())
                for (int x = 0; x < target.Width(); x += tile.Width()) target.BitBlt(tile, x, y);
            return;
        }
    }
    // A COLORREF holds red in its low byte while the fill value holds blue there: 0x00302010
    // becomes 0x00102030.
    target.Fill(DWORD(GetBValue(face)) | DWORD(GetGValue(face)) << 8 | DWORD(GetRValue(face)) << 16);
}

}  // namespace

void CSculptButtonShape::Render(WinBitmap& target, const SculptLighting& lighting, COLORREF face) const {
    if (target.IsEmpty() || target.BitsPerPixel() != 24) return;
    FillBase(target, lighting, face);

    const double l = 2000.0 / std::sqrt(12000000.0);  // (1, 1, 1) normalised
    for (int y = 0; y < target.Height(); ++y) {
        BYTE* row = target.Row(y);
        // The row is converted in place, so row[3 * x] is luminance until the conversion back
        // after the inner loop. The two colour bytes stay untouched, which preserves the hue.
        GlobalColorConvTables.RgbToYccRun(row, target.Width());
        for (int x = 0; x < target.Width(); ++x) {
            const SculptNormal n = GetNormal(x, y);
            const double d = n.x * l + n.y * l + n.z * l;
            const double diffuse = std::max(d, 0.0);
            // The light reflected about the normal, seen from straight in front.
            double rx = 2 * d * n.x - l, ry = 2 * d * n.y - l, rz = 2 * d * n.z - l;
            const double length = std::sqrt(rx * rx + ry * ry + rz * rz);
            if (length > 0) rx /= length, ry /= length, rz /= length;
            const double s = rz;
            const double specular = s >= 0 ? std::pow(s, 8) : 0.0;
            const int w =
                int(255 * (lighting.specular * specular + lighting.diffuse * diffuse + lighting.ambient)) +
                row[3 * x];
            // Halving averages base and light, and the limit is applied before the cast so that
            // bright values cannot wrap. With default lighting, the normal (0, 0, 1) gives a light
            // value of 167; on a base luminance of 192, w is 359 and the result 179.
            row[3 * x] = BYTE(w < 512 ? std::clamp(w / 2, 0, 255) : 255);
        }
        GlobalColorConvTables.YccToRgbRun(row, target.Width());
    }
}

// Entries run from y = 0.707 at index 0 towards -0.707: for n = 20, index 10 faces the viewer and
// index 19 has y of about -0.636. The tilt is in y for vertical cylinders too, which lights them
// the same because the light weighs x and y equally.
void CCylinderButtonShape::BuildNormals(int n) {
    if (n == int(normals_.size())) return;
    normals_.assign(std::size_t(std::max(n, 0)), SculptNormal{});
    for (int i = 0; i < n; ++i) {
        const double y = (1.0 - 2.0 * i / n) * 0.707;
        const double z = std::sqrt(1.0 - y * y);
        const double length = std::sqrt(y * y + z * z);
        normals_[std::size_t(i)] = SculptNormal{0.0, y / length, z / length};
    }
}

SculptNormal CCylinderButtonShape::Entry(int i) const {
    if (normals_.empty()) return SculptNormal{};
    return normals_[std::size_t(std::clamp(i, 0, int(normals_.size()) - 1))];
}

void CCylinderButtonShape::Resize(SIZE size) {
    BuildNormals(horizontal_ ? size.cy : size.cx);
}

SculptNormal CCylinderButtonShape::GetNormal(int x, int y) const {
    return Entry(horizontal_ ? y : x);
}

void CCylCornerButtonShape::Resize(SIZE size) {
    // Corner pieces index one table by row or by column, so it must cover the longer side: 30 x 20
    // builds 30 entries.
    const LONG side = std::max(size.cx, size.cy);
    CCylinderButtonShape::Resize(SIZE{side, side});
}

SculptNormal CCylCornerButtonShape::GetNormal(int x, int y) const {
    const int n = NormalCount();
    bool horizontal = false;
    // Picks the side of the mitre: the row's normal for the top or bottom edge, the column's for a
    // side. At TopLeft, pixel (12, 5) uses row 5 and (5, 12) uses column 5. An unknown corner
    // value uses the column throughout.
    switch (corner_) {
        case TopLeft:
            horizontal = x >= y;
            break;
        case TopRight:
            horizontal = n - y - 1 >= x;
            break;
        case BottomLeft:
            horizontal = n - y < x;
            break;
        case BottomRight:
            horizontal = x < y;
            break;
        default:
            break;
    }
    return Entry(horizontal ? y : x);
}

WinBitmap RenderSculptFace(CSculptButtonShape& shape, SIZE size, const SculptLighting& lighting,
                           COLORREF face) {
    // A refused size throws here, before the shape's table is touched.
    WinBitmap picture(size.cx, size.cy, 24);
    shape.Resize(size);
    shape.Render(picture, lighting, face);
    return picture;
}
