/*
 * Decodes pictures side by side and hands the finished thumbnails to their slides afterwards on
 * the calling thread. The slides that need one become jobs, and workers claim jobs through a
 * shared counter and write only into the job they claimed. The results move to the slides once the
 * threads have ended.
 */
#include "moviebuilder/render/ShowThumbnails.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "Libraries/mfcgdi/PixelMemoryBudget.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"

void MakeMissingThumbnails(const std::vector<std::unique_ptr<SlideRecord>>& slides, std::size_t workers,
                           std::size_t memoryBudget) {
    // The workers see copies of the pictures; the slides change on this thread only.
    struct Job {
        SlideRecord* slide;
        SlidePicture picture;
        std::optional<JpegBitmap> thumbnail;
    };
    std::vector<Job> jobs;
    for (const auto& slide : slides)
        if (!slide->picture.pictureLess && slide->thumbnail.Bytes().empty())
            jobs.push_back(Job{slide.get(), slide->picture, std::nullopt});
    if (jobs.empty()) return;

    PixelMemoryBudget budget(memoryBudget != 0 ? memoryBudget : PixelMemoryBudget::DefaultLimit());
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr unexpected;  // not a failure of the picture: passed on
    const auto work = [&] {
        const PixelMemoryBudget::Member member(budget);
        // The atomic counter gives each index to one worker, so the jobs need no lock; the vector
        // must not change size while threads run.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i].thumbnail = MakeThumbnailUncached(jobs[i].picture);
            } catch (const std::exception&) {
                // Without a thumbnail; the program makes it when it can.
            } catch (...) {
                const std::lock_guard lock(mutex);
                // The first such exception is kept, and the worker goes on with the remaining
                // jobs.
                if (!unexpected) unexpected = std::current_exception();
            }
        }
    };
    const std::size_t count = std::min(
        jobs.size(), workers != 0 ? workers : std::size_t(std::max(1u, std::thread::hardware_concurrency())));
    {
        std::vector<std::jthread> threads;
        // The calling thread works too, so 3 jobs and 8 workers start two threads. Leaving this
        // block joins them.
        for (std::size_t t = 1; t < count; ++t) threads.emplace_back(work);
        work();
    }
    // Thrown before the results are handed over, so in this case no slide is changed.
    if (unexpected) std::rethrow_exception(unexpected);
    for (Job& job : jobs)
        if (job.thumbnail) job.slide->thumbnail = std::move(*job.thumbnail);
}
