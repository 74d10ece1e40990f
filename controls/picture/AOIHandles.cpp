/*
 * A frame laid over a picture in its parent, which the user drags, sizes or snaps to choose an
 * area. The area is kept twice: as the widget's geometry in the parent's pixels and as aoi_ in the
 * picture's logical units, with Mapping converting between them. Every change ends in MoveTo,
 * which keeps the two in step; setters and snap commands come through SetAoiRect, which first fits
 * the area to the limits, while mouse moves call MoveTo directly. A press starts a drag, moves
 * report Moving or Sizing, and the release reports Finished.
 */
#include "controls/picture/AOIHandles.h"

#include <algorithm>
#include <memory>

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

using namespace frame_geometry;

namespace {

constexpr int kMaxTrackSize = 16384;

// Light upward diagonal hatch, black on white, one line every four pixels.
const QBrush& HatchBrush() {
    // Built at first use and kept. The pattern repeats every 4 pixels, so the 8-pixel tile joins
    // without a seam.
    static const QBrush brush = [] {
        QImage tile(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tile.setPixel(x, y, (x + y) % 4 == 3 ? 0xFF000000u : 0xFFFFFFFFu);
        return QBrush(tile);
    }();
    return brush;
}

QRect ToQRect(const RECT& r) {
    // A RECT's right and bottom lie just outside it, so the plain difference is the size: 10 to 30
    // is 20 wide.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Qt::CursorShape CursorOf(int hit) {
    switch (hit) {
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
        default:
            return Qt::SizeAllCursor;
    }
}

struct MenuEntry {
    int id;
    const char* text;
};
constexpr MenuEntry kSnapEntries[] = {{SnapCenter, "&Center"},
                                      {SnapLeft, "Snap &Left"},
                                      {SnapRight, "Snap &Right"},
                                      {SnapTop, "Snap &Top"},
                                      {SnapBottom, "Snap &Bottom"}};

}  // namespace

CAOIHandles::CAOIHandles(QWidget* parent, int id, const RECT& pictureRect, int logicalWidth,
                         int logicalHeight)
    : QWidget(parent), logicalWidth_(logicalWidth), logicalHeight_(logicalHeight), pictureRect_(pictureRect) {
    // An empty or inverted picture rectangle means the whole parent, or nothing when there is no
    // parent.
    if (pictureRect_.right <= pictureRect_.left || pictureRect_.bottom <= pictureRect_.top)
        pictureRect_ = RECT{0, 0, parent ? parent->width() : 0, parent ? parent->height() : 0};
    limits_ = RECT{0, 0, logicalWidth_, logicalHeight_};
    SetControlId(this, id);
    SetAccessibleText(this, tr("Area of interest"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeAllCursor);
    // Brings moves without a button held, which mouseMoveEvent needs to change the cursor over the
    // handles.
    setMouseTracking(true);
}

frame_geometry::FrameMapping CAOIHandles::Mapping() const {
    return FrameMapping{pictureRect_, logicalWidth_, logicalHeight_};
}

double CAOIHandles::PixelAspect() const {
    const FrameMapping m = Mapping();
    // The ratio is set in logical units but sizing works in pixels, so unequal scales change it:
    // 2.0 with ScaleX 0.5 and ScaleY 1 becomes 1.0. A zero ScaleY would divide by zero.
    return m.ScaleY() > 0 ? aspectRatio_ * m.ScaleX() / m.ScaleY() : aspectRatio_;
}

RECT CAOIHandles::ClientRect() const {
    const QRect g = geometry();
    return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void CAOIHandles::MoveTo(const RECT& client) {
    setGeometry(ToQRect(client));
    // Read back from the geometry after it is set, so aoi_ is what the frame really covers in
    // whole pixels and can differ slightly from the area asked for.
    aoi_ = Mapping().ClientToLogical(ClientRect());
}

bool CAOIHandles::SetAoiRect(const RECT& aoi) {
    RECT fitted = aoi;
    // The result says whether the area had to be altered to fit; a ratio of 0 leaves the shape
    // free.
    const bool changed = FitAoi(fitted, limits_, aspectLocked_ ? aspectRatio_ : 0);
    MoveTo(Mapping().LogicalToClient(fitted));
    update();
    return changed;
}

void CAOIHandles::SetLimits(int left, int top, int right, int bottom) {
    limits_ = RECT{left, top, right, bottom};
    SetAoiRect(aoi_);
}

void CAOIHandles::SetAspectRatio(int numerator, int denominator) {
    // A zero in either part is ignored and leaves the current setting alone.
    if (denominator == 0 || numerator == 0) return;
    aspectLocked_ = true;
    aspectRatio_ = double(numerator) / denominator;
    const RECT before = aoi_;
    SetAoiRect(aoi_);
    // The edge handles go: the picture under them must show again.
    if (before.right > before.left && parentWidget()) parentWidget()->update(geometry());
}

void CAOIHandles::SetMinSize(int width, int height) {
    minWidth_ = width;
    minHeight_ = height;
    SetAoiRect(aoi_);
}

void CAOIHandles::SetPictureRect(const RECT& pictureRect) {
    pictureRect_ = pictureRect;
    SetAoiRect(aoi_);
}

void CAOIHandles::SetLogicalSize(int width, int height) {
    SetPictureRectAndLogicalSize(pictureRect_, width, height);
}

void CAOIHandles::SetPictureRectAndLogicalSize(const RECT& pictureRect, int width, int height) {
    pictureRect_ = pictureRect;
    logicalWidth_ = width;
    logicalHeight_ = height;
    // A new logical size resets the limits to the whole picture, so narrower ones must be set
    // after it. All values are in place before the single refit.
    limits_ = RECT{0, 0, width, height};
    SetAoiRect(aoi_);
}

void CAOIHandles::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    painter.setBrushOrigin(0, 0);
    // Only the border is filled; the picture shows through the middle.
    const QRegion band =
        QRegion(0, 0, w, h).subtracted(QRegion(kBorder, kBorder, w - 2 * kBorder, h - 2 * kBorder));
    for (const QRect& r : band) painter.fillRect(r, HatchBrush());

    const QColor handle = hasFocus() ? QColor(100, 100, 255) : QColor(160, 160, 160);
    const int l = kHandleLength, t = kBorder;
    // Two bars for each corner, one along each side, forming an L.
    const QRect blocks[] = {
        {0, 0, l, t},     {0, 0, t, l},     {w - l, 0, l, t},     {w - t, 0, t, l},
        {0, h - t, l, t}, {0, h - l, t, l}, {w - l, h - t, l, t}, {w - t, h - l, t, l},
    };
    for (const QRect& r : blocks) painter.fillRect(r, handle);
    // With a locked ratio an edge can't move by itself, so only the corners get handles.
    if (!aspectLocked_) {
        painter.fillRect(QRect(w / 2 - l / 2, 0, l, t), handle);
        painter.fillRect(QRect(w / 2 - l / 2, h - t, l, t), handle);
        painter.fillRect(QRect(0, h / 2 - l / 2, t, l), handle);
        painter.fillRect(QRect(w - t, h / 2 - l / 2, t, l), handle);
    }
}

void CAOIHandles::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    emit aoiNotify(Pressed, aoi_);
    setFocus(Qt::MouseFocusReason);
    const QPoint local = event->position().toPoint();
    dragMode_ = FrameHitTest(width(), height(), POINT{local.x(), local.y()});
    // A drag is followed in the parent's coordinates, because the widget's own move along with it.
    const QPoint inParent = mapToParent(local);
    drag_ = StartDrag(POINT{inParent.x(), inParent.y()}, ClientRect());
    // The press grabs the mouse for this frame until the release.
    event->accept();
}

void CAOIHandles::mouseMoveEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    // HitOutside also stands for no drag; then a move only picks the cursor for the part under the
    // mouse.
    if (dragMode_ == HitOutside) {
        setCursor(CursorOf(FrameHitTest(width(), height(), POINT{local.x(), local.y()})));
        return;
    }
    const QPoint p = mapToParent(local);
    const Qt::KeyboardModifiers mods = event->modifiers();
    const RECT limits = Mapping().LogicalToClient(limits_);
    RECT next;
    int code;
    if (dragMode_ == HitInside) {
        next = DragFrame(drag_, POINT{p.x(), p.y()}, mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                         pictureRect_, limits);
        code = Moving;
    } else {
        const FrameMapping m = Mapping();
        const MinSize min =
            MinTrackSize(minWidth_, minHeight_, m.ScaleX(), m.ScaleY(), aspectLocked_, aspectRatio_);
        next =
            SizeFrame(drag_.start, dragMode_, POINT{p.x(), p.y()}, limits, std::min(min.width, kMaxTrackSize),
                      std::min(min.height, kMaxTrackSize), aspectLocked_ ? PixelAspect() : 0);
        code = Sizing;
    }
    const RECT now = ClientRect();
    // Mouse moves that leave the frame where it is, such as those against a limit, send no
    // notification.
    if (next.left == now.left && next.top == now.top && next.right == now.right && next.bottom == now.bottom)
        return;
    MoveTo(next);
    emit aoiNotify(code, aoi_);
}

