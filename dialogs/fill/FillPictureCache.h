#pragma once
// A fill drawn at one size, kept until the fill or the size changes. Fills that read files
// of the user's (pictures, own textures) are drawn on a worker thread: until they arrive
// the picture is empty and `ready` tells when to paint again. User-interface thread only.

#include <memory>

#include <QObject>
#include <QSize>

#include "content/FillProps.h"
#include "Libraries/mfcgdi/WinBitmap.h"

template <class T>
class QFutureWatcher;

class FillPictureCache : public QObject {
    Q_OBJECT
  public:
    explicit FillPictureCache(QObject* parent = nullptr);
    ~FillPictureCache() override;

    // The fill at that size as a 32-bit premultiplied picture (empty when it cannot be
    // drawn, or while a worker draws it).
    const WinBitmap& Picture(const FillProps& fill, QSize size);
    bool IsDrawing() const { return pending_ != nullptr; }

  signals:
    void ready();

  private:
    FillProps drawnFill_{kNoColour};
    QSize drawnSize_;
    WinBitmap drawn_;
    std::unique_ptr<QFutureWatcher<WinBitmap>> pending_;
    FillProps pendingFill_{kNoColour};
    QSize pendingSize_;
};
