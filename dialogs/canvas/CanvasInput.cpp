// The canvas's mouse and keys in object mode: picking and Ctrl+click, the rubber band, the
// hover outline, Tab walking, the object commands' keys, Enter and F2 into a text box,
// dropped files.
#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainterPath>

#include "controls/LayeredCaret.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "controls/picture/PositionStatus.h"

namespace {

// Shift is let through because Shift+Tab walks backwards; with Ctrl or Alt held the key is not the
// canvas's and goes its ordinary way.
bool IsTab(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Qt usually reports Shift+Tab as Key_Backtab, but a plain Key_Tab with Shift held counts as
// backward too.
bool IsBackwardTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
}

}  // namespace

// Keys to claim at the ShortcutOverride stage. Accepting that event makes Qt deliver the key as an
// ordinary KeyPress, so a shortcut of the window on the same key, such as Ctrl+C, does not fire
// instead.
bool CTagPlacement::IsCanvasShortcut(const QKeyEvent* key) {
    return ControlKeyCommand(key) != 0 || key->key() == Qt::Key_Delete || IsTab(key);
}

bool CTagPlacement::IsHandlesKey(const QKeyEvent* key) {
    // They move and size the focused object, with Shift or Ctrl too (Ctrl+PageDown as well).
    static constexpr int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                   Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    return std::find(std::begin(keys), std::end(keys), key->key()) != std::end(keys);
}

// Drops hovered_ and focused_ when their object is no longer in the list. Both are plain pointers
// that do not own the object, so the handlers that use them call this first.
void CTagPlacement::ForgetRemovedObjects() {
    if (hovered_ && IndexOf(hovered_) < 0) hovered_ = nullptr;
    if (focused_ && IndexOf(focused_) < 0) {
        // Editing state belongs to the object that is gone: drop it without touching it.
        editing_ = false;
        mouseSelecting_ = false;
        caret_->Hide();
        // Cleared before the handles are hidden, so anything the hiding sets off finds no focused
        // object.
        focused_ = nullptr;
        handles_->hide();
    }
}

bool CTagPlacement::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsCanvasShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // Tab is taken here because QWidget::event would use it to move the focus before keyPressEvent
    // saw it.
    if (event->type() == QEvent::KeyPress && IsTab(static_cast<QKeyEvent*>(event))) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

// Watches the handles window, which can hold the keyboard focus in the canvas's place. Returning
// true keeps an event from the handles; a key the canvas does not handle goes on to them, which is
// how the arrows reach them in object mode.
bool CTagPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != handles_) return QWidget::eventFilter(watched, event);
    // The keys' context menu is the canvas's (the snap menu stays the right button's).
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride &&
        (IsCanvasShortcut(static_cast<QKeyEvent*>(event)) || IsHandlesKey(static_cast<QKeyEvent*>(event)))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        ForgetRemovedObjects();
        // While a box is edited the text gets the key first, so Left and Right move the caret and
        // not the object, and Tab is typed. Otherwise Tab walks the objects; the comma expression
        // makes it count as handled.
        if (editing_ ? HandleTextKey(key)
                     : (IsTab(key) ? (WalkObjects(!IsBackwardTab(key)), true) : HandleObjectKey(key)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Where a menu opened from the keyboard belongs: at the caret while editing, else in the middle of
// the focused object's handles, else in the middle of the slide.
QPoint CTagPlacement::KeyboardMenuPoint() const {
    if (EditedBox() && caret_->isVisible()) return caret_->geometry().center();
    if (focused_ && handles_->isVisible()) return handles_->geometry().center();
    return display_.center();
}

void CTagPlacement::keyPressEvent(QKeyEvent* event) {
    ForgetRemovedObjects();
    bool handled = false;
    if (editing_)
        handled = HandleTextKey(event);
    else if (IsTab(event))
        WalkObjects(!IsBackwardTab(event)), handled = true;
    else
        handled = HandleObjectKey(event);
    // The base class ignores the key, which lets it travel on to the parent widget.
    if (!handled) QWidget::keyPressEvent(event);
}

// Returns 0 for no command, so callers can test the result directly. Only Ctrl is required:
// Ctrl+Shift+C also gives kCopy.
int CTagPlacement::ControlKeyCommand(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return 0;
    static const std::pair<int, int> keys[] = {{Qt::Key_A, kSelectAll},
                                               {Qt::Key_C, kCopy},
                                               {Qt::Key_V, kPaste},
                                               {Qt::Key_X, kCut},
                                               {Qt::Key_Z, kTextUndo}};
    for (const auto& [key, id] : keys)
        if (event->key() == key) return id;
    return 0;
}

bool CTagPlacement::HandleObjectKey(QKeyEvent* event) {
    // Enter on the numeric pad carries KeypadModifier, which must not stop it from counting as
    // plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (enter || (plain && event->key() == Qt::Key_F2)) {
        // Not from the strip's fields, whose Enter takes what was typed into them.
        const QWidget* from = QApplication::focusWidget();
        if (focused_ && focused_->GetType() == TandGObj::kTextBox && (from == this || from == handles_)) {
            // Typing goes on at the end of the box's text.
            BeginEditing();
            TAGTextBox* box = EditedBox();
            edit_.PlaceCaret(box->text, int(box->text.size()));
            PlaceCaret();
            return true;
        }
        // Enter on the canvas never presses the dialog's default button.
        return enter;
    }
    int id = ControlKeyCommand(event);
    // Ctrl+Delete is left out, so only Delete without Ctrl removes objects.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ControlModifier)) id = kDelete;
    // Undo here belongs to text editing alone; in object mode the key is reported as not handled.
    if (id == 0 || id == kTextUndo) return false;
    emit command(id);
    return true;
}

// Forward goes down the list. PaintSlide draws in list order, so the walk starts at the topmost
// object: with three objects Tab visits 2, 1, 0 and then leaves the canvas, and Shift+Tab visits
// 0, 1, 2.
void CTagPlacement::WalkObjects(bool forward) {
    const int count = int(objects_.Size());
    auto leave = [this, forward] { LeaveCanvas(forward); };
    if (count == 0) return leave();
    if (!focused_) return FocusAndNotify(&objects_[forward ? std::size_t(count - 1) : 0]);
    const int index = IndexOf(focused_);
    const int next = forward ? index - 1 : index + 1;
    if (next < 0 || next >= count) return leave();
    FocusAndNotify(&objects_[std::size_t(next)]);
}

void CTagPlacement::LeaveCanvas(bool forward) {
    // The next Tab stop outside the canvas: the handles and the strip are the canvas's own.
    QWidget* next = this;
    // The focus chain is a ring, so the search ends at the canvas itself when no other widget
    // qualifies, and the focus then stays here.
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != this && (isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) ||
                              !next->isEnabled() || !next->isVisibleTo(window())));
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// The first press on an object focuses it. A further press on the focused text box starts editing
// at the character under the mouse, and a press on empty canvas starts the rubber band.
void CTagPlacement::mousePressEvent(QMouseEvent* event) {
    ForgetRemovedObjects();
    setFocus(Qt::MouseFocusReason);
    // Other buttons only bring the focus to the canvas.
    if (event->button() != Qt::LeftButton || objects_.Empty()) return;
    const QPoint point = event->position().toPoint();
    TandGObj* object = ObjectAt(point);
    if (object && object != focused_) {
        SetHover(nullptr);
        SelectObject(object, event->modifiers() & Qt::ControlModifier);
        emit focusChanged(object);
        return;
    }
    if (object) {
        if (object->GetType() != TandGObj::kTextBox) return;  // the handles lie over a graphic
        // BeginEditing resets the caret to 0, so it has to run before the caret is placed. A box
        // already being edited keeps its undo.
        if (!editing_) BeginEditing();
        TAGTextBox* box = EditedBox();
        edit_.PlaceCaret(box->text, box->HitTestCharacter(DisplayRECT(), point.x(), point.y()));
        PlaceCaret();
        InvalidateObject(*box);
        mouseSelecting_ = true;
        return;
    }
    banding_ = true;
    bandAnchor_ = point;
    band_ = QRect(point, point);
    update(band_);
}

