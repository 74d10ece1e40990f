/*
 * Keeps a widget lined up with a rectangle of a scroll area's viewport. Place and Hide only record
 * what is wanted; Update compares that with the area's present state and then parents, clips,
 * shows or hides the overlay. One event filter watches both widgets: changes of the area lead back
 * to Update, while pointer and drag events that reach the overlay are rebuilt in viewport
 * coordinates and sent on. The rectangle is kept while the area is hidden, so the overlay returns
 * without a new Place.
 */
#include "app/view/ViewportOverlay.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QWheelEvent>

ViewportOverlay::ViewportOverlay(QAbstractScrollArea* area, QWidget* overlay)
    : QObject(area), area_(area), overlay_(overlay) {
    overlay_->hide();
    area_->installEventFilter(this);
    overlay_->installEventFilter(this);
    Update();
}

ViewportOverlay::~ViewportOverlay() {
    // As a child of the area's parent the overlay would outlive the area, so it is deleted here.
    // If that parent destroyed it first, the QPointer is null and the delete does nothing.
    delete overlay_.data();
}

QWidget* ViewportOverlay::Host() const {
    return area_->parentWidget() ? area_->parentWidget() : area_->viewport();
}

void ViewportOverlay::Place(const QRect& rect) {
    rect_ = rect;
    shown_ = true;
    Update();
}

void ViewportOverlay::Hide() {
    shown_ = false;
    Update();
}

void ViewportOverlay::Update() {
    if (!overlay_) return;
    QWidget* host = Host();
    // Reparenting hides a widget and drops its place in the window, so it is done only when the
    // host has changed.
    if (overlay_->parentWidget() != host) {
        overlay_->setParent(host);
        // Inside the viewport, drops go through to it by themselves.
        const bool outside = host != area_->viewport();
        overlay_->setAcceptDrops(outside);
        if (outside) QWidget::setTabOrder(area_, overlay_);
    }
    QWidget* viewport = area_->viewport();
    // The part in sight. For a viewport of 300 by 200 and a rectangle at (20, 180) sized 100 by
    // 40, it is the upper 20 pixel rows.
    const QRect visible = rect_ & viewport->rect();
    if (!shown_ || area_->isHidden() || visible.isEmpty()) {
        overlay_->hide();
        return;
    }
    // The overlay keeps its full size so that its controls are not squeezed; the mask does the
    // clipping. It is in the overlay's own pixels, in that example (0, 0) sized 100 by 20.
    overlay_->setGeometry(QRect(viewport->mapTo(host, rect_.topLeft()), rect_.size()));
    if (visible == rect_)
        overlay_->clearMask();
    else
        overlay_->setMask(visible.translated(-rect_.topLeft()));
    overlay_->show();
    // The area is a sibling and could otherwise lie on top.
    overlay_->raise();
}

bool ViewportOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_) {
        switch (event->type()) {
            case QEvent::ParentChange:
            case QEvent::Move:
            case QEvent::Show:
            case QEvent::Hide:
                Update();
                break;
            default:
                break;
        }
        // The area still has to handle the event itself.
        return false;
    }
    // Inside the viewport, Qt passes unhandled events up to it without help.
    if (watched == overlay_ && overlay_->parentWidget() != area_->viewport()) return ForwardToViewport(event);
    return false;
}

bool ViewportOverlay::ForwardToViewport(QEvent* event) {
    QWidget* viewport = area_->viewport();
    const auto at = [&](QPointF overlayPoint) {
        // Going by way of the screen works whatever parent the overlay has.
        return viewport->mapFromGlobal(overlay_->mapToGlobal(overlayPoint));
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QMouseEvent given(mouse->type(), at(mouse->position()), mouse->scenePosition(),
                              mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                              mouse->pointingDevice());
            QCoreApplication::sendEvent(viewport, &given);
            // Consumed here, or the event would travel on to the overlay's parent as well.
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            QWheelEvent given(at(wheel->position()), wheel->globalPosition(), wheel->pixelDelta(),
                              wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                              wheel->inverted(), wheel->source(), wheel->pointingDevice());
            QCoreApplication::sendEvent(viewport, &given);
            return true;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            QContextMenuEvent given(menu->reason(), at(menu->pos()).toPoint(), menu->globalPos(),
                                    menu->modifiers());
            QCoreApplication::sendEvent(viewport, &given);
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QPointF point = at(drop->position());
            // The drag's source learns the outcome from the original event, so the viewport's
            // action and acceptance are copied back to it.
            const auto answer = [&](QDropEvent& given) {
                QCoreApplication::sendEvent(viewport, &given);
                drop->setDropAction(given.dropAction());
                drop->setAccepted(given.isAccepted());
            };
            // Each kind needs its own class, because the receiver casts the event by its type.
            if (event->type() == QEvent::Drop) {
                QDropEvent given(point, drop->possibleActions(), drop->mimeData(), drop->buttons(),
                                 drop->modifiers());
                answer(given);
            } else if (event->type() == QEvent::DragMove) {
                QDragMoveEvent given(point.toPoint(), drop->possibleActions(), drop->mimeData(),
                                     drop->buttons(), drop->modifiers());
                answer(given);
            } else {
                QDragEnterEvent given(point.toPoint(), drop->possibleActions(), drop->mimeData(),
                                      drop->buttons(), drop->modifiers());
                answer(given);
            }
            return true;
        }
        case QEvent::DragLeave: {
            QDragLeaveEvent given;
            QCoreApplication::sendEvent(viewport, &given);
            return true;
        }
        default:
            return false;
    }
}
