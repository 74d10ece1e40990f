#pragma once
// An area-of-interest frame over a picture window: a child of the window's viewport with a
// hatched border and handles that the user moves (Shift keeps the first axis, Control the
// 10-pixel grid) and sizes within limits, with an optional locked aspect and a menu of
// snapping commands. The rectangle is kept in the picture's logical units, always read
// back from the frame's place, so it is what is shown after rounding.

#include <QWidget>

#include "controls/picture/FrameGeometry.h"

class QMenu;

class CAOIHandles : public QWidget {
    Q_OBJECT

  public:
    // Notification codes of aoiNotify.
    enum Code { Pressed = 0, Moving = 1, Sizing = 2, Finished = 3 };

    // A frame over the picture shown at pictureRect (the parent's pixels; an empty one
    // means the parent's whole area) whose logical units span logicalWidth x logicalHeight.
    // The limits become the whole logical area.
    CAOIHandles(QWidget* parent, int id, const RECT& pictureRect, int logicalWidth, int logicalHeight);

    // Fits the rectangle into the limits (with the aspect when locked), moves the frame to
    // it and reads the area back; true when the fit changed the rectangle.
    bool SetAoiRect(const RECT& aoi);
    RECT GetAoiRect() const { return aoi_; }
    // Limits in logical units; the area is fitted into them again.
    void SetLimits(int left, int top, int right, int bottom);
    RECT GetLimits() const { return limits_; }
    // Locks the aspect at numerator / denominator (width / height).
    void SetAspectRatio(int numerator, int denominator);
    bool IsAspectLocked() const { return aspectLocked_; }
    // The smallest size the user can give the frame, logical units.
    void SetMinSize(int width, int height);
    void SetPictureRect(const RECT& pictureRect);
    // Also resets the limits to the whole logical area.
    void SetLogicalSize(int width, int height);
    void SetPictureRectAndLogicalSize(const RECT& pictureRect, int width, int height);

    // The snap menu as it would be shown; the caller owns it. Each action's data is its id.
    QMenu* CreateSnapMenu(QWidget* parent) const;
    // Applies a snap menu command (100 .. 107), repaints the picture and reports Finished.
    void RunSnapCommand(int command);

  signals:
    void aoiNotify(int code, const RECT& aoi);
    // The right button was released over the frame (global position); a receiver that
    // handles the click sets handled, otherwise the frame shows its menu.
    void rightButtonReleased(Qt::KeyboardModifiers modifiers, const QPoint& globalPos, bool& handled);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    frame_geometry::FrameMapping Mapping() const;
    double PixelAspect() const;
    void MoveTo(const RECT& client);
    RECT ClientRect() const;
    void ShowSnapMenu(const QPoint& globalPos);
    void EndDrag();

    RECT aoi_{0, 0, 0, 0};
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    RECT pictureRect_{0, 0, 0, 0};
    RECT limits_{0, 0, 0, 0};
    bool aspectLocked_ = false;
    double aspectRatio_ = 1.0;
    int minWidth_ = 0;
    int minHeight_ = 0;
    int dragMode_ = frame_geometry::HitOutside;  // HitInside moves; edges and corners size
    frame_geometry::FrameDrag drag_;
};
