/*
 * Draws a rotatable area-of-interest frame as a child widget over a picture and lets the user
 * move, size, turn and snap it by mouse or keyboard. The area is held in logical units as floats
 * with a rotation in whole degrees, and is converted to the owner's pixels for hit tests, sizing
 * and painting. Place gives the widget the bounding box of the turned area, so it has to run after
 * each change of area, rotation or mapping. User input ends in Changed, which places the widget
 * and then emits aoiChanged; the setters only place it. Menu choices are emitted for a receiver to
 * carry out.
 */
#include "controls/picture/LayeredAoiWnd.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "controls/dialogs/DialogControls.h"

using namespace rotated_area;
using namespace frame_geometry;

namespace {

// Pixels added on every side of the bounding box, so that the half of the 10-pixel border pen that
// falls outside the area is not clipped.
constexpr int kInflate = 5;
constexpr double kPi = 3.14159265358979323846;

// A 32 x 32 cursor of a round arrow, black with a white rim, pointing at (11, 21).
const QCursor& RotationCursor() {
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath arc;
        arc.arcMoveTo(QRectF(8, 4, 18, 18), 200);
        arc.arcTo(QRectF(8, 4, 18, 18), 200, 250);
        QPainterPath head;
        head.moveTo(11, 21);
        head.lineTo(5, 15);
        head.lineTo(14, 13);
        head.closeSubpath();
        // The wide white pass goes first and the narrow black one over it, which leaves 1.5 pixels
        // of white on each side of the arc.
        for (const auto& [colour, width] : {std::pair{Qt::white, 5.0}, std::pair{Qt::black, 2.0}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            p.setBrush(colour);
            p.drawPath(head);
        }
        // The painter must let go of the pixmap before the cursor is made from it.
        p.end();
        return QCursor(pixmap, 11, 21);
    }();
    return cursor;
}

QCursor CursorOf(int hit) {
    switch (hit) {
        case HitBorder:
            return Qt::SizeAllCursor;
        case HitTop:
        case HitBottom:
            return Qt::SizeVerCursor;
        case HitLeft:
        case HitRight:
            return Qt::SizeHorCursor;
        case HitTopLeft:
        case HitBottomRight:
            return Qt::SizeFDiagCursor;
        case HitTopRight:
        case HitBottomLeft:
            return Qt::SizeBDiagCursor;
        case HitRotate:
            return RotationCursor();
        // Inside and outside get the plain arrow, since a press there starts no drag.
        default:
            return Qt::ArrowCursor;
    }
}

// With y growing downwards, positive degrees turn clockwise on screen, the same way as
// QPainter::rotate: (10, 0) turned by 90 becomes (0, 10).
PointD TurnPoint(PointD p, int degrees) {
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

int RoundEdge(double v) {
    return int(v + 0.5);
}

}  // namespace

CLayeredAoiWnd::CLayeredAoiWnd(QWidget* owner, int id, const RECT& pictureRect, int logicalWidth,
                               int logicalHeight)
    : QWidget(owner),
      id_(id),
      logicalWidth_(logicalWidth),
      logicalHeight_(logicalHeight),
      pictureRect_(pictureRect),
      limits_{0, 0, logicalWidth, logicalHeight} {
    // An empty picture rectangle means the owner's whole area at this moment; later resizes of the
    // owner are not followed here.
    if (pictureRect_.right <= pictureRect_.left || pictureRect_.bottom <= pictureRect_.top)
        pictureRect_ = RECT{0, 0, owner ? owner->width() : 0, owner ? owner->height() : 0};
    SetAccessibleText(this, tr("Area of interest"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only with a button down and the cursor could not change
    // over the handles.
    setMouseTracking(true);
    hide();
}

AreaF CLayeredAoiWnd::ToPixels(const AreaF& logical) const {
    const double sx = logicalWidth_ > 0 ? double(pictureRect_.right - pictureRect_.left) / logicalWidth_ : 1;
    const double sy =
        logicalHeight_ > 0 ? double(pictureRect_.bottom - pictureRect_.top) / logicalHeight_ : 1;
    return AreaF{float(pictureRect_.left + logical.x * sx), float(pictureRect_.top + logical.y * sy),
                 float(logical.width * sx), float(logical.height * sy)};
}

AreaF CLayeredAoiWnd::ToLogical(const AreaF& pixels) const {
    const double sx = logicalWidth_ > 0 ? double(pictureRect_.right - pictureRect_.left) / logicalWidth_ : 1;
    const double sy =
        logicalHeight_ > 0 ? double(pictureRect_.bottom - pictureRect_.top) / logicalHeight_ : 1;
    return AreaF{float((pixels.x - pictureRect_.left) / sx), float((pixels.y - pictureRect_.top) / sy),
                 float(pixels.width / sx), float(pixels.height / sy)};
}

AreaF CLayeredAoiWnd::LimitsF() const {
    return AreaF{float(limits_.left), float(limits_.top), float(limits_.right - limits_.left),
                 float(limits_.bottom - limits_.top)};
}

// Turns the logical aspect into the one seen on screen. With aspect 2 and a logical unit shown as
// 0.5 x 1 pixels, the result is 1: a logical 200 x 100 appears as 100 x 100.
double CLayeredAoiWnd::PixelAspect() const {
    const AreaF unit = ToPixels(AreaF{0, 0, 1, 1});
    return unit.height > 0 ? aspectRatio_ * unit.width / unit.height : aspectRatio_;
}

bool CLayeredAoiWnd::Snapping(Qt::KeyboardModifiers modifiers) const {
    const bool control = modifiers & Qt::ControlModifier;
    return snapInverted_ ? !control : control;
}

RECT CLayeredAoiWnd::RoundedEdges() const {
    return RECT{RoundEdge(area_.x), RoundEdge(area_.y), RoundEdge(area_.x + area_.width),
                RoundEdge(area_.y + area_.height)};
}

bool CLayeredAoiWnd::SetAoi(const RECT& area, int rotation, bool lockAspect) {
    RECT fitted = area;
    // Fitted without an aspect, because the shape that comes out of this fit defines the aspect
    // below. MoveAoi instead keeps the stored aspect when locked.
    const bool changed = FitAoi(fitted, limits_, 0);
    aspectLocked_ = lockAspect;
    const int height = fitted.bottom - fitted.top;
    aspectRatio_ = height > 0 ? double(fitted.right - fitted.left) / height : 1.0;
    // Brings any angle into 0 to 359; the added 360 is for negative remainders, so -90 becomes
    // 270.
    rotation_ = ((rotation % 360) + 360) % 360;
    area_ = AreaF{float(fitted.left), float(fitted.top), float(fitted.right - fitted.left), float(height)};
    Place();
    return changed;
}

bool CLayeredAoiWnd::MoveAoi(const RECT& area, int rotation) {
    RECT fitted = area;
    const bool changed = FitAoi(fitted, limits_, aspectLocked_ ? aspectRatio_ : 0);
    rotation_ = ((rotation % 360) + 360) % 360;
    area_ = AreaF{float(fitted.left), float(fitted.top), float(fitted.right - fitted.left),
                  float(fitted.bottom - fitted.top)};
    Place();
    return changed;
}

bool CLayeredAoiWnd::Fit(AreaF& area) const {
    const AreaF before = area;
    const AreaF limits = LimitsF();
    // Both sides must be cut to the limits before the clamps below, as std::clamp needs a lower
    // bound that does not exceed the upper one.
    area.width = std::min(area.width, limits.width);
    area.height = std::min(area.height, limits.height);
    // Only ever shrinks a side, so the area still fits the limits: with aspect 2, 100 x 80 becomes
    // 100 x 50.
    if (aspectLocked_ && area.height > 0) {
        if (area.width / area.height > aspectRatio_)
            area.width = float(area.height * aspectRatio_);
        else
            area.height = float(area.width / aspectRatio_);
    }
    area.x = std::clamp(area.x, limits.x, limits.x + limits.width - area.width);
    area.y = std::clamp(area.y, limits.y, limits.y + limits.height - area.height);
    return !(area == before);
}

void CLayeredAoiWnd::SetMapping(int left, int top, int right, int bottom, int logicalWidth,
                                int logicalHeight) {
    pictureRect_ = RECT{left, top, right, bottom};
    logicalWidth_ = logicalWidth;
    logicalHeight_ = logicalHeight;
    limits_ = RECT{0, 0, logicalWidth, logicalHeight};
    // The area keeps its logical place across a new mapping and changes only where the new limits
    // force it; no signal tells the owner.
    Fit(area_);
    Place();
}

void CLayeredAoiWnd::SetLimits(int left, int top, int right, int bottom) {
    limits_ = RECT{left, top, right, bottom};
    Fit(area_);
    Place();
}

void CLayeredAoiWnd::SetRotatable(bool rotatable) {
    if (rotatable == rotatable_) return;
    rotatable_ = rotatable;
    update();
}

void CLayeredAoiWnd::SetGrid(int width, int height) {
    // A step of 0 would leave the arrow keys asking for no travel when snapping is inverted.
    gridWidth_ = std::max(1, width);
    gridHeight_ = std::max(1, height);
}

void CLayeredAoiWnd::Place() {
    PointD corners[4];
    AreaCorners(ToPixels(area_), rotation_, corners);
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const PointD& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    // Rounds outwards, and QRect includes both corner points: an extent of 10.4 to 20.2 becomes 5
    // to 26, which is 22 pixels wide.
    const QRect box(QPoint(int(std::floor(left)) - kInflate, int(std::floor(top)) - kInflate),
                    QPoint(int(std::ceil(right)) + kInflate, int(std::ceil(bottom)) + kInflate));
    setGeometry(box);
    // The box may stay the same while the area inside it changes by less than a pixel, and then
    // setGeometry alone would not repaint.
    update();
}

void CLayeredAoiWnd::Changed() {
    Place();
    emit aoiChanged(id_, RoundedEdges(), rotation_);
}

int CLayeredAoiWnd::HitTest(const QPoint& point) const {
    // The area in pixels is relative to the owner, so the point has to be as well.
    const QPoint inOwner = mapToParent(point);
    return HitTestArea(ToPixels(area_), rotation_, rotatable_, Margin(width()), Margin(height()),
                       PointD{double(inOwner.x()), double(inOwner.y())});
}

void CLayeredAoiWnd::paintEvent(QPaintEvent*) {
    const AreaF px = ToPixels(area_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Puts the origin at the area's centre, so that the rotation turns about it; x() and y() take
    // the owner's pixels to the widget's own.
    p.translate(px.CentreX() - x(), px.CentreY() - y());
    p.rotate(rotation_);
    const QRectF r(-px.width / 2.0, -px.height / 2.0, px.width, px.height);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 1), 10));  // near-clear band: the border catches the mouse
    p.drawRect(r);
    p.setPen(QPen(QColor(0, 0, 0, 0x50), 1));
    p.drawRect(QRectF(r.x() - 1.5, r.y() - 1.5, r.width() + 2, r.height() + 2));
    p.drawRect(QRectF(r.x() + 1.5, r.y() + 1.5, r.width() - 4, r.height() - 4));
    p.setPen(QPen(QColor(0xFA, 0xFA, 0xFA, 0xC8), 3));
    p.drawRect(r);

    const QColor focus = hasFocus() ? QColor(0x64, 0x64, 0xFF) : QColor(0xA0, 0xA0, 0xA0);
    p.setPen(QPen(focus, 3));
    const double h = 6;
    auto corner = [&](QPointF c, double sx, double sy) {
        p.drawLine(c, c + QPointF(sx * h, 0));
        p.drawLine(c, c + QPointF(0, sy * h));
    };
    corner(r.topLeft(), 1, 1);
    corner(r.topRight(), -1, 1);
    corner(r.bottomRight(), -1, -1);
    // On a rotatable frame this corner carries the round turning handle instead.
    if (!rotatable_) corner(r.bottomLeft(), 1, -1);
    if (!aspectLocked_) {
        const QPointF c = r.center();
        p.drawLine(QPointF(c.x() - h / 2, r.top()), QPointF(c.x() + h / 2, r.top()));
        p.drawLine(QPointF(c.x() - h / 2, r.bottom()), QPointF(c.x() + h / 2, r.bottom()));
        p.drawLine(QPointF(r.left(), c.y() - h / 2), QPointF(r.left(), c.y() + h / 2));
        p.drawLine(QPointF(r.right(), c.y() - h / 2), QPointF(r.right(), c.y() + h / 2));
    }
    if (rotatable_) {
        p.setPen(QPen(focus, 2.5));
        p.drawEllipse(r.bottomLeft(), 3.5, 3.5);
    }
}

void CLayeredAoiWnd::mousePressEvent(QMouseEvent* event) {
    const int hit = HitTest(event->position().toPoint());
    // An ignored press goes on to the owner. A right press inside the area is kept, because the
    // frame answers its release with the menu.
    if (event->button() != Qt::LeftButton || hit == HitOutside || hit == HitInside) {
        // The inside of the area belongs to the owner's drawing.
        if (event->button() != Qt::RightButton || hit == HitOutside) event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    dragMode_ = hit;
    // Kept in the owner's coordinates, since the widget moves and resizes under the pointer during
    // the drag and its own coordinates shift with it.
    pressInOwner_ = lastInOwner_ = mapToParent(event->position().toPoint());
    pressArea_ = area_;
    axisLock_ = 0;
}

void CLayeredAoiWnd::mouseMoveEvent(QMouseEvent* event) {
    // HitOutside doubles as the sign that no drag is running.
    if (dragMode_ == HitOutside) {
        setCursor(CursorOf(HitTest(event->position().toPoint())));
        return;
    }
    QPoint pointer = mapToParent(event->position().toPoint());
    // Relies on the edge and corner codes being consecutive in HitCode, with HitBorder before and
    // HitRotate after them.
    const bool sizing = dragMode_ >= HitTop && dragMode_ <= HitBottomRight;
    if ((event->modifiers() & Qt::ShiftModifier) && (dragMode_ == HitBorder || (sizing && !aspectLocked_))) {
        if (axisLock_ == 0) {
            const QPoint travel = pointer - lastInOwner_;
            axisLock_ = std::abs(travel.x()) > std::abs(travel.y()) ? 1 : 2;
            lockPoint_ = lastInOwner_;
        }
    } else {
        axisLock_ = 0;
    }
    lastInOwner_ = pointer;
    if (axisLock_ == 1) pointer.setY(lockPoint_.y());
    if (axisLock_ == 2) pointer.setX(lockPoint_.x());

    if (dragMode_ == HitBorder) {
        const AreaF unit = ToPixels(AreaF{0, 0, 1, 1});
        const QPoint travel = pointer - pressInOwner_;
        // Measured from the area at the press, so snapping and limits do not build up over steps.
        // Travel is turned into logical units: 10 pixels at 0.5 pixels per unit are 20 units.
        area_ = MoveArea(pressArea_, travel.x() / unit.width, travel.y() / unit.height,
                         Snapping(event->modifiers()), gridWidth_, gridHeight_, LimitsF());
    } else if (dragMode_ == HitRotate) {
        const AreaF px = ToPixels(area_);
        // The angle is found in pixels, because with unequal scales an angle in logical units
        // would not match the one on screen.
        const int wanted = RotationFromPointer(px, PointD{double(pointer.x()), double(pointer.y())});
        rotation_ = RestrictRotation(px, wanted, rotation_, ToPixels(LimitsF()));
    } else {
        SizeTowards(dragMode_, PointD{double(pointer.x()), double(pointer.y())}, event->modifiers());
    }
    Changed();
}

void CLayeredAoiWnd::SizeTowards(int hit, PointD pointerInOwner, Qt::KeyboardModifiers) {
    // Works on a pixel copy of the current area, not of pressArea_, and writes it back only when
    // the step succeeds.
    AreaF px = ToPixels(area_);
    // A step the limits leave no room for keeps the area as it was.
    if (SizeArea(px, rotation_, hit, pointerInOwner, ToPixels(LimitsF()), aspectLocked_, PixelAspect()))
        area_ = ToLogical(px);
}

void CLayeredAoiWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Nothing is emitted here, as the last move has already reported the area.
        dragMode_ = HitOutside;
        return;
    }
    if (event->button() == Qt::RightButton && HitTest(event->position().toPoint()) != HitOutside) {
        // The receiver answers through this variable before emit returns, so its connection must
        // be direct, not queued.
        bool handled = false;
        emit rightButtonReleased(id_, RoundedEdges(), rotation_, handled);
        if (!handled) ShowMenu(event->globalPosition().toPoint());
        return;
    }
    event->ignore();
}

