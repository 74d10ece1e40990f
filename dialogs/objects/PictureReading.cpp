/*
 * Runs the decoding on a pool thread while a nested event loop keeps the window alive, then turns
 * the outcome into a PictureReading. The worker's end and the progress box's Cancel both quit that
 * one loop, so the watcher is asked afterwards whether a result exists. The cache is added to on
 * the calling thread, once the wait is over.
 */
#include "dialogs/objects/PictureReading.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrentRun>

#include "support/Exceptions.h"

namespace {

constexpr int kProgressDelayMs = 500;

struct WorkerResult {
    std::optional<PictureInfo> info;
    std::wstring error;
};

WorkerResult ReadOnWorker(const std::wstring& path) {
    WorkerResult result;
    try {
        result.info = PictureInfoCache::Read(path);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what()).toStdWString();
    }
    return result;
}

}  // namespace

PictureReading ReadPictureForObject(QWidget* owner, const std::wstring& path) {
    QFutureWatcher<WorkerResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QProgressDialog progress(QStringLiteral("Reading the picture..."), QStringLiteral("Cancel"), 0, 0, owner);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // The connections above are made first so that a quick finish is not missed. The path is
    // captured by value because a cancelled worker can outlive this call.
    watcher.setFuture(QtConcurrent::run([path] { return ReadOnWorker(path); }));
    if (!watcher.isFinished()) loop.exec();

    PictureReading reading;
    if (!watcher.isFinished()) {
        // The worker finishes unseen; its picture is dropped with the future.
        reading.cancelled = true;
        return reading;
    }
    WorkerResult result = watcher.result();
    if (!result.info) {
        reading.error = std::move(result.error);
        return reading;
    }
    reading.info = PictureInfoCache::Add(std::move(*result.info));
    return reading;
}
