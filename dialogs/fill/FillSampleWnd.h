#pragma once
// A button that shows a fill over the checkerboard (so that transparency shows), drawn at
// the button's size and redrawn when the fill or the size changes. The "Fill Effects"
// sheet shows its sample in one and offers the gradient's variants as four of them.

#include <QPushButton>

#include "content/FillProps.h"

class FillPictureCache;

class FillSampleWnd : public QPushButton {
    Q_OBJECT
  public:
    explicit FillSampleWnd(QWidget* parent = nullptr);

    void ShowFill(const FillProps& fill);
    const FillProps& ShownFill() const { return fill_; }
    // True while a fill that reads a file is being drawn on a worker.
    bool IsDrawing() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    FillProps fill_{kNoColour};
    FillPictureCache* pictures_;
};
