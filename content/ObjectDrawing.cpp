/*
 * Shared helpers for drawing objects with QPainter: a rotation scoped by ObjectTurn, a QImage over
 * a bitmap's pixels, and the choice of document. DrawingDocument prefers the snapshot and asks for
 * the live document only on the application's thread; without an application object it returns
 * null.
 */
#include "content/ObjectDrawing.h"

#include "content/DrawingSnapshot.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/ContentDocument.h"

QTransform RotationAbout(const QPointF& centre, int degrees) {
    QTransform t;
    // Qt applies these steps to a point in reverse: centre to origin, turn, back again. About (10,
    // 10), 90 degrees takes (20, 10) to (10, 20).
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    return t;
}

ObjectTurn::ObjectTurn(QPainter& painter, const RECT& rect, int degrees) : painter_(painter) {
    painter_.save();
    if (degrees % 360 != 0) {
        // Converted to double before adding, so odd sizes keep their half pixel: edges 0 and 5
        // give 2.5.
        const QPointF centre((double(rect.left) + rect.right) / 2, (double(rect.top) + rect.bottom) / 2);
        painter_.setTransform(RotationAbout(centre, degrees), true);
    }
}

ObjectTurn::~ObjectTurn() {
    painter_.restore();
}

QImage PaintableImage(const WinBitmap& picture) {
    if (picture.IsEmpty()) return QImage();
    const int w = picture.Width(), h = picture.Height();
    switch (picture.BitsPerPixel()) {
        case 24:
            return QImage(picture.Bits(), w, h, picture.Stride(), QImage::Format_BGR888);
        case 32:
            return QImage(picture.Bits(), w, h, picture.Stride(),
                          picture.GetAlphaMode() == WinBitmap::AlphaStraight
                              ? QImage::Format_ARGB32
                              : QImage::Format_ARGB32_Premultiplied);
        default: {
            WinBitmap colours;
            picture.ConvertDepth(colours, 24);
            // The converted bitmap dies with this block, so the image needs its own copy of the
            // pixels.
            return QImage(colours.Bits(), w, h, colours.Stride(), QImage::Format_BGR888).copy();
        }
    }
}

bool MayReadDocument() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

const ContentDocument* DrawingDocument() {
    if (const ContentDocument* snapshot = SnapshotDrawingDocument()) return snapshot;
    return MayReadDocument() ? FindContentDocument() : nullptr;
}
