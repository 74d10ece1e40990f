#pragma once
// The lines of dark text a picture shows in a region: runs of rows with ink (pixels darker
// than the threshold's grey), each line the box its ink covers.

#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

namespace inklines {

inline bool Inked(QRgb p, int threshold = 128) {
    return qGray(p) < threshold;
}

inline std::vector<QRect> InkLines(const QImage& image, const QRect& region, int threshold = 128) {
    std::vector<QRect> lines;
    QRect current;
    const QRect inside = region & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QRect row;
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Inked(image.pixel(x, y), threshold)) row |= QRect(x, y, 1, 1);
        if (row.isEmpty()) {
            if (!current.isEmpty()) lines.push_back(current);
            current = QRect();
        } else {
            current |= row;
        }
    }
    if (!current.isEmpty()) lines.push_back(current);
    return lines;
}

inline std::string Describe(const std::vector<QRect>& lines) {
    std::ostringstream out;
    for (const QRect& r : lines)
        out << "(" << r.left() << "," << r.top() << "," << r.right() << "," << r.bottom() << ") ";
    return out.str();
}

}  // namespace inklines
