/*
 * Lays out a dialog's controls by moving their edges with each change of the dialog's size, and
 * paints the background around them. The first resize event only records the starting size; each
 * later one applies the difference from the size before it, so positions build up from event to
 * event. The size grip is put back in its corner after each layout.
 */
#include "controls/ResizableDialog.h"

#include <QPainter>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>

#include "controls/ControlId.h"

// A null table or a count of zero or less gives a dialog without anchors.
CResizableDialog::CResizableDialog(const ResizeAnchor* table, int count, QWidget* parent)
    : QDialog(parent), anchors_(table, table + (table && count > 0 ? count : 0)) {
    gripWidth_ = gripHeight_ = std::max(style()->pixelMetric(QStyle::PM_ScrollBarExtent), 8);
    grip_ = new QSizeGrip(this);
    grip_->resize(gripWidth_, gripHeight_);
    // Only the lower-right triangle, diagonal included, is the grip.
    QRegion triangle;
    for (int y = 0; y < gripHeight_; ++y) {
        const int left = std::max(gripWidth_ - y, 0);
        triangle += QRect(left, y, gripWidth_ - left, 1);
    }
    grip_->setMask(triangle);
    // The background is painted here, around the controls that ask for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed here because the grip must have a place before the first resize event arrives.
    PositionGrip();
    grip_->show();
}

CResizableDialog::~CResizableDialog() = default;

void CResizableDialog::PositionGrip() {
    grip_->move(width() - gripWidth_, height() - gripHeight_);
    // Lowered beneath its siblings, so a control that reaches into the corner covers the grip.
    grip_->lower();
    grip_->setEnabled(!isMaximized());
}

void CResizableDialog::showEvent(QShowEvent* e) {
    // The minimum starts out as an invalid size, which counts as empty, so only the first show
    // sets it; hiding and showing an enlarged dialog again does not raise it.
    if (minimum_.isEmpty()) {
        minimum_ = size();
        setMinimumSize(minimum_);
    }
    QDialog::showEvent(e);
}

void CResizableDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (isMaximized() && parentWidget()) {
        const QWidget* host = parentWidget();
        const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
        if (geometry() != area) {
            // setGeometry can deliver a nested resize event that already does the layout with the
            // new size. Going on with the outer event's outdated size would apply a wrong
            // difference.
            setGeometry(area);
            // The move's own size change lays the controls out (now or when it arrives).
            if (size() != e->size()) return;
        }
    }
    const QSize size = e->size();
    if (lastWidth_ == 0) {
        lastWidth_ = size.width();
        lastHeight_ = size.height();
        PositionGrip();
        return;
    }
    const int dx = size.width() - lastWidth_, dy = size.height() - lastHeight_;
    lastWidth_ = size.width();
    lastHeight_ = size.height();
    for (const ResizeAnchor& row : anchors_) {
        QWidget* control = GetDlgItem(this, row.controlId);
        if (!control) continue;
        QRect r = control->geometry();
        // Edges are taken as left plus width, because QRect::right() lies one pixel short of that.
        // For flags 14 with dx 10 and dy 5, left stays, top and bottom move by 5 and right by 10:
        // the control sits 5 lower and is 10 wider.
        int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
        if (!(row.flags & kAnchorKeepLeft)) left += dx;
        if (!(row.flags & kAnchorKeepTop)) top += dy;
        if (row.flags & kAnchorBottom) bottom += dy;
        if (row.flags & kAnchorRight) right += dx;
        control->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    }
    PositionGrip();
    update();
}

void CResizableDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Switches the grip off or on with the maximised state even when no resize event follows the
    // change.
    if (e->type() == QEvent::WindowStateChange) PositionGrip();
}

QRegion CResizableDialog::EraseRegion() const {
    QRegion region(rect());
    for (const ResizeAnchor& row : anchors_) {
        if (!row.excludeFromErase) continue;
        if (const QWidget* control = GetDlgItem(this, row.controlId)) region -= control->geometry();
    }
    return region;
}

void CResizableDialog::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    painter.setClipRegion(EraseRegion() & e->region());
    painter.fillRect(rect(), palette().window());
}
