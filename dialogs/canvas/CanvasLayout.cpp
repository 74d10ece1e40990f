/*
 * Fits the slide into the canvas and converts the snap grid's spacing into handle units and window
 * lines. The functions keep no state, and results for missing sizes are empty or a step of 1.
 */
#include "dialogs/canvas/CanvasLayout.h"

#include <cmath>

namespace canvas_layout {

QRect DisplayRect(QSize client, int stripHeight, int slideWidth, int slideHeight) {
    const int w = client.width() - 4;
    const int h = client.height() - 4 - stripHeight;
    if (slideWidth <= 0 || slideHeight <= 0 || w <= 0 || h <= 0) return QRect();
    const double areaAspect = double(w) / h;
    const double slideAspect = double(slideWidth) / slideHeight;
    int displayWidth = w, displayHeight = h;
    // A 404 x 440 client with a 36-pixel strip leaves 400 x 400; an 800 x 400 slide becomes 400 x
    // 200 at (2, 102).
    if (areaAspect < slideAspect)
        displayHeight = int(std::trunc(areaAspect * h / slideAspect));
    else
        displayWidth = int(std::trunc(slideAspect * w / areaAspect));
    return QRect(2 + (w - displayWidth) / 2, 2 + (h - displayHeight) / 2, displayWidth, displayHeight);
}

QSize SnapSteps(int slideWidth, int slideHeight, int gridX, int gridY) {
    if (slideWidth <= 0 || slideHeight <= 0) return QSize(1, 1);
    // A 50-pixel grid on a 1000-pixel slide gives 500.
    return QSize(int(std::trunc(10000.0 / slideWidth * gridX)),
                 int(std::trunc(10000.0 / slideHeight * gridY)));
}

std::vector<double> GridLines(int displayStart, int displayLength, int slideLength, int step) {
    std::vector<double> lines;
    if (step <= 0 || slideLength <= 0) return lines;
    for (int v = step; v < slideLength; v += step)
        lines.push_back(displayStart + double(v) * displayLength / slideLength);
    return lines;
}

}  // namespace canvas_layout
