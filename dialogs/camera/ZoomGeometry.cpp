/*
 * Turns a slider step into a frame in picture pixels, and a frame back into a magnification and a
 * centre in thousandths of the picture's sides.
 */
#include "dialogs/camera/ZoomGeometry.h"

namespace zoom_geometry {

int Round(double value) {
    return static_cast<int>(value + 0.5);
}

int SliderPosition(float magnification) {
    return static_cast<int>((double(magnification) * 100 - 100) * 0.25);
}

double SliderMagnification(int position) {
    return (100 + 4 * position) / 100.0;
}

RECT FrameFor(int w, int h, int position, int centreX, int centreY) {
    const double f = SliderMagnification(position);
    const int width = Round(w / f);
    const int height = Round(h / f);
    // At w 768, position 25 and centre 500 this gives 384 - 192 = 192.
    const int x = static_cast<int>(centreX / 1000.0 * w) - width / 2;
    const int y = static_cast<int>(centreY / 1000.0 * h) - height / 2;
    return RECT{x, y, x + width, y + height};
}

void RecordFromFrame(const RECT& frame, int w, int h, ZoomProps& zoom) {
    // Guards the divisions below, and leaves the record as it was.
    if (w <= 0 || h <= 0 || frame.right <= frame.left) return;
    zoom.magnification = float(w) / float(frame.right - frame.left);
    zoom.centreX = ((frame.left + frame.right) / 2 * 1000 + 500) / w;
    zoom.centreY = ((frame.top + frame.bottom) / 2 * 1000 + 500) / h;
}

}  // namespace zoom_geometry
