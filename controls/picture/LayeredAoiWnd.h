#pragma once
// The rotatable area-of-interest editor: a child overlay of the control that draws the
// picture or canvas, covering only the area's turned box and drawing only its frame and
// handles. The user moves the area by its border, sizes it by eight handles, turns it by
// the round handle at its bottom-left corner, and uses the arrow and paging keys; every
// change is reported as a signal. Being a child, it follows its owner when the owner or
// any window above it moves, hides or shows.

#include <QWidget>

#include "controls/picture/RotatedAreaGeometry.h"
#include "platform/Win32Types.h"

class QMenu;

class CLayeredAoiWnd : public QWidget {
    Q_OBJECT

  public:
    // Commands of the right button's menu.
    enum MenuCommand {
        Center = 100,
        SnapLeft,
        SnapRight,
        SnapTop,
        SnapBottom,
        ExpandWidth,
        ExpandHeight,
        Maximize
    };

    // Made hidden over the owner; the picture rectangle is in the owner's pixels (empty:
    // the owner's whole area) and spans logicalWidth x logicalHeight units, which are also
    // the limits.
    CLayeredAoiWnd(QWidget* owner, int id, const RECT& pictureRect, int logicalWidth, int logicalHeight);

    // Fits the rectangle (logical) into the limits, locks the aspect as asked at the fitted
    // shape, sets the rotation (degrees, clockwise); true when the rectangle was changed.
    bool SetAoi(const RECT& area, int rotation, bool lockAspect);
    // The same keeping the aspect lock and ratio.
    bool MoveAoi(const RECT& area, int rotation);
    void SetMapping(int left, int top, int right, int bottom, int logicalWidth, int logicalHeight);
    void SetLimits(int left, int top, int right, int bottom);
    void SetRotatable(bool rotatable);
    // Grid in logical units; with snap inverted, Control turns snapping off instead of on.
    void SetGrid(int width, int height);
    void SetSnapInverted(bool inverted) { snapInverted_ = inverted; }

    rotated_area::AreaF Area() const { return area_; }  // logical
    int Rotation() const { return rotation_; }
    bool IsAspectLocked() const { return aspectLocked_; }
    // Each edge of the area rounded (v + 0.5 truncated), logical.
    RECT RoundedEdges() const;
    // The hit code of a point in this widget's pixels.
    int HitTest(const QPoint& point) const;
    // The menu the right button shows; the caller owns it. Each action's data is its id.
    QMenu* CreateMenu(QWidget* parent) const;

  signals:
    // The area moved, was sized or turned, by mouse or keyboard.
    void aoiChanged(int id, const RECT& edges, int rotation);
    // The right button was released over the area; a receiver that handles it sets handled,
    // otherwise the menu is shown.
    void rightButtonReleased(int id, const RECT& edges, int rotation, bool& handled);
    // A command chosen from the menu; the editor itself does nothing with it.
    void menuCommand(int id, int command);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    rotated_area::AreaF ToPixels(const rotated_area::AreaF& logical) const;
    rotated_area::AreaF ToLogical(const rotated_area::AreaF& pixels) const;
    rotated_area::AreaF LimitsF() const;
    double PixelAspect() const;
    bool Snapping(Qt::KeyboardModifiers modifiers) const;
    bool Fit(rotated_area::AreaF& area) const;
    void Place();
    void Changed();
    void SizeTowards(int hit, rotated_area::PointD pointerInOwner, Qt::KeyboardModifiers modifiers);
    void ShowMenu(const QPoint& globalPos);

    int id_;
    rotated_area::AreaF area_;  // logical
    int rotation_ = 0;
    int logicalWidth_;
    int logicalHeight_;
    RECT pictureRect_;
    RECT limits_;
    bool aspectLocked_ = false;
    double aspectRatio_ = 1.0;
    bool rotatable_ = true;
    int gridWidth_ = 1;
    int gridHeight_ = 1;
    bool snapInverted_ = false;

    int dragMode_ = 0;
    QPoint pressInOwner_;
    rotated_area::AreaF pressArea_;
    int axisLock_ = 0;
    QPoint lockPoint_;
    QPoint lastInOwner_;
};
