/*
 * Paints sculpted buttons from cached pictures: a face rendered for the current size and, in
 * CSculptButton, three caption images. Setters and change events mark a cache stale by clearing
 * faceSize_ or captionMade_, and RenderFace and MakeCaptionImages rebuild what no longer matches.
 * Both run from const painting code, hence the mutable members. CSculptButton composes caption,
 * face and frame itself in Render, while CSculptButton2 has its own face cache and supplies the
 * result as the background of an image-list button.
 */
#include "controls/buttons/SculptButton.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>

#include "controls/buttons/OwnerDrawButtonAccessible.h"
#include "controls/buttons/SystemColours.h"
#include "support/Exceptions.h"

namespace {

constexpr QRgb kCaptionKey = 0xC0C0C0;  // light grey: transparent in caption pictures

// The face for a size; an empty picture when the size is empty or refused.
WinBitmap MakeFace(CSculptButtonShape& shape, QSize size, const SculptLighting& lighting) {
    // Both failure paths give an empty picture, which the drawing code tests for and skips, so a
    // button without a face still paints its background and frame.
    if (size.isEmpty()) return WinBitmap();
    try {
        return RenderSculptFace(shape, SIZE{size.width(), size.height()}, lighting,
                                GetSysColourRef(SysColour::ButtonFace));
    } catch (const verbose_exception&) {
        return WinBitmap();
    }
}

// Light grey becomes transparent, everything else opaque.
QImage KeyOut(const QImage& picture) {
    // The result has only full or zero alpha: partial transparency in the source is lost, so
    // 0x80FF0000 becomes 0xFFFF0000. The key is compared without the alpha byte.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = (row[x] & RGB_MASK) == kCaptionKey ? 0u : (row[x] | 0xFF000000u);
    }
    return out;
}

// The caption lightened by a luminance step of 0.25 (its background colour kept).
QImage Lightened(const QImage& picture) {
    // BGR888 puts blue first, the byte order of the 24-bit WinBitmap. Rows are copied one at a
    // time because the two pictures may pad their rows differently.
    const QImage rgb = picture.convertToFormat(QImage::Format_BGR888);
    WinBitmap bitmap(rgb.width(), rgb.height(), 24);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), std::size_t(rgb.width()) * 3, bitmap.Row(y));
    bitmap.AdjustLuminance(0.25);
    return ToQImage(bitmap);
}

// The disabled look: the caption's shape embossed, highlight one pixel lower right under
// the shadow colour; the rest transparent.
QImage Embossed(const QImage& keyed) {
    QImage out(keyed.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QRgb highlight = GetSysColour(SysColour::Highlight3D).rgb();
    const QRgb shadow = GetSysColour(SysColour::Shadow3D).rgb();
    // The shadow pass comes second so that the shape covers its own highlight. With opaque pixels
    // at (4, 4) and (5, 5), the highlight at (5, 5) is overwritten and only the one at (6, 6)
    // stays visible. Pixels in the last row or column cast no highlight, as it would fall outside
    // the picture.
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if (qAlpha(keyed.pixel(x, y)) && x + 1 < out.width() && y + 1 < out.height())
                out.setPixel(x + 1, y + 1, highlight);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if (qAlpha(keyed.pixel(x, y))) out.setPixel(x, y, shadow);
    return out;
}

}  // namespace

QImage FaceImage(const WinBitmap& face) {
    return ToQImage(face);
}

void DrawSculptFrame(QPainter& painter, QSize size, bool pushed) {
    const QColor dark = GetSysColour(SysColour::DarkShadow3D);
    const QColor light = GetSysColour(SysColour::Highlight3D);
    const QColor topLeft = pushed ? dark : light, bottomRight = pushed ? light : dark;
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return;
    // The top and left lines stop one pixel short, so the top-right and bottom-left corners take
    // the bottom-right colour. At 20 x 10 the top line covers x 0 to 18, and column 19 belongs to
    // the right line.
    painter.fillRect(0, 0, w - 1, 1, topLeft);
    painter.fillRect(0, 0, 1, h - 1, topLeft);
    painter.fillRect(w - 1, 0, 1, h, bottomRight);
    painter.fillRect(0, h - 1, w, 1, bottomRight);
}

// ---- CSculptButton ---------------------------------------------------------------------------

CSculptButton::CSculptButton(std::unique_ptr<CSculptButtonShape> shape, QWidget* parent)
    : QAbstractButton(parent), shape_(std::move(shape)) {
    InstallOwnerDrawButtonAccessibility();
}

CSculptButton::~CSculptButton() = default;

