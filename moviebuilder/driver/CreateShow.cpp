/*
 * Turns a show into a Flash movie, frame by frame. Build writes what belongs to the whole show and
 * must run before AddAllSlides, which gives each slide its objects, a transition from the picture
 * before it and its display frames. Most methods work on the slide chosen by SetCurrentSlide, so
 * that has to be set first. The outgoing picture, its transparency and the next free object depth
 * are carried from slide to slide in members. Each frame the movie ends comes back through
 * OnFrame, which is also where a cancel surfaces.
 */
#include "moviebuilder/driver/CreateShow.h"

#include <algorithm>
#include <cmath>

#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "document/FormatTime.h"
#include "document/ShowLimits.h"
#include "showcore/TextVariables.h"
#include "moviebuilder/textbox/TextBoxOutput.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/SlidePictures.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/navigation/ControlBar.h"
#include "moviebuilder/navigation/NavigationIndex.h"
#include "moviebuilder/navigation/Preloader.h"
#include "moviebuilder/objects/ShowObjects.h"
#include "moviebuilder/records/FrameAndMatteOutput.h"
#include "moviebuilder/records/TransitionOutput.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/Format.h"
#include "support/PathName.h"

namespace {

// The movie's per-frame hook calls its builder.
class BuilderMovie : public FlashSlideShow {
  public:
    // Width and height are in twips. The builder owns this movie, so the reference back to it
    // holds for the movie's whole life.
    BuilderMovie(CreateShow& owner, int rate, int width, int height)
        : FlashSlideShow(rate, width, height), owner_(owner) {}
    void OnFrame() override { owner_.OnFrame(); }

  private:
    CreateShow& owner_;
};

int Twips(LONG pixels) {
    return int(pixels * 20.0 + 0.5);
}

RECT ToTwips(const RECT& r) {
    return RECT{Twips(r.left), Twips(r.top), Twips(r.right), Twips(r.bottom)};
}

// Frames of a time at the rate, truncated.
int FramesOf(unsigned rate, unsigned milliseconds) {
    // The product is taken in 64 bits because long times would wrap 32: 30 fps times 200,000,000
    // ms is already 6,000,000,000. 12 fps for 1040 ms gives 12 frames.
    return int(std::uint64_t(rate) * milliseconds / 1000);
}

bool AnyObjectOffersDownload(const TagObjectList& objects) {
    for (const auto& object : objects.GetObjects()) {
        if (object->action.kind == MouseAction::kDownloadPicture) return true;
        // The group's own action was tested above; its members may be groups again, hence the
        // recursion.
        if (const auto* group = dynamic_cast<const TAGGroup*>(object.get()))
            if (AnyObjectOffersDownload(group->members)) return true;
    }
    return false;
}

// Whether any mouse action of the show downloads the slide's picture: the show's, the slides'
// and every object's, master objects and group members included.
bool ShowOffersDownload(const ShowSource& source) {
    const ShowProperties& show = *source.show;
    auto downloads = [](const MouseAction& action) { return action.kind == MouseAction::kDownloadPicture; };
    if (downloads(show.webLink.clickAction) || downloads(show.webLink.endAction) ||
        AnyObjectOffersDownload(show.masterObjects))
        return true;
    return std::any_of(source.slides->begin(), source.slides->end(), [&](const auto& slide) {
        return downloads(slide->webLink.clickAction) || downloads(slide->webLink.endAction) ||
               AnyObjectOffersDownload(slide->objects);
    });
}

}  // namespace

// ---- the show ----------------------------------------------------------------------------------

void ShowSource::GiveMissingThumbnail(int i, JpegBitmap thumbnail) const {
    // The source only points at the slides, so even this const method changes the show's own
    // record. A thumbnail that is already there stays.
    SlideRecord& slide = *(*slides)[std::size_t(i)];
    if (slide.thumbnail.Bytes().empty()) slide.thumbnail = std::move(thumbnail);
}

int ShowSource::GetLoopTargetIndex() const {
    return show->movie.LoopTargetIndex(SlideCount());
}

