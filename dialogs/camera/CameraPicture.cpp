/*
 * Renders on a pool thread and takes the result back on the owner's thread through a future
 * watcher. Render numbers its requests, and Arrived keeps a result only while its number is still
 * the newest, so an outdated picture is dropped.
 */
#include "dialogs/camera/CameraPicture.h"

#include <QtConcurrent/QtConcurrentRun>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "moviebuilder/render/SlideBitmap.h"

CCameraPicture::CCameraPicture(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &CCameraPicture::Arrived);
}

CCameraPicture::~CCameraPicture() {
    // The worker captures a copy of the picture and nothing of this object; the wait keeps a
    // render from outliving its owner.
    watcher_.waitForFinished();
}

void CCameraPicture::Render(const SlidePicture& picture) {
    const int generation = ++generation_;
    if (watcher_.isRunning()) {
        // The running render's result is dropped when it arrives; this one follows it.
        connect(
            &watcher_, &QFutureWatcherBase::finished, this, [this, picture, generation] {
                // If requests 2 and 3 come during render 1, both wait here; 2 no longer matches
                // and ends, 3 matches and renders.
                if (generation == generation_) Render(picture);
            },
            Qt::SingleShotConnection);
        return;
    }
    runningGeneration_ = generation;
    watcher_.setFuture(QtConcurrent::run([picture]() -> std::shared_ptr<WinBitmap> {
        try {
            auto out = std::make_shared<WinBitmap>();
            RenderRequest request;
            request.width = kSide;
            request.height = kSide;
            RenderPictureUncached(picture, request, *out);
            if (out->Width() <= 0 || out->Height() <= 0) return nullptr;
            return out;
        } catch (const std::exception&) {
            return nullptr;
        }
    }));
}

void CCameraPicture::Arrived() {
    if (runningGeneration_ != generation_) return;
    // The window showing the old picture reads its memory until it is given the new one.
    retired_ = std::move(picture_);
    // Null when the render threw or gave an empty bitmap.
    picture_ = watcher_.result();
    emit rendered(picture_ != nullptr);
}

int CCameraPicture::Width() const {
    return picture_ ? picture_->Width() : 0;
}

int CCameraPicture::Height() const {
    return picture_ ? picture_->Height() : 0;
}