// Copies the old button's properties, takes its place in the layout and stacking order, then hides
// it and schedules its deletion. Null or this button itself changes nothing and still returns
// true.
bool CSculptButton::ReplaceButton(QAbstractButton* existing) {
    if (!existing || existing == this) return true;
    QWidget* parent = existing->parentWidget();
    // The parent is set first because geometry is relative to it, and because setParent hides the
    // widget; visibility is restored further down.
    setParent(parent);
    setGeometry(existing->geometry());
    setText(existing->text());
    setIcon(existing->icon());
    setToolTip(existing->toolTip());
    setObjectName(existing->objectName());
    setEnabled(existing->isEnabled());
    // replaceWidget hands back the old layout item, which the caller must delete. It is null when
    // the layout does not hold the button, and deleting null does nothing.
    if (parent && parent->layout()) delete parent->layout()->replaceWidget(existing, this);
    stackUnder(existing);
    // isVisibleTo asks whether the button would show once its parent does, so a dialog not yet
    // shown keeps its buttons visible. It must be read before the old button is hidden.
    setVisible(existing->isVisibleTo(parent ? parent : existing));
    existing->hide();
    // Deletion waits for the event loop, so the old button stays alive for code still running in
    // one of its handlers.
    existing->deleteLater();
    // Qt can hold back the resize event of a hidden widget, so the face is rendered here for the
    // size just taken over.
    RenderFace();
    return true;
}

void CSculptButton::SetBitmap(const QImage& bitmap) {
    bitmap_ = bitmap;
    captionMade_ = false;
    update();
}

void CSculptButton::SetCaptionAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void CSculptButton::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

void CSculptButton::SetLighting(const SculptLighting& lighting) {
    lighting_ = lighting;
    // RenderFace compares sizes only, so new lighting alone would not trigger it. A default QSize
    // is (-1, -1), which no widget size equals, and so forces a render.
    faceSize_ = QSize();
    RenderFace();
    update();
}

void CSculptButton::RenderFace() const {
    if (size() == faceSize_) return;
    // The size is recorded before rendering, so a refused size leaves an empty face that is not
    // tried again until the size changes or the record is cleared. The counter includes such
    // attempts.
    faceSize_ = size();
    face_ = MakeFace(*shape_, faceSize_, lighting_);
    ++faceRenders_;
}

void CSculptButton::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    RenderFace();
}

void CSculptButton::changeEvent(QEvent* e) {
    QAbstractButton::changeEvent(e);
    // The face colour, caption text colour and embossing colours come from the palette, and
    // neither cache compares colours, so both are invalidated here. A font change affects the
    // caption alone.
    if (e->type() == QEvent::PaletteChange) {
        faceSize_ = QSize();
        RenderFace();
        captionMade_ = false;
    } else if (e->type() == QEvent::FontChange) {
        captionMade_ = false;
    }
}