std::uint32_t ShowSource::CountFrames() const {
    const unsigned rate = unsigned(show->movie.frameRate);
    // Starts at 1 for the frame that Build ends ahead of the first slide. A looping show adds the
    // transition back to its target, 6 frames for 500 ms at 12 fps. The sum is kept in 64 bits and
    // capped at the end, so a huge show reads as the largest count and not as a small wrapped one.
    std::uint64_t frames = 1;
    for (const auto& slide : *slides) frames += slide->GetFrameCount(rate);
    if (show->movie.loop && SlideCount() > 0)
        frames += unsigned(FramesOf(rate, Slide(GetLoopTargetIndex()).GetTransition().GetDuration()));
    return std::uint32_t(std::min<std::uint64_t>(frames, 0xFFFFFFFFu));
}

// A slide starts when its transition is over. Two slides with 500 ms transitions and 3000 ms of
// display start at 0.5 and 4.0 and give a length of 7.0, or 7.5 when the show loops to one of
// them.
std::vector<double> ShowSource::GetSlideStartTimes(double& length) const {
    std::vector<double> starts;
    double t = 0;
    for (const auto& slide : *slides) {
        t += slide->GetTransition().GetDuration() / 1000.0;
        starts.push_back(t);
        t += slide->GetDuration() / 1000.0;
    }
    if (show->movie.loop && SlideCount() > 0)
        t += Slide(GetLoopTargetIndex()).GetTransition().GetDuration() / 1000.0;
    length = t;
    return starts;
}

// Returns 0 when the rate can stay. 20,000 frames, 100 slides and 30 fps give 7899 * 30 * 2 /
// 20,000, which is cut to 23. From 7999 slides on the quotient is zero or negative and the clamp
// makes it 1; the upper bound is at least 1 so that the clamp's limits stay in order for a rate of
// 0.
unsigned ProposeFrameRate(unsigned frameCount, unsigned slideCount, unsigned frameRate) {
    if (frameCount < 16000) return 0;
    // Signed 64-bit arithmetic: the unsigned form wraps for shows of 8,000 slides or more.
    const std::int64_t p = (7999 - std::int64_t(slideCount)) * std::int64_t(frameRate) * 2 / frameCount;
    return unsigned(std::clamp<std::int64_t>(p, 1, std::max(1u, frameRate)));
}

// ---- the builder -------------------------------------------------------------------------------

CreateShow::CreateShow(const ShowSource& source, int mode, BuildObserver* observer)
    : mode_(mode), source_(source), observer_(observer) {
    const ShowProperties& show = *source.show;
    movie_ = std::make_unique<BuilderMovie>(*this, std::max(1, show.movie.frameRate), show.movie.width * 20,
                                            show.movie.height * 20);
    // Kind 1 gets a frame of its own before the slides, kind 2 shares the first slide's opening
    // frame. A video has no preloader.
    if (mode != kPublishVideo && show.preload.preload) preloaderKind_ = show.preload.showFirstSlide ? 2 : 1;
    // There is no picture yet, but its depth must be set: AddTransition hands it on even when
    // neither side has a picture.
    currentPicture_.depth = depth::kFirstPicture;
    movie_->SetSlideIndex(0);
    // 0 stands for "before the first slide"; AddSlideVariables writes numbers from 1.
    movie_->FrameActions().SetVar("__iTBSlide", 0);
    if (!show.web.bitmapSmoothing) movie_->SetNoSmoothing(true);
    RECT frameRect{};
    RECT pictureRect{};
    show.GetFrameAndPictureRects(frameRect, pictureRect);
    movie_->SetRects(ToTwips(frameRect), ToTwips(pictureRect));
    totalFrames_ = source.CountFrames();
    writesPictureName_ = ShowOffersDownload(source);
    pictures_ = std::make_unique<SlidePictureSource>(source, show.GetPictureRect());
    objects_ = std::make_unique<ShowObjects>(*movie_);
}

// Defaulted here, where the classes of the owned parts are complete and can be deleted.
CreateShow::~CreateShow() = default;

void CreateShow::SetCurrentSlide(int index) {
    current_ = index;
}

