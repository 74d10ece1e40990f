#pragma once
// The object canvas's geometry as pure functions: where the slide is shown in the window,
// the handles window's snap steps and the snap grid's lines.

#include <vector>

#include <QRect>

namespace canvas_layout {

// The slide fitted into the client area less a 2-pixel rim and the status strip along the
// bottom, centred by whole halves of the spare room; empty while the slide or the area has
// no size.
QRect DisplayRect(QSize client, int stripHeight, int slideWidth, int slideHeight);

// The snap grid steps (slide pixels) in the handles window's 10,000-unit slide.
QSize SnapSteps(int slideWidth, int slideHeight, int gridX, int gridY);

// The window x of each vertical grid line and the window y of each horizontal one: every
// multiple of the step below the slide's size, mapped into the display (not rounded).
std::vector<double> GridLines(int displayStart, int displayLength, int slideLength, int step);

}  // namespace canvas_layout
