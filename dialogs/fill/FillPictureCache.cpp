/*
 * Keeps the last drawn fill and draws a new one when the fill, its scale or the size differs.
 * Fills that need no user file are drawn at once; the others go to a worker, whose result is
 * stored on the cache's own thread before ready is emitted. One request is pending at a time, and
 * a newer one replaces it.
 */
#include "dialogs/fill/FillPictureCache.h"

#include <QFutureWatcher>
#include <QtConcurrentRun>

#include "support/Exceptions.h"

namespace {

// Fills whose drawing reads a file of the user's.
bool ReadsFiles(const FillProps& fill) {
    return fill.type == FillProps::kPicture || (fill.type == FillProps::kTexture && fill.texture.IsCustom());
}

// A failed drawing becomes an empty picture, which is kept like any other.
WinBitmap RenderFill(const FillProps& fill, QSize size) {
    WinBitmap picture;
    try {
        fill.RenderToBitmap(picture, RECT{0, 0, size.width(), size.height()});
    } catch (const verbose_exception&) {
        picture.Clear();  // nothing but the checkerboard
    }
    return picture;
}

}  // namespace

FillPictureCache::FillPictureCache(QObject* parent) : QObject(parent) {}

FillPictureCache::~FillPictureCache() = default;

const WinBitmap& FillPictureCache::Picture(const FillProps& fill, QSize size) {
    // The scale is left out of the fill's comparison but changes the drawing.
    if (drawnFill_ == fill && drawnFill_.scale == fill.scale && drawnSize_ == size) return drawn_;
    if (!ReadsFiles(fill)) {
        // Dropping the watcher keeps an older worker's late result from replacing this picture.
        pending_.reset();
        drawn_ = RenderFill(fill, size);
        drawnFill_ = fill;
        drawnSize_ = size;
        return drawn_;
    }
    if (pending_ && pendingFill_ == fill && pendingFill_.scale == fill.scale && pendingSize_ == size)
        return drawn_;  // on its way
    drawn_.Clear();
    pendingFill_ = fill;
    pendingSize_ = size;
    pending_ = std::make_unique<QFutureWatcher<WinBitmap>>();
    QFutureWatcher<WinBitmap>* watcher = pending_.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != pending_.get()) return;  // a newer drawing replaced it
        drawn_ = watcher->result();
        drawnFill_ = pendingFill_;
        drawnSize_ = pendingSize_;
        // The watcher is still emitting finished here, so its deletion waits for the event loop;
        // releasing it first makes IsDrawing false before ready is emitted.
        pending_.release()->deleteLater();
        emit ready();
    });
    watcher->setFuture(QtConcurrent::run([fill, size] { return RenderFill(fill, size); }));
    return drawn_;
}