// Moves the transition's percentage on by one frame: 4 frames give 25, 50, 75 and 100, and a
// transition without frames goes straight to 100. From then on nothing is written until
// AddTransition sets it back to 0.
void CreateShow::OnFrame() {
    if (percentage_ < 100.0) {
        const int frames = GetTransitionFrames();
        percentage_ = frames > 0 ? std::min(100.0, percentage_ + 100.0 / frames) : 100.0;
        movie_->FrameActions().SetVar("/:__pctTransition", int(percentage_));
    }
    // The exception leaves through whichever ShowFrame call was running, so code that ends frames
    // must be ready to be unwound there.
    if (observer_ && observer_->StepProgress()) throw BuildCancelled();
}

void CreateShow::Build() {
    // The slides' pictures are made while the show-level parts are written.
    pictures_->Start();
    AddFrameAndMatte();
    const ShowProperties& show = *source_.show;
    const bool controlBar = (show.controlBar.flags & ControlBarSettings::kShown) != 0;
    movie_->AddController(controlBar && mode_ != kPublishVideo);
    // Covers the whole show at once, ahead of the preloader, controls and objects that are added
    // further down.
    CollectFontText();
    if (preloaderKind_ == 1) {
        AddPreloader();
        movie_->ShowFrame();
        movie_->RemoveObject(depth::kPreloader);
    } else {
        movie_->ShowFrame();
    }
    // Gives the text variables their movie names, which AddSlideVariables needs for the first
    // slide.
    AssignStringVariables();
    // With kind 2 the controls wait until the first slide has ended the preloader's frame;
    // AddStaticSlide then adds them.
    if (preloaderKind_ != 2) AddControls();
    InitAudio();
    AddMasterObjects();
}

void CreateShow::AddFrameAndMatte() {
    const FrameAndMatte& frame = source_.show->frameAndMatte;
    AddMatteToMovie(frame, *movie_);
    if (frame.IsFrameSet()) AddFrameToMovie(frame, *movie_);
}

void CreateShow::CollectFontText() {
    if (preloaderKind_ != 0) CollectPreloaderFont(source_.show->preload, *movie_);
    // Pointers into the show, gathered for this one call; the lists themselves are not copied.
    std::vector<const TagObjectList*> lists{&source_.show->masterObjects};
    for (const auto& slide : *source_.slides) lists.push_back(&slide->objects);
    ::CollectFontText(*movie_, lists);
}

void CreateShow::AddPreloader() {
    ::AddPreloader(*movie_, source_.show->preload, mode_ == kPublishPreview);
}

// Refreshes the shared object context for the current slide, so it has to be called again after
// the slide changes. The depth goes in from nextObjectDepth_, and a caller that adds objects must
// copy nextDepth back afterwards. Without that the next call would hand out the same depths again.
ObjectMovie& CreateShow::ObjectContext() {
    ObjectMovie& objects = objects_->Objects();
    objects.frames = SlideFrames{movie_->GetFrameRate(), GetTransitionFrames(), GetDisplayFrames(),
                                 GetNextTransitionFrames()};
    objects.actions.mode = mode_;
    objects.actions.slideCount = source_.SlideCount();
    objects.actions.findSlideById = [this](std::int32_t id) { return FindSlideById(DWORD(id)); };
    objects.actions.swfFolder = source_.show->web.swfSubFolder;
    objects.slides = source_.slides;
    objects.nextDepth = nextObjectDepth_;
    // The callback holds this builder, so the context must not be used after the builder is gone.
    objects.textBox = [this](const TAGTextBox& box, const RECT& area,
                             std::unique_ptr<swf::FSprite> background) {
        return ObjectCharacters{AddTextBoxToMovie(box, *movie_, area, std::move(background)), 0};
    };
    return objects;
}

void CreateShow::AddObject(const TandGObj& object, const std::string& name) {
    ObjectMovie& objects = ObjectContext();
    AddObjectToMovie(objects, object, name);
    nextObjectDepth_ = objects.nextDepth;
}

// An action that yields no script gives an empty list, which callers test before they add a button
// or a frame action.
swf::FActionList CreateShow::AddMouseAction(const MouseAction& action) {
    swf::FActionList actions;
    AddMouseActionScript(actions, action, ObjectContext().actions);
    return actions;
}