void CAOIHandles::EndDrag() {
    dragMode_ = HitOutside;
    drag_ = FrameDrag{};
}

void CAOIHandles::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragMode_ != HitOutside) {
        // The drag is over before Finished goes out, so a receiver sees the frame at rest.
        EndDrag();
        emit aoiNotify(Finished, aoi_);
    } else if (event->button() == Qt::RightButton) {
        // Passed by reference: a receiver that sets it to true replaces the snap menu with its own
        // response.
        bool handled = false;
        const QPoint global = event->globalPosition().toPoint();
        emit rightButtonReleased(event->modifiers(), global, handled);
        if (!handled) ShowSnapMenu(global);
    }
    event->accept();
}

void CAOIHandles::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's menu comes with the button's release; this is the keyboard's.
    if (event->reason() == QContextMenuEvent::Keyboard) ShowSnapMenu(mapToGlobal(rect().center()));
    event->accept();
}

void CAOIHandles::focusInEvent(QFocusEvent*) {
    update();
}

void CAOIHandles::focusOutEvent(QFocusEvent*) {
    // Further mouse moves no longer drag; the frame stays where the last one put it.
    if (dragMode_ != HitOutside) EndDrag();
    update();
}

QMenu* CAOIHandles::CreateSnapMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    // Each action carries its command id as data, which ShowSnapMenu reads back from the chosen
    // one.
    auto add = [menu](int id, const char* text) { menu->addAction(QString::fromLatin1(text))->setData(id); };
    for (const MenuEntry& e : kSnapEntries) add(e.id, e.text);
    if (!aspectLocked_) {
        add(ExpandWidth, "Expand &Width");
        add(ExpandHeight, "Expand &Height");
    } else {
        add(ExpandBoth, "&Expand");
    }
    return menu;
}

void CAOIHandles::ShowSnapMenu(const QPoint& globalPos) {
    // Deleted on return instead of piling up as a child of the frame. exec gives null when the
    // menu is dismissed, and then nothing changes.
    std::unique_ptr<QMenu> menu(CreateSnapMenu(this));
    if (QAction* chosen = menu->exec(globalPos)) RunSnapCommand(chosen->data().toInt());
}

void CAOIHandles::RunSnapCommand(int command) {
    SetAoiRect(ApplySnapCommand(command, aoi_, limits_));
    // The frame may have jumped, so the whole parent is redrawn; Finished is reported as after a
    // drag.
    if (parentWidget()) parentWidget()->update();
    emit aoiNotify(Finished, aoi_);
}
