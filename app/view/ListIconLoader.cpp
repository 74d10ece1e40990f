/*
 * Builds slide icons on a thread pool and gives them to the slides back on the loader's own
 * thread. Request and Check both go through Start, which copies the slide's data into a job,
 * spawns RunJob and looks the slide up again when the watcher finishes. pending_ keeps a slide
 * from having two current jobs, checking_ and checkFailures_ gather one report, and generation_
 * tells dropped results from current ones. These members need no lock, because only RunJob leaves
 * the loader's thread and it works on the job alone.
 */
#include "app/view/ListIconLoader.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/qtconcurrenttask.h>
#include <memory>

#include "content/DrawingSnapshot.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/render/ListIcons.h"
#include "support/Exceptions.h"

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
    std::wstring error;  // why the picture could not be read
};

// Rows in sight go before the slides checked after an insertion.
constexpr int kRowPriority = 1;
constexpr int kCheckPriority = 0;

// One pool shared by all loaders, made on first use. Being separate from Qt's global pool,
// waitForDone here does not wait for unrelated tasks, though it does wait for another loader's
// jobs.
QThreadPool& IconPool() {
    static QThreadPool pool;
    return pool;
}

IconResult RunJob(const std::shared_ptr<IconJob>& job) {
    IconResult result;
    try {
        ListIconSource source = MakeListIconSource(job->thumbnail, job->picture);
        // Must outlive the BuildListIcon call; the pointer is null when the job carries no
        // snapshot.
        DrawingSnapshotScope scope(job->targets.get());
        BuildListIcon(job->iconSize, result.icon, source.picture, job->objects.get(), job->show.get());
        result.newThumbnail = std::move(source.newThumbnail);
        result.ok = true;
    } catch (const std::exception& e) {
        // A picture that cannot be read keeps the empty icon the delegate draws.
        result.error = ExceptionMessage(e);
    }
    return result;
}

}  // namespace

ListIconLoader::ListIconLoader(CTrevoltDoc& document, QObject* parent)
    : QObject(parent), document_(document) {}

ListIconLoader::~ListIconLoader() {
    // The watchers are children of this object, so results not delivered by now are dropped with
    // them.
    IconPool().waitForDone();
}

void ListIconLoader::Request(const SlideRecord& slide) {
    Start(slide, kRowPriority);
}

void ListIconLoader::Check(const std::vector<const SlideRecord*>& slides, const Failures& failedBefore) {
    // A Check made while another is running joins it: both add to the same list and end in one
    // report.
    checkFailures_.insert(checkFailures_.end(), failedBefore.begin(), failedBefore.end());
    for (const SlideRecord* slide : slides) {
        // Entered before Start, which returns at once for a slide already pending; the job on its
        // way then counts as the check.
        checking_.insert(slide);
        Start(*slide, kCheckPriority);
    }
    // The exchange empties the list before the slots run, so a slot that calls Check again starts
    // with a fresh one.
    if (checking_.empty() && !checkFailures_.empty()) emit picturesFailed(std::exchange(checkFailures_, {}));
}

void ListIconLoader::Start(const SlideRecord& slide, int priority) {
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
    // Captured by value below, so the handler can compare the number at the start with the one at
    // the end.
    const unsigned generation = generation_;
    const SlideRecord* key = &slide;

    auto* watcher = new QFutureWatcher<IconResult>(this);
    connect(watcher, &QFutureWatcher<IconResult>::finished, this, [this, watcher, job, generation, key] {
        IconResult result = watcher->result();
        watcher->deleteLater();
        // Invalidate may have started a new job under the same key, so a stale result must leave
        // pending_ and checking_ alone.
        if (generation != generation_) return;
        pending_.erase(key);
        // Done before the slide is looked up: a slide removed meanwhile must still leave
        // checking_, or the report would never be sent.
        if (checking_.erase(key)) {
            if (!result.ok) checkFailures_.emplace_back(job->picture.path, result.error);
            if (checking_.empty() && !checkFailures_.empty())
                emit picturesFailed(std::exchange(checkFailures_, {}));
        }
        // The key may point to a slide that is gone, so it serves only for the lookup and is not
        // dereferenced.
        const int index = document_.FindSlideIndex(key);
        if (index < 0 || !result.ok) return;
        SlideRecord& slide = document_.GetSlide(index);
        // A slide turned or given another picture meanwhile asks again on its next paint.
        if (!(slide.picture == job->picture) || job->iconSize != ListIconSize()) return;
        if (result.newThumbnail && !slide.HasUsableThumbnail()) slide.thumbnail = *result.newThumbnail;
        slide.listIcon.Swap(result.icon);
        emit iconReady(index);
    });
    watcher->setFuture(QtConcurrent::task([job] { return RunJob(job); })
                           .onThreadPool(IconPool())
                           .withPriority(priority)
                           .spawn());
}

// The generation rises and pending_ is cleared before Check, otherwise Start would take the slides
// for already requested. Failures found so far stay in checkFailures_; if none of the checked
// slides is left, Check reports them at once.
void ListIconLoader::Invalidate() {
    ++generation_;
    pending_.clear();
    const std::set<const SlideRecord*> checking = std::exchange(checking_, {});
    std::vector<const SlideRecord*> again;
    for (const SlideRecord* slide : checking)
        if (document_.FindSlideIndex(slide) >= 0) again.push_back(slide);
    Check(again);
}

void ListIconLoader::Forget() {
    ++generation_;
    pending_.clear();
    checking_.clear();
    checkFailures_.clear();
}

// An idle pool is not enough, since pending_ shrinks only when the finished handlers run. The
// rounds are limited to 1000 so that the wait ends even if an entry stays.
void ListIconLoader::WaitForIdle() {
    IconPool().waitForDone();
    // The results arrive as queued calls.
    for (int round = 0; round < 1000 && !pending_.empty(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