namespace {

// Gathers the texts in which a variable may stand. Link and mail texts count only while the action
// is of that kind, so leftovers of another choice create no variables.
void CollectTextVariablesOf(const TagObjectList& objects, std::vector<std::wstring>& texts) {
    for (const auto& object : objects.GetObjects()) {
        if (const auto* box = dynamic_cast<const TAGTextBox*>(object.get())) texts.push_back(box->text);
        if (object->action.kind == MouseAction::kHyperlink) texts.push_back(object->action.link.url);
        if (object->action.kind == MouseAction::kSendMail) {
            texts.push_back(object->action.mail.subject);
            texts.push_back(object->action.mail.body);
        }
        if (const auto* group = dynamic_cast<const TAGGroup*>(object.get()))
            CollectTextVariablesOf(group->members, texts);
    }
}

}  // namespace

void CreateShow::AssignStringVariables() {
    std::vector<std::wstring> texts;
    CollectTextVariablesOf(source_.show->masterObjects, texts);
    for (const auto& slide : *source_.slides) CollectTextVariablesOf(slide->objects, texts);
    auto& table = movie_->TextVariables();
    // Each name is entered once, in the order of first appearance, however many texts use it. The
    // movie names follow in a second pass, when the table is complete.
    for (const auto& text : texts)
        for (const auto& name : controller::FindTextVariableNames(text))
            if (!name.empty() &&
                std::none_of(table.begin(), table.end(), [&](const auto& e) { return e.first == name; }))
                table.emplace_back(name, std::string());
    for (auto& entry : table) entry.second = movie_->MakeGlobalVarName();
}

// Runs twice for a slide, from AddTransition and from BeginSlide. The second time matters when
// playback jumps straight to the slide's label, as the loop at the end does: the transition's
// frames are skipped, yet the variables must be those of this slide.
void CreateShow::AddSlideVariables() {
    swf::FActionList& a = movie_->FrameActions();
    const SlideRecord& slide = CurrentSlide();
    if (!movie_->TextVariables().empty()) {
        a.ActionSetTarget("/");
        for (const auto& [name, variable] : movie_->TextVariables()) {
            // Rebuilds the marker and lets the usual expansion fill it in, so a table entry and a
            // marker inside a text get their value the same way.
            std::wstring value = L"^(" + name + L")";
            ExpandTextVariables(value, slide.GetVariableSlide(), source_.show->userVariables);
            a.PushString(variable);
            a.PushString(value);
            a.ActionSetVariable();
        }
    }
    // Set again outside the condition, because a show without text variables has not chosen the
    // main timeline yet.
    a.ActionSetTarget("/");
    a.SetVar("__iTBSlide", current_ + 1);
    AddTextBoxSlideVariables(*movie_, slide.GetVariableSlide(), source_.show->userVariables);
    objects_->SetMailVariables(a, [&](std::wstring& text) {
        ExpandTextVariables(text, slide.GetVariableSlide(), source_.show->userVariables);
    });
    // The picture's path is for "Download Picture" alone; a movie that never offers it keeps
    // the author's folders to itself.
    if (!writesPictureName_) return;
    std::wstring file = slide.picture.path;
    if (mode_ == kPublishWeb) {
        // On the web the path becomes relative to the published folder: "\photos" and
        // "C:\pics\a.jpg" give "photos/a.jpg". A folder that is empty or holds nothing but slashes
        // leaves the bare file name. Other modes keep the slide's path as it is.
        std::wstring folder = source_.show->web.photoSubFolder;
        std::replace(folder.begin(), folder.end(), L'\\', L'/');
        folder.erase(0, folder.find_first_not_of(L'/') == std::wstring::npos
                            ? folder.size()
                            : folder.find_first_not_of(L'/'));
        file = (folder.empty() ? std::wstring() : folder + L"/") + PathName(slide.picture.path).GetFileName();
    }
    a.PushString("/:__filename");
    a.PushString(file);
    a.ActionSetVariable();
}