void CLayeredAoiWnd::contextMenuEvent(QContextMenuEvent* event) {
    // Only the keyboard request is served; a mouse one would open a second menu beside that of the
    // right button's release.
    if (event->reason() == QContextMenuEvent::Keyboard) ShowMenu(mapToGlobal(rect().center()));
}

void CLayeredAoiWnd::keyPressEvent(QKeyEvent* event) {
    struct KeyMove {
        int key;
        int dx, dy;
        int hit;
    };
    static constexpr KeyMove kKeys[] = {
        {Qt::Key_Left, -1, 0, HitLeft},      {Qt::Key_Right, 1, 0, HitRight},
        {Qt::Key_Up, 0, -1, HitTop},         {Qt::Key_Down, 0, 1, HitBottom},
        {Qt::Key_Home, -1, -1, HitTopLeft},  {Qt::Key_PageUp, 1, -1, HitTopRight},
        {Qt::Key_End, -1, 1, HitBottomLeft}, {Qt::Key_PageDown, 1, 1, HitBottomRight},
    };
    const KeyMove* move = std::find_if(std::begin(kKeys), std::end(kKeys),
                                       [&](const KeyMove& k) { return k.key == event->key(); });
    if (move == std::end(kKeys)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier,
               control = event->modifiers() & Qt::ControlModifier;
    if (!shift && !control) {
        if (snapInverted_) {
            area_ = MoveArea(area_, move->dx * gridWidth_, move->dy * gridHeight_, true, gridWidth_,
                             gridHeight_, LimitsF());
        } else {
            // Without snapping an arrow key moves one screen pixel, which is 2 logical units at
            // 0.5 pixels per unit.
            const AreaF unit = ToPixels(AreaF{0, 0, 1, 1});
            area_ = MoveArea(area_, move->dx / unit.width, move->dy / unit.height, false, 1, 1, LimitsF());
        }
    } else {
        // The handle moves a pixel outward with Shift, inward with Control, in the area's frame.
        const AreaF px = ToPixels(area_);
        // Shift wins when both keys are held. For the Right key on an area 40 pixels wide, the
        // handle goes to 21 from the centre with Shift and to 19 with Control, then is turned with
        // the area.
        const double outward = shift ? 1 : -1;
        const PointD handle{move->dx * (px.width / 2.0 + outward), move->dy * (px.height / 2.0 + outward)};
        const PointD turned = TurnPoint(handle, rotation_);
        SizeTowards(move->hit, PointD{px.CentreX() + turned.x, px.CentreY() + turned.y}, event->modifiers());
    }
    Changed();
}

void CLayeredAoiWnd::focusInEvent(QFocusEvent*) {
    update();
}

void CLayeredAoiWnd::focusOutEvent(QFocusEvent*) {
    // Ends a drag whose release may go elsewhere; with tracking on, the frame would otherwise go
    // on following the pointer with no button down.
    dragMode_ = HitOutside;
    update();
}

QMenu* CLayeredAoiWnd::CreateMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    auto add = [menu](int id, const char* text) { menu->addAction(QString::fromLatin1(text))->setData(id); };
    add(Center, "&Center");
    add(SnapLeft, "Snap &Left");
    add(SnapRight, "Snap &Right");
    add(SnapTop, "Snap &Top");
    add(SnapBottom, "Snap &Bottom");
    add(Maximize, "&Maximize");
    // Widening or heightening alone would break a locked aspect.
    if (!aspectLocked_) {
        add(ExpandWidth, "Expand &Width");
        add(ExpandHeight, "Expand &Height");
    }
    return menu;
}

void CLayeredAoiWnd::ShowMenu(const QPoint& globalPos) {
    // Deleted on return although it has a parent; otherwise each opening would leave a menu alive
    // until the frame goes.
    std::unique_ptr<QMenu> menu(CreateMenu(this));
    // exec returns null when the menu is dismissed, and then nothing is emitted. The action
    // belongs to the menu, so its id is read while the menu still exists.
    if (QAction* chosen = menu->exec(globalPos)) emit menuCommand(id_, chosen->data().toInt());
}