// Compares the present text, icon, bitmap and font with those of the last build. Comparison is
// needed because setText and setIcon of QAbstractButton are not virtual and cannot clear
// captionMade_. Cache keys stand in for picture contents, with -1 for a null picture.
void CSculptButton::MakeCaptionImages() const {
    const qint64 iconKey = icon().isNull() ? -1 : icon().cacheKey();
    const qint64 bitmapKey = bitmap_.isNull() ? -1 : bitmap_.cacheKey();
    if (captionMade_ && captionText_ == text() && captionIcon_ == iconKey && captionBitmap_ == bitmapKey &&
        captionFont_ == font())
        return;
    captionText_ = text();
    captionIcon_ = iconKey;
    captionBitmap_ = bitmapKey;
    captionFont_ = font();
    captionMade_ = true;

    QImage picture;
    // A bitmap takes precedence over an icon, and an icon over text. Each painter lives in its own
    // block, so it has finished before the picture is read below.
    if (!bitmap_.isNull()) {
        picture = bitmap_;
    } else if (!icon().isNull()) {
        const int side = std::max(iconSize().width(), 1);
        picture = QImage(side, side, QImage::Format_RGB32);
        picture.fill(kCaptionKey);
        QPainter painter(&picture);
        icon().paint(&painter, QRect(0, 0, side, side));
    } else {
        const QFontMetrics metrics(font());
        const QSize extent(metrics.horizontalAdvance(text()), metrics.height());
        // A text narrower than 8 pixels gets an 8 x 8 picture, its height replaced as well: an
        // extent of 3 x 15 becomes 8 x 8.
        const QSize size = extent.width() < 8 ? QSize(8, 8) : extent;
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(kCaptionKey);
        QPainter painter(&picture);
        painter.setFont(font());
        painter.setPen(GetSysColour(SysColour::ButtonText));
        painter.drawText(QRect(QPoint(0, 0), size),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    }
    caption_.DeleteImageList();
    // captionMade_ is already set, so a caption that cannot be made is not retried on each paint,
    // only after an input changes.
    if (picture.isNull() || !caption_.Create(picture.width(), picture.height())) return;
    const QImage normal = KeyOut(picture);
    // The order of these calls fixes the indices Render uses: 0 normal, 1 pushed, 2 disabled.
    // Lightening works on the unkeyed picture, because the 24-bit copy would drop the alpha;
    // keying afterwards finds the background by its exact colour.
    caption_.Add(normal);
    caption_.Add(KeyOut(Lightened(picture)));
    caption_.Add(Embossed(normal));
}

const CImageList& CSculptButton::CaptionImages() const {
    MakeCaptionImages();
    return caption_;
}

QImage CSculptButton::Render() const {
    MakeCaptionImages();
    const bool pushed = isDown() || isChecked();
    // At least one pixel each way, since a painter cannot work on a null image.
    QImage canvas(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    canvas.fill(GetSysColour(SysColour::ButtonFace));
    QPainter painter(&canvas);
    // The caption is painted onto a copy of the face, so it is clipped to the face and moves with
    // it, and the cached face stays free of captions.
    QImage content = FaceImage(Face());
    if (!content.isNull() && !caption_.IsEmpty()) {
        QPainter face(&content);
        const QSize image = caption_.GetImageSize();
        // Centred unless an edge flag is set; Qt::AlignCenter contains none of the four flags
        // tested. A 30 x 14 caption on an 80 x 24 face lands at (25, 5), and AlignRight moves x to
        // 80 - 30 - 3 = 47.
        int x = (content.width() - image.width()) / 2, y = (content.height() - image.height()) / 2;
        if (alignment_ & Qt::AlignLeft) x = 3;
        if (alignment_ & Qt::AlignRight) x = content.width() - image.width() - 3;
        if (alignment_ & Qt::AlignTop) y = 3;
        if (alignment_ & Qt::AlignBottom) y = content.height() - image.height() - 3;
        // Disabled takes precedence over pushed when the caption image is chosen.
        caption_.Draw(face, !isEnabled() ? 2 : pushed ? 1 : 0, x, y);
    }
    // The one-pixel shift uncovers the top row and left column, where the frame is then drawn. A
    // flat button gets that frame too while pushed.
    if (!content.isNull()) painter.drawImage(pushed ? 1 : 0, pushed ? 1 : 0, content);
    if (pushed || !flat_) DrawSculptFrame(painter, canvas.size(), pushed);
    return canvas;
}

void CSculptButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

QSize CSculptButton::sizeHint() const {
    // The caption images are built on demand, so the hint works before the first paint. A 40 x 15
    // caption gives 52 x 25, and without a caption the hint is 20 x 18.
    const QSize caption = CaptionImages().IsEmpty() ? QSize(8, 8) : CaptionImages().GetImageSize();
    return caption + QSize(12, 10);
}

CCylinderButton::CCylinderButton(bool horizontal, QWidget* parent)
    : CSculptButton(std::make_unique<CCylinderButtonShape>(horizontal), parent) {}

// ---- CSculptButton2 --------------------------------------------------------------------------

CSculptButton2::CSculptButton2(std::unique_ptr<CSculptButtonShape> shape, const SculptLighting& lighting,
                               int imageIndex, const CImageList* normal, const CImageList* hot,
                               const CImageList* disabled, QWidget* parent)
    : CImageListButton(imageIndex, normal, hot, disabled, parent),
      shape_(std::move(shape)),
      lighting_(lighting) {}

void CSculptButton2::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

void CSculptButton2::Attach(QAbstractButton* existing) {
    // The base class must take over the old button's place first, since RenderFace works from the
    // current size.
    CImageListButton::Attach(existing);
    RenderFace();
}

void CSculptButton2::RenderFace() const {
    if (size() == faceSize_) return;
    faceSize_ = size();
    face_ = MakeFace(*shape_, faceSize_, lighting_);
    ++faceRenders_;
}

void CSculptButton2::resizeEvent(QResizeEvent* e) {
    CImageListButton::resizeEvent(e);
    RenderFace();
}

void CSculptButton2::changeEvent(QEvent* e) {
    CImageListButton::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) {
        faceSize_ = QSize();
        RenderFace();
    }
}

void CSculptButton2::DrawBackground(QPainter& painter, const ButtonItemState& state) const {
    const bool pushed = state.selected;
    painter.fillRect(0, 0, width(), height(), GetSysColour(SysColour::ButtonFace));
    // Calling Face() in the test brings face_ up to date before it is drawn. An empty face leaves
    // just the plain fill.
    if (!Face().IsEmpty()) painter.drawImage(pushed ? 1 : 0, pushed ? 1 : 0, FaceImage(face_));
    if (pushed || !flat_) DrawSculptFrame(painter, size(), pushed);
}

CCylinderButton2::CCylinderButton2(const SculptLighting& lighting, int imageIndex, const CImageList* normal,
                                   const CImageList* hot, const CImageList* disabled, QWidget* parent)
    : CSculptButton2(std::make_unique<CCylinderButtonShape>(true), lighting, imageIndex, normal, hot,
                     disabled, parent) {}