void CreateShow::AddControls() {
    if (mode_ == kPublishVideo) return;
    const ShowProperties& show = *source_.show;
    if (show.controlBar.flags & ControlBarSettings::kShown) {
        // A copy, so that the index button added below does not change the show's settings. An
        // index that opens on a button press needs that button in the bar, whatever the bar's own
        // flags say.
        ControlBarSettings bar = show.controlBar;
        const IndexSettings& index = show.frameAndMatte.indexSettings;
        if (index.shown && index.showCondition == IndexSettings::kButtonPressed)
            bar.flags |= ControlBarSettings::kIndex;
        AddControlBar(*movie_, bar, source_.SlideCount());
    }
    const FrameAndMatte& frame = source_.show->frameAndMatte;
    if (frame.indexSettings.shown) BuildNavigationIndex(frame, *movie_, *source_.slides);
    AddClickAction(depth::kShowClick, source_.show->webLink.clickAction);
}

void CreateShow::AddClickAction([[maybe_unused]] int depth, const MouseAction& action) {
    if (mode_ == kPublishVideo) return;
    const swf::FActionList actions = AddMouseAction(action);
    // No script, no button: an empty one would lie over the movie for nothing.
    if (actions.IsEmpty()) return;
    ShowObjects::AddClickButton(*movie_, depth, actions);
}

void CreateShow::AddMasterObjects() {
    // With the first slide current, so that objects that are not pinned run with it.
    SetCurrentSlide(0);
    // Called for its effect: it loads the current slide's frames and the next depth into the
    // context that objects_ works with.
    ObjectContext();
    objects_->AddMasterObjects(source_.show->masterObjects);
    nextObjectDepth_ = objects_->Objects().nextDepth;
}

void CreateShow::AddSlideObjects() {
    // The same refresh as for the master objects, this time with the slide set by AddAllSlides.
    ObjectContext();
    objects_->AddSlideObjects(CurrentSlide().objects, CurrentSlide().GetVariableSlide());
    nextObjectDepth_ = objects_->Objects().nextDepth;
}

void CreateShow::AddAllSlides() {
    movie_->FrameLabel("__start");
    const int count = source_.SlideCount();
    for (int i = 0; i < count; ++i) {
        SetCurrentSlide(i);
        const SlideRecord& slide = CurrentSlide();
        if (observer_) {
            observer_->SetStatusText(2, SlideStatusText(i + 1, slide.startTime));
            observer_->SetStatusText(
                0, L"Creating Slide Show (ESC to cancel) Adding: " + slide.GetDisplayName());
        }
        // A slide that fails is listed with its file and skipped, and the build goes on. The skip
        // also passes over the end action and the closing frame below. A cancel must get out, so
        // it is caught first; the std::exception handler would otherwise record it as a failed
        // slide.
        try {
            AddSlide();
        } catch (const BuildCancelled&) {
            throw;
        } catch (const PictureSizeError& e) {
            // Said of the slide: one picture may stand on several.
            const std::wstring said = e.Of(FormatString(L"Slide %d", i + 1));
            movie_->AddFailedFile(verbose_exception(said.c_str(), e, VEX_WHERE("CreateShow::AddAllSlides")),
                                  slide.picture.path);
            continue;
        } catch (const verbose_exception& e) {
            movie_->AddFailedFile(e, slide.picture.path);
            continue;
        } catch (const std::exception&) {
            movie_->AddFailedFile(verbose_exception(L"unknown", VEX_WHERE("CreateShow::AddAllSlides")),
                                  slide.picture.path);
            continue;
        }
        // The slide's last frame is still open here, so the end action runs in it.
        const swf::FActionList end = AddMouseAction(slide.webLink.endAction);
        if (!end.IsEmpty()) movie_->DoAction(end);
        // The last slide's frame stays open for the show's own end action and is ended after the
        // loop.
        if (i + 1 < count) movie_->ShowFrame();
        movie_->WriteFinishedTags();
        if (observer_) observer_->Idle();
    }
    const swf::FActionList end = AddMouseAction(source_.show->webLink.endAction);
    if (!end.IsEmpty()) movie_->DoAction(end);
    movie_->ShowFrame();
    EndOfShow();
    movie_->AddAudioFailedFiles();
}

