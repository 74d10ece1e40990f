#pragma once
// The builder of one movie from a show: it owns the movie under construction and writes
// the show-level parts (frame and matte, controller, variables, controls, sound, master
// objects) and then every slide (objects, transition, picture, display frames) in a fixed
// order, ending with the end of the show or the loop back to its target slide.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/MouseAction.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "moviebuilder/movie/FlashSlideShow.h"

class BuildObserver;
class SlidePictureSource;
class ShowObjects;
struct ObjectMovie;

// Publish modes.
enum PublishMode : int { kPublishFile = 0, kPublishPreview = 1, kPublishVideo = 2, kPublishWeb = 3 };

// The show a build reads: its properties and its slides in order; owns neither. The one
// thing a build gives back to the slides is the thumbnail of a slide that had none, made
// from the picture the build decoded anyway, so that the show is saved without reading
// every picture again.
struct ShowSource {
    ShowProperties* show = nullptr;
    const std::vector<std::unique_ptr<SlideRecord>>* slides = nullptr;

    int SlideCount() const { return int(slides->size()); }
    const SlideRecord& Slide(int i) const { return *(*slides)[std::size_t(i)]; }
    // Stores the thumbnail in slide i when it still has none.
    void GiveMissingThumbnail(int i, JpegBitmap thumbnail) const;
    // 0 when the show does not loop, else min(slides, loop-to slide) - 1.
    int GetLoopTargetIndex() const;
    // The first frame, every slide's frames at the show's rate and the loop's transition.
    std::uint32_t CountFrames() const;
    // Each slide's start (seconds) after its transition; the show's length, with the loop's
    // transition when the show loops.
    std::vector<double> GetSlideStartTimes(double& length) const;
};

// A slide's pan as one build writes it: the document's settings and the holds before and
// after the pan (milliseconds) that the transitions around the slide take.
struct PanSettings : PanProps {
    unsigned leadInHold = 0;
    unsigned trailingHold = 0;
};

// The proposed frame rate for a show of too many frames (16,000 or more): the rate that
// keeps it under the player's limit, never below 1 fps; 0 when no change is needed.
unsigned ProposeFrameRate(unsigned frameCount, unsigned slideCount, unsigned frameRate);

class CreateShow {
  public:
    // The show must hold at least one slide (the caller checks).
    CreateShow(const ShowSource& source, int mode, BuildObserver* observer = nullptr);
    virtual ~CreateShow();
    CreateShow(const CreateShow&) = delete;
    CreateShow& operator=(const CreateShow&) = delete;

    FlashSlideShow& Movie() { return *movie_; }
    int GetMode() const { return mode_; }
    int GetPreloaderKind() const { return preloaderKind_; }
    std::uint32_t GetTotalFrames() const { return totalFrames_; }

    // The first frame(s): matte and frame, controller, show-level variables, controls,
    // sound and master objects.
    void Build();
    // Every slide and the end of the show.
    void AddAllSlides();
    // The current slide.
    void AddSlide();

    // Run inside every movie frame: the transition's progress variable; then the observer's
    // progress step, which raises BuildCancelled when the user cancelled.
    virtual void OnFrame();

    // ---- steps used by the slide writers and the one-slide preview movies -----------------
    void AddFrameAndMatte();
    void CollectFontText();
    void AssignStringVariables();
    void AddSlideVariables();
    void AddControls();
    void InitAudio();
    void AddMasterObjects();
    void AddSlideObjects();
    void AddClickAction(int depth, const MouseAction& action);
    // The transition of the current slide from one picture to the next.
    void AddTransition(MovieCharacter& from, MovieCharacter& to);
    // The first display frame's label and variables; true when the preloader was placed over
    // the first slide.
    bool BeginSlide();
    void BeginSlideFrame();
    void EndOfShow();
    void AddStaticSlide(const RECT& pictureRect);
    void AddMovingSlide(const RECT& pictureRect);
    // The sprites of a moving slide (one frame per movie frame, advanced by the root): they
    // are defined in the movie and returned at (0, 0) without a name.
    MovieCharacter MakePanSprite(const PanSettings& pan, const RECT& pictureRect);
    MovieCharacter MakePanZoomSprite(const PanZoomProps& path, const RECT& pictureRect);

    int GetTransitionFrames() const;
    int GetDisplayFrames() const;
    int GetNextTransitionFrames() const;
    int FindSlideById(DWORD id) const;
    void SetCurrentSlide(int index);
    int GetCurrentIndex() const { return current_; }
    const SlideRecord& CurrentSlide() const { return source_.Slide(current_); }

    // The actions of a mouse action; empty for no action and for a jump to a slide that is
    // not in the show.
    virtual swf::FActionList AddMouseAction(const MouseAction& action);

  protected:
    // The preloader on the current root frame: its own frame before the slides (kind 1) or
    // over the first slide (kind 2).
    virtual void AddPreloader();
    // A text-and-graphics object on the root timeline at the next object depth.
    virtual void AddObject(const class TandGObj& object, const std::string& name);
    // The objects' context for the current slide.
    ObjectMovie& ObjectContext();

    std::unique_ptr<FlashSlideShow> movie_;
    int mode_;
    int preloaderKind_ = 0;
    ShowSource source_;
    std::uint32_t totalFrames_ = 0;
    int current_ = 0;
    int indexSlideCounter_ = 0;
    double percentage_ = 100.0;
    int spriteCounter_ = 0;
    int nextObjectDepth_ = 10000;
    MovieCharacter loopPicture_;
    MovieCharacter currentPicture_;
    bool currentHasAlpha_ = false;
    bool previousHasAlpha_ = false;
    // "/:__filename" is written only for a show that offers its pictures for download.
    bool writesPictureName_ = false;
    BuildObserver* observer_;
    std::unique_ptr<SlidePictureSource> pictures_;
    std::unique_ptr<ShowObjects> objects_;
};

// The document operation: builds the show into a movie file. Returns the frames written,
// 0 when the user cancelled, the build failed or the file could not be written (nothing
// is then left under the path); a place the movie cannot be written to (a missing or
// read-only folder, a folder of the movie's name) is found before the show is built. The frame-limit
// question, progress, failed files and errors go through the observer; a failure's text also
// goes to `failure` when given (left empty when the user cancelled).
class CTrevoltDoc;
std::uint32_t CreateFlashMovie(CTrevoltDoc& document, const std::wstring& path, int mode,
                               BuildObserver& observer, std::wstring* failure = nullptr);
// The status text of Publish > Flash File when CreateFlashMovie wrote nothing: "SWF file
// creation cancelled" when the user cancelled (no failure), else that it was not written and why.
std::wstring FlashFileNotWrittenText(const std::wstring& failure);
