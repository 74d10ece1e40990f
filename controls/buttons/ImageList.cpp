/*
 * Turns one strip picture into three matching sets of button images and holds each set as equally
 * sized ARGB pictures. A bitmap resource is loaded, brought to a depth that can be converted and
 * copied into a QImage; the strip then gets its transparency, is recoloured pixel by pixel through
 * two lookup tables, and is cut into the lists. A list must be given its image size with Create
 * before Add accepts anything. Failures come back as false or a null image.
 */
#include "controls/buttons/ImageList.h"

#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "support/Exceptions.h"

bool CImageList::Create(int width, int height) {
    DeleteImageList();
    if (width <= 0 || height <= 0) return false;
    size_ = QSize(width, height);
    return true;
}

// IsEmpty tests the image size, not the number of images, so a list fresh from Create passes.
// Columns left over at the right are dropped: a strip 100 wide with images of 32 gives three, at
// 0, 32 and 64. A further call appends to what is there.
bool CImageList::Add(const QImage& strip) {
    if (IsEmpty() || strip.isNull() || strip.height() != size_.height() || strip.width() < size_.width())
        return false;
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x + size_.width() <= argb.width(); x += size_.width())
        images_.push_back(argb.copy(x, 0, size_.width(), size_.height()));
    return true;
}

void CImageList::DeleteImageList() {
    size_ = QSize();
    images_.clear();
}

QImage CImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount()) return QImage();
    return images_[std::size_t(index)];
}

void CImageList::Draw(QPainter& painter, int index, int x, int y) const {
    if (index < 0 || index >= GetImageCount()) return;
    painter.drawImage(x, y, images_[std::size_t(index)]);
}

namespace {

// A 256-entry table through the given points, linear between them.
template <std::size_t N>
std::array<BYTE, 256> Interpolate(const int (&points)[N][2]) {
    // The points must rise strictly in x, since x1 - x0 is a divisor, and run from 0 to 255 to
    // fill the table. Doubling the numerator and adding x1 - x0 rounds to nearest: between (16, 6)
    // and (32, 16), v = 20 gives 6 + 96 / 32 = 9 for an exact 8.5.
    std::array<BYTE, 256> table{};
    for (std::size_t k = 0; k + 1 < N; ++k) {
        const int x0 = points[k][0], y0 = points[k][1], x1 = points[k + 1][0], y1 = points[k + 1][1];
        for (int v = x0; v <= x1; ++v)
            table[std::size_t(v)] = BYTE(y0 + ((y1 - y0) * (v - x0) * 2 + (x1 - x0)) / (2 * (x1 - x0)));
    }
    return table;
}

}  // namespace

const std::array<BYTE, 256>& HotCurve() {
    static constexpr int points[][2] = {{0, 0},     {3, 1},     {16, 6},    {32, 16},   {64, 40},  {96, 69},
                                        {128, 102}, {160, 137}, {192, 175}, {224, 215}, {255, 255}};
    static const std::array<BYTE, 256> table = Interpolate(points);
    return table;
}

const std::array<BYTE, 256>& DisabledCurve() {
    static constexpr int points[][2] = {{0, 0},     {1, 6},     {2, 13},    {4, 25},   {8, 47},
                                        {16, 83},   {32, 118},  {64, 153},  {96, 178}, {128, 198},
                                        {160, 215}, {192, 230}, {224, 243}, {255, 255}};
    static const std::array<BYTE, 256> table = Interpolate(points);
    return table;
}

bool BuildButtonImageLists(CImageList& normal, CImageList& hot, CImageList& disabled, const QImage& strip,
                           int imageWidth) {
    normal.DeleteImageList();
    hot.DeleteImageList();
    disabled.DeleteImageList();
    if (strip.isNull() || imageWidth < 0) return false;
    const int width = imageWidth == 0 ? strip.height() : imageWidth;
    const int height = strip.height();

    QImage bits = strip.convertToFormat(QImage::Format_ARGB32);
    if (bits.isNull()) return false;
    // The test is on the source strip because bits, now ARGB32, always reports an alpha channel.
    // The key is compared without its alpha byte, and all other colours become fully opaque.
    if (!strip.hasAlphaChannel()) {
        const QRgb key = bits.pixel(0, height - 1) & RGB_MASK;
        for (int y = 0; y < height; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits.scanLine(y));
            for (int x = 0; x < bits.width(); ++x)
                row[x] = (row[x] & RGB_MASK) | ((row[x] & RGB_MASK) == key ? 0u : 0xFF000000u);
        }
    }

    // These copies share their pixels with bits until scanLine detaches them, so the normal images
    // stay unchanged.
    QImage hotBits = bits, disabledBits = bits;
    const auto& hotCurve = HotCurve();
    const auto& disabledCurve = DisabledCurve();
    for (int y = 0; y < height; ++y) {
        QRgb* h = reinterpret_cast<QRgb*>(hotBits.scanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(disabledBits.scanLine(y));
        for (int x = 0; x < bits.width(); ++x) {
            const int r = qRed(h[x]), g = qGreen(h[x]), b = qBlue(h[x]), a = qAlpha(h[x]);
            // The weights add up to 256, so white stays at 255 and the index never leaves the
            // table. Pure red gives 76 * 255 >> 8 = 75, which the curve lifts to 162. The channels
            // are read before h[x] is overwritten, so the grey comes from the original colour.
            const BYTE grey = disabledCurve[std::size_t((76 * r + 150 * g + 30 * b) >> 8)];
            h[x] = qRgba(hotCurve[std::size_t(r)], hotCurve[std::size_t(g)], hotCurve[std::size_t(b)], a);
            d[x] = qRgba(grey, grey, grey, a);
        }
    }

    // A strip narrower than one image fails at the first Add; the lists are then emptied together
    // so that they never differ in count.
    const bool ok = normal.Create(width, height) && normal.Add(bits) && hot.Create(width, height) &&
                    hot.Add(hotBits) && disabled.Create(width, height) && disabled.Add(disabledBits);
    if (!ok) {
        normal.DeleteImageList();
        hot.DeleteImageList();
        disabled.DeleteImageList();
    }
    return ok;
}

bool BuildButtonImageLists(CImageList& normal, CImageList& hot, CImageList& disabled, UINT bitmapId,
                           int imageWidth) {
    const QImage strip = LoadBitmapImage(bitmapId);
    if (strip.isNull()) {
        normal.DeleteImageList();
        hot.DeleteImageList();
        disabled.DeleteImageList();
        return false;
    }
    return BuildButtonImageLists(normal, hot, disabled, strip, imageWidth);
}

QImage ToQImage(const WinBitmap& picture) {
    if (picture.IsEmpty()) return QImage();
    // A QImage made over foreign bits does not own them. The conversion here and the copy() below
    // give the result its own pixels, so it may outlive the picture.
    if (picture.BitsPerPixel() == 24)
        return QImage(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                      QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32);
    if (picture.BitsPerPixel() == 32)
        return QImage(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                      QImage::Format_ARGB32)
            .copy();
    return QImage();
}

QImage LoadBitmapImage(UINT bitmapId) {
    WinBitmap picture;
    try {
        if (!picture.LoadBitmapResource(bitmapId)) return QImage();
        // ToQImage takes only 24 and 32 bits. Pictures raised to 24 arrive without alpha and so
        // get the key colour treatment, while 32-bit ones keep their own alpha.
        if (picture.BitsPerPixel() < 24) picture.ConvertDepthInPlace(24);
    } catch (const verbose_exception&) {
        return QImage();
    }
    return ToQImage(picture);
}
