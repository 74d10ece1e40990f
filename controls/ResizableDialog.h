#pragma once
// A dialog whose controls follow an anchor table when the user resizes it. It shows a
// triangular size grip in its lower-right corner, cannot be made smaller than its size when
// first shown, and when maximised fills the client area of its parent window. Controls are
// the dialog's direct children, found by control id (controls/ControlId.h); rows whose id
// names no child are skipped.

#include <cstdint>
#include <vector>

#include <QDialog>
#include <QRegion>

class QSizeGrip;

// How one control follows a change (dx, dy) of the dialog's client size.
struct ResizeAnchor {
    std::int32_t controlId;
    std::int32_t flags;             // ResizeAnchorFlags
    std::int32_t excludeFromErase;  // nonzero: the dialog's background never paints over it
};

enum ResizeAnchorFlags : std::int32_t {
    kAnchorKeepTop = 1,   // without it the top edge moves by dy
    kAnchorKeepLeft = 2,  // without it the left edge moves by dx
    kAnchorBottom = 4,    // the bottom edge moves by dy
    kAnchorRight = 8,     // the right edge moves by dx
    // Combinations in use: 9 top right, 12 with the lower-right corner, 14 along the
    // bottom, stretched sideways, 15 stretched both ways.
};

class CResizableDialog : public QDialog {
  public:
    // The rows are copied.
    CResizableDialog(const ResizeAnchor* table, int count, QWidget* parent = nullptr);
    ~CResizableDialog() override;

    QSizeGrip* Grip() const { return grip_; }
    // The smallest size the user can give the dialog: its size when first shown.
    QSize MinimumTrackSize() const { return minimum_; }
    // The part of the client area the background is painted in: all of it but the
    // controls whose row excludes them.
    QRegion EraseRegion() const;

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void PositionGrip();

    int gripWidth_;
    int gripHeight_;
    QSizeGrip* grip_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    std::vector<ResizeAnchor> anchors_;
    QSize minimum_;
};