void CreateShow::AddSlide() {
    // Also where no driver counted the show first (the dialogs' one-slide previews).
    const unsigned rate = unsigned(movie_->GetFrameRate());
    // Both limits are checked before anything is added, so a refused slide leaves no objects or
    // frames behind.
    if (std::wstring past = FindSlidePastMovieLimits(CurrentSlide(), current_ + 1); !past.empty())
        throw verbose_exception(past, VEX_WHERE("CreateShow::AddSlide"));
    // Counts the frames really ended so far, which leaves out skipped slides. The 64-bit sum
    // cannot wrap back below the limit.
    if (const std::uint64_t end =
            std::uint64_t(movie_->GetFramesEnded()) + CountSlideFrames(CurrentSlide(), rate);
        end > movielimits::kFrames)
        throw verbose_exception(FramesPastMovieLimit(current_ + 1, end, rate),
                                VEX_WHERE("CreateShow::AddSlide"));
    AddSlideObjects();
    // Must come before the slide's picture is made, which overwrites currentHasAlpha_; the
    // transition needs both values.
    previousHasAlpha_ = currentHasAlpha_;
    const RECT pictureRect = source_.show->GetPictureRect();
    const SlideRecord& slide = CurrentSlide();
    // Without a picture there is nothing to move, so such a slide is static whatever its movement
    // says.
    if (slide.movement.kind != kMovementShow && !slide.picture.pictureLess)
        AddMovingSlide(pictureRect);
    else
        AddStaticSlide(pictureRect);
    // Keeps the target's picture as it stood after its slide, for the closing transition in
    // EndOfShow.
    if (source_.show->movie.loop && source_.GetLoopTargetIndex() == current_) loopPicture_ = currentPicture_;
}

void CreateShow::AddStaticSlide(const RECT& pictureRect) {
    const SlideRecord& slide = CurrentSlide();
    MovieCharacter picture;
    if (!slide.picture.pictureLess) {
        StaticPicture rendered;
        {
            // Lives just for this block, so the status is taken back before the transition's
            // frames are built.
            const ReadingStatus reading(observer_, slide.picture);
            rendered = pictures_->Take(current_, pictureRect);
        }
        if (rendered.thumbnail) source_.GiveMissingThumbnail(current_, std::move(*rendered.thumbnail));
        // Has to be set before AddTransition, which passes it on as the incoming picture's
        // transparency.
        currentHasAlpha_ = rendered.hasAlpha;
        const BitmapDefinition bitmap = movie_->DefineEncodedPicture(std::move(rendered.encoded));
        if (bitmap.id == -1)
            throw verbose_exception(L"The picture's transparency could not be compressed",
                                    VEX_WHERE("CreateShow::AddStaticSlide"));
        picture = movie_->DefinePictureCharacter(bitmap.width, bitmap.height, bitmap.id);
        const RECT r = ToTwips(pictureRect);
        // Centres the picture: 6000 twips in a rectangle 6400 wide start 200 from its left edge. A
        // larger picture sticks out equally on both sides.
        picture.x = r.left + (r.right - r.left - picture.width) / 2;
        picture.y = r.top + (r.bottom - r.top - picture.height) / 2;
    } else {
        currentHasAlpha_ = false;
    }
    // For a slide without a picture the incoming side is undefined, and the transition leads from
    // the old picture to none.
    AddTransition(currentPicture_, picture);
    if (picture.IsDefined()) picture.ResetMatrix(*movie_);
    const bool preloader = BeginSlide();
    movie_->ShowFrame();
    // The preloader stands in this one frame; the controls held back by Build follow once it is
    // gone.
    if (preloader) {
        movie_->RemoveObject(depth::kPreloader);
        AddControls();
    }
    // One display frame has ended above and AddAllSlides ends the last, so n - 2 remain: 3 s at 12
    // fps is 1 + 34 + 1 = 36. With n at 2 or less the loop does nothing and the slide still gets
    // two frames.
    const int n = int(slide.GetDuration() / 1000.0 * movie_->GetFrameRate());
    for (int i = 0; i < n - 2; ++i) movie_->ShowFrame();
    // Done last: a slide whose picture could not be read has thrown long before, and the next
    // transition then starts from the last picture that worked.
    currentPicture_ = picture;
}