void CTagPlacement::UpdateBand(QPoint point) {
    // The old band is invalidated before band_ is overwritten; otherwise its frame would stay on
    // the screen.
    update(band_.normalized());
    band_ = QRect(bandAnchor_, point).normalized();
    update(band_);
    QPainterPath band;
    band.addRect(QRectF(band_));
    for (auto& object : objects_.GetObjects()) {
        // The focused object keeps its selected state whatever the band covers.
        if (object.get() == focused_) continue;
        QPainterPath outline;
        outline.addPolygon(Outline(*object));
        outline.closeSubpath();
        // Tests the turned outline, not its bounding box, so a rotated object is caught only where
        // it really lies. Objects the band does not meet are deselected, also those selected
        // before it began.
        const bool meets = outline.intersects(band);
        if (object->selected == meets) continue;
        object->selected = meets;
        InvalidateObject(*object);
    }
}

void CTagPlacement::mouseMoveEvent(QMouseEvent* event) {
    ForgetRemovedObjects();
    const QPoint point = event->position().toPoint();
    if (banding_) return UpdateBand(point);
    if (mouseSelecting_ && editing_) {
        TAGTextBox* box = EditedBox();
        const int index = box->HitTestCharacter(DisplayRECT(), point.x(), point.y());
        // Most small mouse moves stay on the same character; they cost no repaint.
        if (index == edit_.End()) return;
        edit_.ExtendTo(box->text, index);
        PlaceCaret();
        InvalidateObject(*box);
        return;
    }
    // No hover over the status strip, nor within 3 pixels of the handles, where the mouse is meant
    // for them.
    const QRect area(0, 0, width(), height() - CPositionStatus::kHeight);
    if (!area.contains(point) ||
        (handles_->isVisible() && handles_->geometry().adjusted(-3, -3, 3, 3).contains(point)))
        return SetHover(nullptr);
    const TandGObj* object = ObjectAt(point);
    SetHover(object == focused_ ? nullptr : object);
}

void CTagPlacement::mouseReleaseEvent(QMouseEvent*) {
    if (banding_) {
        // update() only schedules a repaint, so the frame is gone by the time the area is painted
        // with banding_ false.
        update(band_.normalized());
        banding_ = false;
        // Sent once when the band ends, not for each object it passes over.
        emit selectionChanged();
    }
    mouseSelecting_ = false;
}

void CTagPlacement::leaveEvent(QEvent*) {
    SetHover(nullptr);
}

// Repaints both the object losing the outline and the one gaining it; null just removes it.
void CTagPlacement::SetHover(const TandGObj* object) {
    if (object == hovered_) return;
    if (hovered_) InvalidateObject(*hovered_);
    hovered_ = object;
    if (hovered_) InvalidateObject(*hovered_);
}

void CTagPlacement::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CTagPlacement::dropEvent(QDropEvent* event) {
    QStringList paths;
    // dragEnterEvent lets in any URLs; web addresses are sorted out here, and a drop with no local
    // file is not accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}
