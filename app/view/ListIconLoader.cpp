#include "app/view/ListIconLoader.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "content/DrawingSnapshot.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/render/ListIcons.h"

namespace {

// What a worker needs, copied so the document may change while it runs.
struct IconJob {
    JpegBitmap thumbnail;
    SlidePicture picture;
    std::unique_ptr<TagObjectList> objects;  // only when a painter draws them
    std::unique_ptr<ShowProperties> show;    // with the objects
    std::unique_ptr<DrawingSnapshot> targets;  // what navigation buttons show of the show
    int iconSize = 0;
};

struct IconResult {
    WinBitmap icon;
    std::optional<JpegBitmap> newThumbnail;
    bool ok = false;
};

QThreadPool& IconPool() {
    static QThreadPool pool;
    return pool;
}

IconResult RunJob(const std::shared_ptr<IconJob>& job) {
    IconResult result;
    try {
        ListIconSource source = MakeListIconSource(job->thumbnail, job->picture);
        DrawingSnapshotScope scope(job->targets.get());
        BuildListIcon(job->iconSize, result.icon, source.picture, job->objects.get(), job->show.get());
        result.newThumbnail = std::move(source.newThumbnail);
        result.ok = true;
    } catch (const std::exception&) {
        // A picture that cannot be read keeps the empty icon the delegate draws.
    }
    return result;
}

}  // namespace

ListIconLoader::ListIconLoader(CTrevoltDoc& document, QObject* parent)
    : QObject(parent), document_(document) {}

ListIconLoader::~ListIconLoader() {
    IconPool().waitForDone();
}

void ListIconLoader::Request(const SlideRecord& slide) {
    if (!pending_.insert(&slide).second) return;
    auto job = std::make_shared<IconJob>();
    job->thumbnail = slide.thumbnail;
    job->picture = slide.picture;
    if (ThumbnailsShowObjects() && HasListIconObjectPainter() && !slide.objects.Empty()) {
        job->objects = std::make_unique<TagObjectList>(slide.objects);
        job->show = std::make_unique<ShowProperties>(document_.GetShowProperties());
        auto snapshot = std::make_unique<DrawingSnapshot>(document_, slide.objects);
        if (!snapshot->Empty()) job->targets = std::move(snapshot);
    }
    job->iconSize = ListIconSize();
    const unsigned generation = generation_;
    const SlideRecord* key = &slide;

    auto* watcher = new QFutureWatcher<IconResult>(this);
    connect(watcher, &QFutureWatcher<IconResult>::finished, this, [this, watcher, job, generation, key] {
        IconResult result = watcher->result();
        watcher->deleteLater();
        if (generation != generation_) return;
        pending_.erase(key);
        const int index = document_.FindSlideIndex(key);
        if (index < 0 || !result.ok) return;
        SlideRecord& slide = document_.GetSlide(index);
        // A slide turned or given another picture meanwhile asks again on its next paint.
        if (!(slide.picture == job->picture) || job->iconSize != ListIconSize()) return;
        if (result.newThumbnail && !slide.HasUsableThumbnail()) slide.thumbnail = *result.newThumbnail;
        slide.listIcon.Swap(result.icon);
        emit iconReady(index);
    });
    watcher->setFuture(QtConcurrent::run(&IconPool(), RunJob, job));
}

void ListIconLoader::Invalidate() {
    ++generation_;
    pending_.clear();
}

void ListIconLoader::WaitForIdle() {
    IconPool().waitForDone();
    // The results arrive as queued calls.
    for (int round = 0; round < 1000 && !pending_.empty(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