void CreateShow::AddTransition(MovieCharacter& from, MovieCharacter& to) {
    percentage_ = 0.0;
    AddSlideVariables();
    // Works on a copy, because the flags set below belong to this one use and not to the show's
    // transition.
    std::unique_ptr<SlideTransition> transition = CurrentSlide().GetTransition().Clone();
    transition->shadowMatte = source_.show->frameAndMatte.borderKind == 2;
    transition->incomingAlpha = currentHasAlpha_;
    transition->outgoingAlpha = previousHasAlpha_;
    // With no picture on either side the frames still have to pass, or the later slides would come
    // too early. The depth is handed on for the next transition.
    if (!from.IsDefined() && !to.IsDefined()) {
        const int frames = GetTransitionFrames();
        for (int i = 0; i < frames; ++i) movie_->ShowFrame();
        to.depth = from.depth;
    } else {
        AddToMovie(*transition, *movie_, from, to);
    }
}

// Fills the slide's first display frame and leaves it open. Returns true when the preloader was
// placed in it, which tells the caller to remove it after ending the frame.
bool CreateShow::BeginSlide() {
    BeginSlideFrame();
    AddSlideVariables();
    percentage_ = 100.0;
    // Written outright for playback that lands here without the transition. Setting percentage_ to
    // 100 also stops OnFrame from counting on.
    movie_->FrameActions().SetVar("/:__pctTransition", 100);
    ShowObjects::ShowMasterObjects(movie_->FrameActions(), source_.show->masterObjects,
                                   std::int32_t(CurrentSlide().id));
    bool preloader = false;
    if (current_ == 0 && preloaderKind_ == 2) {
        AddPreloader();
        preloader = true;
    }
    AddClickAction(depth::kSlideClick, CurrentSlide().webLink.clickAction);
    return preloader;
}

void CreateShow::BeginSlideFrame() {
    const SlideRecord& slide = CurrentSlide();
    if (slide.webLink.frameLabel && !slide.webLink.label.empty())
        movie_->FrameLabel(slide.webLink.label, slide.webLink.htmlAnchor);
    movie_->BeginSlideLabel(current_ + 1);
    // The label lies in the frame still being built: after 10 ended frames that is frame 11.
    if (observer_) observer_->OnSlideLabel(current_, movie_->GetFramesEnded() + 1);
    // Counts only the slides that are in the index, so their numbers run on without gaps.
    if (slide.picture.includeInIndex) movie_->FrameActions().SetVar("__iIndexSlide", indexSlideCounter_++);
}

void CreateShow::EndOfShow() {
    if (!source_.show->movie.loop) return;
    // The target becomes current first, since AddTransition takes the transition and the variables
    // from the current slide.
    SetCurrentSlide(source_.GetLoopTargetIndex());
    if (!loopPicture_.name.empty()) loopPicture_.frameCounter = 0;
    AddTransition(currentPicture_, loopPicture_);
    // The target's transition has just been played here, so the jump goes to the label behind it:
    // target 0 continues at "__slide1".
    movie_->GotoLabelAndPlay("__slide" + std::to_string(current_ + 1));
    // The jump must lie in a frame the player shows.
    movie_->ShowFrame();
}

int CreateShow::GetTransitionFrames() const {
    return FramesOf(unsigned(movie_->GetFrameRate()), CurrentSlide().GetTransition().GetDuration());
}

int CreateShow::GetDisplayFrames() const {
    // Taken as the rest of the slide's total, so that transition and display frames add up to it
    // exactly.
    return int(CurrentSlide().GetFrameCount(unsigned(movie_->GetFrameRate()))) - GetTransitionFrames();
}

int CreateShow::GetNextTransitionFrames() const {
    const int next = current_ + 1 < source_.SlideCount() ? current_ + 1 : 0;
    return FramesOf(unsigned(movie_->GetFrameRate()), source_.Slide(next).GetTransition().GetDuration());
}

// Returns the index of the first slide with that id, or -1 when there is none.
int CreateShow::FindSlideById(DWORD id) const {
    for (int i = 0; i < source_.SlideCount(); ++i)
        if (source_.Slide(i).id == id) return i;
    return -1;
}
