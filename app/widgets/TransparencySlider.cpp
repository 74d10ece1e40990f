/*
 * Keeps a prepared picture of the area behind the track and paints it before the base class draws
 * the slider itself. The picture is built at construction and again after each resize or style
 * change, from the rectangles the current style reports, so that painting only has to convert and
 * copy it. An area without width or height leaves the picture empty, and painting then skips it.
 */
#include "app/widgets/TransparencySlider.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include "controls/buttons/ImageList.h"
#include "platform/gdi/Gdi.h"

namespace {

// 256 x 1 black pixels whose alpha falls from 255 at the left to 0 at the right.
WinBitmap BlackFade() {
    WinBitmap fade(256, 1, 32);
    // Only the alpha byte is written: black multiplied by its alpha is still black, so the
    // premultiplied mark below holds as it is.
    for (int i = 0; i < 256; ++i) fade.PixelAt(i, 0)[3] = BYTE(255 - i);
    fade.MarkAlphaMode(WinBitmap::AlphaPremultiplied);
    return fade;
}

}  // namespace

TransparencySlider::TransparencySlider(QWidget* parent) : CBuddySlider(parent) {
    BuildTrackPicture();
}

QRect TransparencySlider::TrackArea() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return QRect(QPoint(groove.left(), 0), QPoint(groove.right(), handle.bottom()));
}

void TransparencySlider::BuildTrackPicture() {
    const QRect area = TrackArea();
    if (area.width() <= 0 || area.height() <= 0) {
        track_.Clear();
        return;
    }
    track_.Create(area.width(), area.height(), 24);
    WinBitmap tile;
    if (tile.LoadBitmapResource(kCheckerboardBitmap)) {
        WinBitmap tile24;
        tile.ConvertDepth(tile24, 24);
        for (int y = 0; y < track_.Height(); y += tile24.Height())
            for (int x = 0; x < track_.Width(); x += tile24.Width()) track_.BitBlt(tile24, x, y);
    } else {
        track_.Fill(0xFFFFFF);
    }
    WinBitmap fade = BlackFade();
    CDC* dc = track_.GetMemDC();
    // The one-row fade is stretched over the whole picture, so each row gets the same left to
    // right course.
    fade.AlphaStretchDraw(dc, track_.ImageRect(), fade.ImageRect());
    track_.ReleaseMemDC();
}

void TransparencySlider::paintEvent(QPaintEvent* event) {
    if (!track_.IsEmpty()) {
        // The painter lives in this inner block so that it has ended before the base class paints
        // on the same widget.
        QPainter painter(this);
        painter.drawImage(TrackArea().topLeft(), ToQImage(track_));
    }
    CBuddySlider::paintEvent(event);
}

void TransparencySlider::resizeEvent(QResizeEvent* event) {
    CBuddySlider::resizeEvent(event);
    BuildTrackPicture();
}

void TransparencySlider::changeEvent(QEvent* event) {
    CBuddySlider::changeEvent(event);
    if (event->type() == QEvent::StyleChange) BuildTrackPicture();
}
