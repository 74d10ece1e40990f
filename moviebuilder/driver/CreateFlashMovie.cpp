// The document's "create the movie" operation, kept beside the builder because the
// document library sits below it.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "document/FormatTime.h"
#include "document/ShowLimits.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/render/BitmapCache.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/archive/CArchive.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Tells the observer's progress and wait cursor to end, whichever way the build ends.
class BuildScope {
  public:
    BuildScope(BuildObserver& observer, unsigned steps) : observer_(observer) {
        observer_.BeginWaitCursor();
        observer_.BeginProgress(steps);
        // What the bitmap cache reads during the build shows in the build's status.
        previousHook_ = SetPictureStatusHook([this](const std::wstring* text) {
            if (text)
                observer_.PushStatusText(*text);
            else
                observer_.PopStatusText();
        });
    }
    ~BuildScope() {
        SetPictureStatusHook(std::move(previousHook_));
        observer_.EndProgress();
        observer_.EndWaitCursor();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

  private:
    BuildObserver& observer_;
    PictureStatusHook previousHook_;
};

// A movie that cannot be written is found before it is built: a temporary file is made
// where the movie goes (and removed again) and the movie may not name a folder.
void CheckMovieCanBeWritten(const std::wstring& path) {
    const std::string native = NativePath(path);
    std::error_code ignored;
    if (std::filesystem::is_directory(native, ignored))
        throw verbose_exception(L"Cannot write the movie file: " + DisplayPath(path) + L" is a folder",
                                VEX_WHERE("CreateFlashMovie"));
    try {
        CFileStream probe(native, CFileStream::modeWrite);
    } catch (const std::exception& e) {
        throw verbose_exception(L"Cannot write the movie file: " + ExceptionMessage(e),
                                VEX_WHERE("CreateFlashMovie"));
    }
}

}  // namespace

std::uint32_t CreateFlashMovie(CTrevoltDoc& document, const std::wstring& path, int mode,
                               BuildObserver& observer, std::wstring* failure) {
    if (failure) failure->clear();
    const auto failed = [&](const verbose_exception& e) {
        if (failure) *failure = Utf8ToWide(e.what());
        observer.ShowError(L"Error creating the show", e);
        return 0u;
    };
    ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    if (source.SlideCount() == 0)
        return failed(verbose_exception(L"The show holds no slides", VEX_WHERE("CreateFlashMovie")));
    ShowProperties& show = document.GetShowProperties();
    show.movie.frameRate = std::clamp(show.movie.frameRate, 1, 255);
    // A show no movie can hold is refused before anything is built: a damaged time would
    // otherwise make frames without end. Too many frames even at 1 fps: no rate is proposed.
    // A refusal is a failure, never taken for the user's cancel.
    auto refuse = [&failed](const std::wstring& past) {
        return failed(verbose_exception(past, VEX_WHERE("CreateFlashMovie")));
    };
    if (const std::wstring past = FindShowPastMovieLimits(show, document.GetSlides()); !past.empty())
        return refuse(past);
    if (mode != kPublishVideo) {
        const std::uint32_t frames = source.CountFrames();
        const unsigned proposal =
            ProposeFrameRate(frames, unsigned(source.SlideCount()), unsigned(show.movie.frameRate));
        if (proposal != 0) {
            wchar_t text[512];
            std::swprintf(text, 512,
                          L"The slide show has too many frames for the Flash player.\t\t\t\t\t\t\n"
                          L"This can be fixed by changing the frame rate to %d fps\n\t\t\t\t\t\t\n"
                          L"Do you want to change the frame rate to %d fps before continuing?",
                          int(proposal), int(proposal));
            switch (observer.AskYesNoCancel(text)) {
                case BuildObserver::Answer::kYes:
                    show.movie.frameRate = int(proposal);
                    document.SetModifiedFlag();
                    break;
                case BuildObserver::Answer::kNo:
                    break;
                case BuildObserver::Answer::kCancel:
                    return 0;
            }
        }
    }
    if (const std::wstring past =
            FindFramesPastMovieLimit(show, document.GetSlides(), unsigned(show.movie.frameRate));
        !past.empty())
        return refuse(past);
    std::uint32_t frames = 0;
    std::wstring sizeReport;
    bool slidesShown = false;  // the slide pane followed the build
    try {
        CheckMovieCanBeWritten(path);
        // The slides' start times go to the status bar as each slide is built.
        document.UpdateSlideStartTimes();
        slidesShown = true;
        BuildScope scope(observer, source.CountFrames());
        BitmapCacheBuildMode cacheMode;
        CreateShow builder(source, mode, &observer);
        // The file is written as the slides are finished; saving writes the rest.
        builder.Movie().SpoolTo(path);
        builder.Build();
        builder.AddAllSlides();
        observer.SetStatusText(0, L"Saving show...");
        frames = builder.Movie().Save(path);
        if (!builder.Movie().GetFailedFiles().empty())
            observer.ShowFailedFiles(builder.Movie().GetFailedFiles());
        sizeReport = builder.Movie().GetSizeReport();
    } catch (const BuildCancelled&) {
        observer.SetStatusText(0, L"Create show canceled");
        observer.Cancelled();
        return 0;
    } catch (const verbose_exception& e) {
        // The slide pane shows the show's length again, as after a build that ended well,
        // not the slide the build had reached.
        if (slidesShown)
            observer.SetStatusText(2, ShowLengthText(source.SlideCount(), document.UpdateSlideStartTimes()));
        return failed(e);
    }
    // After the progress has ended, which empties the message pane: the report stays there.
    observer.SetStatusText(0, sizeReport);
    const DWORD length = document.UpdateSlideStartTimes();
    observer.SetStatusText(2, ShowLengthText(source.SlideCount(), length));
    return frames;
}

std::wstring FlashFileNotWrittenText(const std::wstring& failure) {
    return failure.empty() ? L"SWF file creation cancelled" : L"Flash file not written: " + failure;
}
