#pragma once
// What the objects' drawings for the editor and the previews share: the turn about an
// object's centre, pictures handed to QPainter, and the document as a drawing may see it.

#include <QImage>
#include <QPointF>
#include <QTransform>

#include "platform/Win32Types.h"

class ContentDocument;
class QPainter;
class WinBitmap;

// Turns by degrees (clockwise on screen) about the centre.
QTransform RotationAbout(const QPointF& centre, int degrees);

// Saves the painter and turns it by the object's rotation about the centre of its pixel
// rectangle; the painter is restored when the turn ends.
class ObjectTurn {
  public:
    ObjectTurn(QPainter& painter, const RECT& rect, int degrees);
    ~ObjectTurn();
    ObjectTurn(const ObjectTurn&) = delete;
    ObjectTurn& operator=(const ObjectTurn&) = delete;

  private:
    QPainter& painter_;
};

// The picture as QPainter draws it: 24- and 32-bit pictures are viewed in place (the view
// must not outlive the picture), other depths copied. A 32-bit picture's colours are taken
// as premultiplied unless its alpha mode says they are straight.
QImage PaintableImage(const WinBitmap& picture);

// The thread's drawing snapshot when one is held (DrawingSnapshot.h), else the current show
// document when the calling thread may read it (the application's own thread); null on
// worker threads without a snapshot.
const ContentDocument* DrawingDocument();
bool MayReadDocument();
