/*
 * Limits the magnification slider to positions 0 to 100 and words a position as its percentage.
 */
#include "dialogs/camera/ZoomSlider.h"

#include <QString>

CZoomSlider::CZoomSlider(QWidget* parent) : CBuddySlider(parent, L"") {
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
}

std::wstring CZoomSlider::FormatValue(int position) const {
    return QString::asprintf("%3d %%", 100 + 4 * position).toStdWString();
}
