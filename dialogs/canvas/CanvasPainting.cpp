// Painting the canvas: grey bands, the background scaled once per size, the snap grid,
// the objects that meet the repainted area, the selection outlines, the hover outline and
// the rubber band. Only the repainted area is drawn, so a drag step costs the object's old
// and new areas, not the slide.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "dialogs/canvas/CanvasLayout.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/buttons/ImageList.h"
#include "controls/picture/PositionStatus.h"

namespace {

const QColor kBandGrey(0x80, 0x80, 0x80);
const QColor kNoBackground(0xF0, 0xF0, 0xF0);
// The value is ARGB: blue at about half opacity, so the object shows through its outline.
const QColor kSelectedOutline = QColor::fromRgba(0x800000FFu);

// Inverts the area's pixels where the half-tone pattern is set, as an inverting drag frame.
void InvertFrame(QPainter& painter, const QPainterPath& frame) {
    // XOR with white flips every colour bit under the pattern, so white turns black. The saved
    // state is restored so that later drawing does not go on inverting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillPath(frame, QBrush(Qt::white, Qt::Dense4Pattern));
    painter.restore();
}

}  // namespace

QPainterPath CTagPlacement::HoverFrame(const TandGObj& object, const RECT& area) {
    // The turned rectangle less the same rectangle shrunk by 2: a 2-pixel frame.
    const RECT p = object.GetPixelRect(area);
    const QRectF box(QPointF(p.left, p.top), QPointF(p.right, p.bottom));
    QTransform turn;
    // Qt applies these in reverse order: the centre is moved to the origin, the box is turned,
    // then moved back, so it turns about its own centre.
    turn.translate(box.center().x(), box.center().y());
    turn.rotate(object.rotation);
    turn.translate(-box.center().x(), -box.center().y());
    QPainterPath frame;
    // With the odd-even rule the inner polygon becomes a hole, leaving just the frame.
    frame.setFillRule(Qt::OddEvenFill);
    frame.addPolygon(turn.map(QPolygonF(box)));
    frame.addPolygon(turn.map(QPolygonF(box.adjusted(2, 2, -2, -2))));
    return frame;
}

// Scaling smoothly is costly, so the result is kept and painting only copies from it. It goes
// stale when background_ or display_ changes, until this runs again. It stays null without a
// usable background, and PaintSlide then fills with kNoBackground.
void CTagPlacement::RefreshScaledBackground() {
    scaledBackground_ = QImage();
    if (!background_ || background_->IsEmpty() || display_.isEmpty()) return;
    scaledBackground_ =
        ToQImage(*background_).scaled(display_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!scaledBackground_.isNull())
        scaledBackground_ = scaledBackground_.convertToFormat(QImage::Format_RGB32);
}

void CTagPlacement::paintEvent(QPaintEvent* event) {
    ForgetRemovedObjects();
    QPainter painter(this);
    // The bottom strip is left out of the clip because the status strip lies there.
    const QRect clip = event->rect() & QRect(0, 0, width(), height() - CPositionStatus::kHeight);
    painter.setClipRect(clip);
    PaintSlide(painter, clip);
}

// Paints from back to front: bands, background, grid, objects, selection outlines, then the
// inverted frames. Without a background the objects are not drawn.
void CTagPlacement::PaintSlide(QPainter& painter, const QRect& clip) {
    if (!slide_ || display_.isEmpty()) {
        painter.fillRect(clip, palette().window());
        return;
    }
    if (!background_) {
        painter.fillRect(clip, palette().window());
        painter.fillRect(display_, kNoBackground);
    } else {
        QRegion bands(clip);
        bands -= display_;
        for (const QRect& r : bands) painter.fillRect(r, kBandGrey);
        const QRect shown = clip & display_;
        if (!scaledBackground_.isNull())
            painter.drawImage(shown, scaledBackground_, shown.translated(-display_.topLeft()));
        else
            painter.fillRect(shown, kNoBackground);
        if (gridShown_) PaintGrid(painter);

        const RECT area = DisplayRECT();
        for (const auto& object : objects_.GetObjects()) {
            // Set before the area test, so objects outside the clip get the current scale and
            // slide size as well.
            object->SetScale(scale_);
            // Text lays out at the movie's size, so that its lines break where the movie's do.
            object->SetSlideSize(slideWidth_, slideHeight_);
            if (!ObjectArea(*object).intersects(clip)) continue;
            // The cast relies on editing_ being on only while a text box is focused;
            // HandleObjectKey and mousePressEvent check the type before they call BeginEditing.
            if (editing_ && object.get() == focused_)
                static_cast<const TAGTextBox&>(*object).DrawWithSelection(painter, area, edit_.Anchor(),
                                                                          edit_.End());
            else
                object->Draw(painter, area, slide_);
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(kSelectedOutline, 2.0));
        painter.setBrush(Qt::NoBrush);
        // A second pass, so that no outline is covered by an object later in the list.
        for (const auto& object : objects_.GetObjects())
            if (object->selected && object.get() != focused_ && ObjectArea(*object).intersects(clip))
                painter.drawPolygon(Outline(*object));
        painter.restore();
    }
    // The frames come last because they invert whatever has been painted beneath them.
    if (hovered_) InvertFrame(painter, HoverFrame(*hovered_, DisplayRECT()));
    if (banding_) {
        QPainterPath frame;
        frame.setFillRule(Qt::OddEvenFill);
        const QRect band = band_.normalized();
        frame.addRect(band);
        frame.addRect(band.adjusted(1, 1, -1, -1));
        InvertFrame(painter, frame);
    }
}

void CTagPlacement::PaintGrid(QPainter& painter) {
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(gridColour_), 1.0));
    // Top plus height, because QRect::bottom() lies one pixel short of the edge.
    const double top = display_.top(), bottom = display_.top() + display_.height();
    const double left = display_.left(), right = display_.left() + display_.width();
    for (double x : canvas_layout::GridLines(display_.left(), display_.width(), slideWidth_, gridX_))
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    for (double y : canvas_layout::GridLines(display_.top(), display_.height(), slideHeight_, gridY_))
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    painter.restore();
}
