// Slides whose picture moves: a pan, a zoom or a pan-and-zoom path becomes a sprite named
// "__pzspr" + n holding one frame per movie frame of the slide and its transitions; the root
// timeline sends it frame by frame.

#include <algorithm>
#include <cmath>
#include <optional>

#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/driver/CameraMoves.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/SlidePictures.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/records/FrameAndMatteOutput.h"
#include "moviebuilder/render/SlideBitmap.h"

namespace {

// BorderOf tests the document's value against the range kNone to kWhiteBorder, so a new kind must
// go at the end, with that test's upper bound moved along.
enum Border { kNone = 0, kCutMatte = 1, kShadow = 2, kWhiteBorder = 3 };

// Rounds to the nearest whole number for values from zero up: 2.5 gives 3. Below zero it leans
// towards zero (-1.2 gives 0), so measure from an edge that keeps the value positive, as the views
// do from their union's corner.
int Near(double v) {
    return int(std::trunc(v + 0.5));
}

// A value outside the known kinds counts as no border, so the functions below can treat their
// default case as kNone.
int BorderOf(const FrameAndMatte& frame) {
    const int border = frame.borderKind;
    if (border == kCutMatte && !frame.IsMatteSet()) return kNone;  // a cut matte needs a matte with a fill
    return border >= kNone && border <= kWhiteBorder ? border : kNone;
}

// What the border adds back to the window's size (pixels).
int BorderExtra(int border) {
    // Must stay the inverse of BorderWindow. The matte and the white border take their inset from
    // both sides, hence twice; the shadow lies only to the right and below, hence once.
    switch (border) {
        case kCutMatte:
            return 2 * kCutMatteInset;
        case kShadow:
            return kShadowExtent;
        case kWhiteBorder:
            return 2 * kWhiteBorderInset;
        default:
            return 0;
    }
}

// The window inside a w x h picture rectangle at the origin.
RECT BorderWindow(int border, int w, int h) {
    // The result may be empty or inverted when the rectangle is smaller than the border, so
    // callers pass its size to CheckWindow before using it.
    switch (border) {
        case kCutMatte:
            return RECT{kCutMatteInset, kCutMatteInset, w - kCutMatteInset, h - kCutMatteInset};
        case kShadow:
            return RECT{0, 0, w - kShadowExtent, h - kShadowExtent};
        case kWhiteBorder:
            return RECT{kWhiteBorderInset, kWhiteBorderInset, w - kWhiteBorderInset, h - kWhiteBorderInset};
        default:
            return RECT{0, 0, w, h};
    }
}

// SWF coordinates are twips, 20 to a pixel.
RECT Twips(const RECT& r) {
    return RECT{r.left * 20, r.top * 20, r.right * 20, r.bottom * 20};
}

void CheckWindow(int ww, int wh, const char* where) {
    if (ww < 1 || wh < 1)
        throw verbose_exception(L"The picture rectangle leaves no room for the picture", where, __FILE__,
                                __LINE__);
}

// The border's decoration at depth 1 of the sprite; false when the border has none. The
// shadow is a black picture whose alpha is the shadow of a shape x shape; with clearWindow
// it is transparent under the window itself.
bool PlaceDecoration(FlashSlideShow& movie, swf::FSprite& sprite, int border, const RECT& window, SIZE shape,
                     bool clearWindow) {
    switch (border) {
        case kShadow: {
            WinBitmap mask;
            mask.MakeShadowMask(shape.cx, shape.cy, kShadowExtent, 0);
            // Zeroes the mask over the shape itself, which leaves just the part of the shadow that
            // sticks out.
            if (clearWindow) mask.Fill(0, RECT{0, 0, shape.cx, shape.cy});
            WinBitmap shadow(mask.Width(), mask.Height(), 32);
            shadow.Fill(0);
            shadow.SetAlpha(mask);
            JpegBitmapSpoil encoder(90);
            const BitmapDefinition bitmap = movie.DefineEncodedPicture(EncodePicture(encoder, shadow));
            // False also covers a shadow that could not be defined; the sprite then simply goes
            // without it.
            if (bitmap.id == -1) return false;
            const MovieCharacter c = movie.DefinePictureCharacter(bitmap.width, bitmap.height, bitmap.id);
            sprite.PlaceObject(std::uint16_t(c.id), 1, window.left * 20, window.top * 20);
            return true;
        }
        case kCutMatte:
        case kWhiteBorder: {
            // The shape is built from the window's own coordinates, so it is placed without an
            // offset, unlike the shadow above.
            auto shape = border == kCutMatte ? MakeCutMatteShape(window) : MakeWhiteBorderShape(window);
            const int id = movie.AddDefTag(std::move(shape))->id;
            sprite.PlaceObject(std::uint16_t(id), 1);
            return true;
        }
        default:
            return false;
    }
}

// Ends the sprite's open frame and counts whether tags wait for one.
class SpriteFrames {
  public:
    explicit SpriteFrames(swf::FSprite& sprite) : sprite_(sprite) {}
    // To be called after placing or moving something in the sprite; without it Close may leave
    // those tags behind the last frame.
    void Touch() { open_ = true; }
    void End() {
        sprite_.ShowFrame();
        open_ = false;
    }
    // What is on display stays from frame to frame, so empty frames repeat the picture. The first
    // of them also takes up any tags still open; a count of 0 leaves them open.
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) End();
    }
    // A sprite whose last tags lie after its last frame would never show them.
    void Close() {
        // The second test gives a sprite at least one frame even when nothing was marked as open.
        if (open_ || sprite_.CountFrames() == 0) End();
    }

  private:
    // Only a reference: the sprite is handed to the movie after the last call made through this
    // object.
    swf::FSprite& sprite_;
    bool open_ = false;
};

// The sprite only moves when the root timeline sends it to a frame. A sprite's own frame
// actions act on the sprite; a SetTarget of "./" is not found by players (Ruffle), which
// then stop nothing and let the sprite run on its own.
void StopAtFirstFrame(swf::FSprite& sprite) {
    sprite.FrameActions().ActionStop();
}

// Rounds down: 1040 ms at 12 fps is 12.48, so 12 frames. The product is taken in 64 bits because
// rate times milliseconds can exceed 32. The time is unsigned, so a negative one would turn into a
// huge count.
int FramesOf(unsigned rate, unsigned milliseconds) {
    return int(std::uint64_t(rate) * milliseconds / 1000);
}

}  // namespace

// Builds the sprite first, because the transition into the slide already shows it, then writes the
// transition and the display frames, moving the sprite on by one frame for each root frame. The
// sprite's length therefore has to cover the slide and the transitions on both sides.
void CreateShow::AddMovingSlide(const RECT& pictureRect) {
    const SlideRecord& slide = CurrentSlide();
    const unsigned rate = unsigned(movie_->GetFrameRate());
    const unsigned tIn = unsigned(slide.GetTransition().GetDuration());
    // The transition out belongs to the slide that follows: the next one, or the loop's target
    // after the last slide. The last slide of a show that does not loop has none, so 0 remains.
    unsigned tOut = 0;
    if (current_ + 1 < source_.SlideCount())
        tOut = unsigned(source_.Slide(current_ + 1).GetTransition().GetDuration());
    else if (source_.show->movie.loop)
        tOut = unsigned(source_.Slide(source_.GetLoopTargetIndex()).GetTransition().GetDuration());

    MovieCharacter picture;
    // Held in an optional so that it can be ended early: once the sprite is made, or before
    // falling back to AddStaticSlide.
    std::optional<ReadingStatus> reading(std::in_place, observer_, slide.picture);
    if (slide.movement.kind == kMovementPan) {
        PanSettings pan;
        static_cast<PanProps&>(pan) = slide.movement.pan;
        // With 1000 ms in, 2000 ms out and a pan of 5000 ms, the pan either runs for all 8000 ms
        // or keeps its 5000 ms between holds of 1000 and 2000. The sum is formed in 64 bits and
        // capped to fit an int.
        if (pan.throughTransitions)
            pan.panTime =
                int(std::min<std::int64_t>(std::int64_t(unsigned(pan.panTime)) + tIn + tOut, INT32_MAX));
        else {
            pan.leadInHold = tIn;
            pan.trailingHold = tOut;
        }
        picture = MakePanSprite(pan, pictureRect);
    } else {
        PanZoomProps path;
        if (slide.movement.kind == kMovementZoom) {
            // A zoom is turned into a path over the cropped picture, so that both kinds share
            // MakePanZoomSprite.
            const SIZE cropped = GetCroppedSize(slide.picture);
            path = slide.movement.zoom.ToPanZoom(cropped.cx, cropped.cy);
        } else {
            path = slide.movement.panZoom;
        }
        if (path.keyFrames.empty()) {
            // A path without views has nothing to move over: the picture is shown still.
            reading.reset();
            AddStaticSlide(pictureRect);
            return;
        }
        if (path.throughTransitions) {
            path.ScaleToDuration(
                int(std::min<std::int64_t>(std::int64_t(path.GetDuration()) + tIn + tOut, INT32_MAX)));
        } else {
            // Without movement during the transitions, the first view waits longer by the
            // transition in and the last by the transition out. In a path of one view both go into
            // the same pause.
            path.keyFrames.front().pause =
                int(std::min<std::int64_t>(std::int64_t(path.keyFrames.front().pause) + tIn, INT32_MAX));
            path.keyFrames.back().pause =
                int(std::min<std::int64_t>(std::int64_t(path.keyFrames.back().pause) + tOut, INT32_MAX));
        }
        picture = MakePanZoomSprite(path, pictureRect);
    }
    reading.reset();
    const RECT r{pictureRect.left * 20, pictureRect.top * 20, pictureRect.right * 20,
                 pictureRect.bottom * 20};
    // Centres the sprite, which can be smaller than the rectangle when the window takes the
    // picture's shape. A 480 pixel sprite (9600 twips) in a 640 pixel place (12800) starts 1600
    // twips, or 80 pixels, in.
    picture.x = r.left + (r.right - r.left - picture.width) / 2;
    picture.y = r.top + (r.bottom - r.top - picture.height) / 2;
    // The counter runs on through the whole movie, so no two of these sprites share a name.
    picture.name = "__pzspr" + std::to_string(spriteCounter_++);
    currentHasAlpha_ = false;

    // currentPicture_ still holds the previous slide's picture here; it must not be replaced
    // before the transition is written.
    AddTransition(currentPicture_, picture);
    const bool preloader = BeginSlide();
    // One less than the slide's time in frames: 5000 ms at 12 fps is 60, so the loop writes 59. A
    // very short slide gives 0 or -1 and skips the loop.
    const int n = int(std::uint64_t(unsigned(slide.GetDuration())) * rate / 1000) - 1;
    for (int i = 0; i < n; ++i) {
        // The sprite is stopped, so it has to be advanced before every root frame is ended; a
        // missed step would leave it standing for that frame.
        picture.NextSpriteFrame(*movie_);
        movie_->ShowFrame();
        // The preloader covers the first of these frames. That frame has already been ended, so
        // the removal and the controls show from the next one.
        if (i == 0 && preloader) {
            movie_->RemoveObject(depth::kPreloader);
            AddControls();
        }
    }
    // A slide too short for a frame of its own still takes the preloader away.
    if (n <= 0 && preloader) {
        movie_->RemoveObject(depth::kPreloader);
        AddControls();
    }
    // Copied only after the loop, since the sprite was advanced through this object. The next
    // AddTransition starts from it.
    currentPicture_ = picture;
}

// Renders the picture to cover the window and slides it along one axis. Depth 1 holds the border,
// 2 the clip over depths 3 and 4, 3 the second copy for a one-way pan and 4 the picture. The
// caller sets position and name.
MovieCharacter CreateShow::MakePanSprite(const PanSettings& pan, const RECT& pictureRect) {
    const ShowProperties& show = *source_.show;
    const SlidePicture& source = CurrentSlide().picture;
    const int border = BorderOf(show.frameAndMatte);
    const RECT window =
        BorderWindow(border, pictureRect.right - pictureRect.left, pictureRect.bottom - pictureRect.top);
    const int ww = window.right - window.left, wh = window.bottom - window.top;
    CheckWindow(ww, wh, "CreateShow::MakePanSprite");

    // Rendered and encoded before anything goes into the movie.
    RenderRequest request;
    request.width = ww;
    request.height = wh;
    request.depthFlags = WinBitmap::Fit24;
    // The picture has to fill the window; what reaches beyond it along one axis is the distance
    // the pan travels.
    request.cover = true;
    EncodedPicture encoded;
    {
        // Within the memory budget the workers making the next slides share.
        const PixelMemoryBudget::Member member(pictures_->Budget());
        // The pixels live only in this block. The encoded picture alone goes on, so the large
        // bitmap is released before the sprite is written.
        WinBitmap rendered;
        RenderPictureUncached(source, request, rendered);
        JpegBitmapSpoil encoder(PictureQuality(show.movie.pictureCompression));
        encoded = EncodePicture(encoder, rendered);
    }

    auto sprite = std::make_unique<swf::FSprite>();
    SpriteFrames frames(*sprite);
    PlaceDecoration(*movie_, *sprite, border, window, SIZE{ww - 1, wh - 1}, false);
    const BitmapDefinition bitmap = movie_->DefineEncodedPicture(std::move(encoded));
    const MovieCharacter image = movie_->DefinePictureCharacter(bitmap.width, bitmap.height, bitmap.id);
    const int pw = image.width, ph = image.height;
    const int x = window.left * 20, y = window.top * 20;
    sprite->PlaceObject(std::uint16_t(image.id), 4, x, y);
    // Sideways when the picture is wider in proportion than the movie, otherwise up and down. A
    // 16000 x 9600 picture in a 640 x 480 movie gives 7,680,000 > 6,144,000, so it pans sideways.
    // Cross products avoid a division and need 64 bits.
    const bool horizontal = std::int64_t(pw) * movie_->GetHeight() > std::int64_t(movie_->GetWidth()) * ph;
    // A one-way pan gets a second copy edge to edge behind the first, so that no gap opens when
    // the first moves out. A bouncing pan turns back and needs none.
    if (!pan.bounce)
        sprite->PlaceObject(std::uint16_t(image.id), 3, horizontal ? x + pw : x, horizontal ? y : y + ph);
    const RECT t = Twips(window);
    sprite->PlaceClipObject(*movie_->DefineBlackRect(t.left, t.top, t.right, t.bottom), 2, 4);
    frames.Touch();

    const int extent = horizontal ? pw : ph;
    const int visible = horizontal ? t.right - t.left : t.bottom - t.top;
    const unsigned rate = unsigned(movie_->GetFrameRate());
    const int n = int(std::trunc(unsigned(pan.panTime) / 1000.0 * rate));
    // At least one pass, so the loop below always reaches the last pass, which has its own frame
    // count and step in the plan.
    const int passes = std::clamp(pan.numberOfPans, 1, 100);
    const PanPlan plan = PlanPan(n, passes, pan.bounce, extent, visible);

    StopAtFirstFrame(*sprite);
    frames.Hold(FramesOf(rate, pan.leadInHold));
    // Odd passes of a bouncing pan run backwards, so starting the count at 1 begins from the other
    // side with the same number of passes. A one-way pan ignores the parity.
    const int first = pan.startSide == 1 ? 1 : 0;
    for (int i = first; i < first + passes; ++i) {
        const bool last = i == first + passes - 1;
        const int count = last ? plan.lastFrames : plan.frames;
        const double step = last ? plan.lastStep : plan.step;
        for (int j = 0; j < count; ++j) {
            // A backward pass of 4 frames takes the positions 3, 2, 1, 0.
            const int k = pan.bounce && i % 2 == 1 ? count - 1 - j : j;
            // Computed afresh from the step and the frame's number, so rounding errors do not add
            // up over a long pan.
            const int offset = Near(step * k);
            const int px = horizontal ? x - offset : x, py = horizontal ? y : y - offset;
            sprite->MoveObject(4, px, py);
            if (!pan.bounce) sprite->MoveObject(3, horizontal ? px + pw : px, horizontal ? py : py + ph);
            frames.Touch();
            // The last position stays open: the first frame of the trailing hold shows it, or
            // Close ends it when there is no hold.
            if (!(last && j == count - 1)) frames.End();
        }
    }
    frames.Hold(FramesOf(rate, pan.trailingHold));
    frames.Close();

    // Window plus border gives back the size of the picture rectangle. The sprite is added last
    // because the characters it places must be defined before it.
    MovieCharacter result;
    result.width = (ww + BorderExtra(border)) * 20;
    result.height = (wh + BorderExtra(border)) * 20;
    result.id = movie_->AddDefTag(std::move(sprite))->id;
    return result;
}

// Collects the camera's views, renders only the region they cover together, converts each view to
// pixels of that bitmap and writes one matrix per frame. Depth 1 holds the border, 2 the clip and
// 3 the picture.
MovieCharacter CreateShow::MakePanZoomSprite(const PanZoomProps& path, const RECT& pictureRect) {
    const ShowProperties& show = *source_.show;
    const SlidePicture& source = CurrentSlide().picture;
    const int border = BorderOf(show.frameAndMatte);
    const RECT reduced =
        BorderWindow(border, pictureRect.right - pictureRect.left, pictureRect.bottom - pictureRect.top);
    const int W = reduced.right - reduced.left, H = reduced.bottom - reduced.top;
    CheckWindow(W, H, "CreateShow::MakePanZoomSprite");
    const SIZE cropped = GetCroppedSize(source);
    const int cw = std::max<int>(1, cropped.cx), ch = std::max<int>(1, cropped.cy);
    int ww = W, wh = H;
    if (path.windowShape == 1) {
        // A window of the picture's shape: a picture far thinner than its place leaves none.
        CheckPictureFits(cropped, IsCropped(source), SIZE{W, H}, false, "CreateShow::MakePanZoomSprite");
        // Shrinks one side to the picture's proportions: in a 600 x 400 place a 1000 x 1000
        // picture gets a 400 x 400 window. The division rounds down, so the size is checked again
        // below.
        if (std::int64_t(W) * ch >= std::int64_t(cw) * H)
            ww = int(std::int64_t(cw) * H / ch);
        else
            wh = int(std::int64_t(ch) * W / cw);
    }
    CheckWindow(ww, wh, "CreateShow::MakePanZoomSprite");

    KeyFrameList keys;
    path.GetKeyFrames(keys, cw, ch, ww, wh);
    if (keys.empty())
        throw verbose_exception(L"The camera path holds no views",
                                VEX_WHERE("CreateShow::MakePanZoomSprite"));
    RECT u = keys.front().rect;
    SIZE narrowest{keys.front().rect.right - keys.front().rect.left,
                   keys.front().rect.bottom - keys.front().rect.top};
    for (const PanZoomKeyFrame& k : keys) {
        u.left = std::min(u.left, k.rect.left);
        u.top = std::min(u.top, k.rect.top);
        u.right = std::max(u.right, k.rect.right);
        u.bottom = std::max(u.bottom, k.rect.bottom);
        if (k.rect.right - k.rect.left < narrowest.cx)
            narrowest = SIZE{k.rect.right - k.rect.left, k.rect.bottom - k.rect.top};
    }
    const int uw = std::max<int>(1, u.right - u.left), uh = std::max<int>(1, u.bottom - u.top);
    const int kw = std::max<int>(1, narrowest.cx), kh = std::max<int>(1, narrowest.cy);

    // The resolution the most zoomed view needs, never above the source's.
    double s = std::int64_t(ww) * kh >= std::int64_t(kw) * wh ? double(wh) / kh : double(ww) / kw;
    s = std::min(s, 1.0);
    // For a 400 x 300 window and a narrowest view of 800 x 600, s is 0.5, and a union of 1600 x
    // 1200 becomes 800 x 600 pixels.
    int rw = std::max(1, Near(uw * s)), rh = std::max(1, Near(uh * s));
    constexpr int kMaxSide = 8191;
    if (rw > kMaxSide || rh > kMaxSide) {
        // The longer side is cut to the limit and the other follows in proportion: 10000 x 5000
        // becomes 8191 x 4095.
        if (rw >= rh) {
            rh = std::max(1, int(std::int64_t(rh) * kMaxSide / rw));
            rw = kMaxSide;
        } else {
            rw = std::max(1, int(std::int64_t(rw) * kMaxSide / rh));
            rh = kMaxSide;
        }
        // The views are converted with s further down, so it has to match the reduced bitmap.
        s = double(rw) / uw;
    }

    // The union's region of the unturned picture, rendered turned.
    RECT region = u;
    // The views lie on the turned picture, the crop on the unturned one. The remaining quarter
    // turns complete the circle: a rotation of 1 is undone by 3 more.
    RotateRectQuarterTurns(region, cw, ch, 4 - source.rotation);
    const RECT& crop = source.crop;
    const bool hasCrop = crop.right > crop.left && crop.bottom > crop.top;
    // The views are measured from the crop's corner, so its offset is added: with a crop starting
    // at 100, a region starting at 50 begins at 150. An empty crop rectangle means the picture is
    // uncropped.
    if (hasCrop) {
        region.left += crop.left;
        region.right += crop.left;
        region.top += crop.top;
        region.bottom += crop.top;
    }
    SlidePicture part = source;
    part.crop = region;
    RenderRequest request;
    request.width = rw;
    request.height = rh;
    request.depthFlags = WinBitmap::Fit8IfGrey | WinBitmap::Fit24;
    request.lowPass = path.lowPass;
    int bw = 0, bh = 0;
    EncodedPicture encoded;
    {
        // Within the memory budget the workers making the next slides share.
        const PixelMemoryBudget::Member member(pictures_->Budget());
        WinBitmap rendered;
        RenderPictureUncached(part, request, rendered);
        // The clamping below relies on the size actually rendered, not on the one requested.
        bw = rendered.Width(), bh = rendered.Height();
        JpegBitmapSpoil encoder(PictureQuality(show.movie.pictureCompression));
        encoded = EncodePicture(encoder, rendered);
    }

    // The views in the bitmap's pixels; a view never shrinks to nothing.
    int maxW = 1, maxH = 1;
    for (PanZoomKeyFrame& k : keys) {
        RECT r{Near((k.rect.left - u.left) * s), Near((k.rect.top - u.top) * s),
               Near((k.rect.right - u.left) * s), Near((k.rect.bottom - u.top) * s)};
        // Left and top stop one pixel before the far edge, and right and bottom lie at least one
        // pixel beyond them. The scales below divide by the view's width, so it must not be zero.
        r.left = std::clamp<LONG>(r.left, 0, bw - 1);
        r.top = std::clamp<LONG>(r.top, 0, bh - 1);
        r.right = std::clamp<LONG>(r.right, r.left + 1, bw);
        r.bottom = std::clamp<LONG>(r.bottom, r.top + 1, bh);
        k.rect = r;
        maxW = std::max<int>(maxW, r.right - r.left);
        maxH = std::max<int>(maxH, r.bottom - r.top);
    }

    const BitmapDefinition bitmap = movie_->DefineEncodedPicture(std::move(encoded));
    const MovieCharacter image = movie_->DefinePictureCharacter(bitmap.width, bitmap.height, bitmap.id);
    auto sprite = std::make_unique<swf::FSprite>();
    SpriteFrames frames(*sprite);
    // The same offsets as in BorderWindow, but around the final window, which may be smaller than
    // the reduced rectangle.
    const int shift = border == kCutMatte ? kCutMatteInset : border == kWhiteBorder ? kWhiteBorderInset : 0;
    const RECT window{shift, shift, shift + ww, shift + wh};
    const RECT t = Twips(window);
    sprite->PlaceClipObject(*movie_->DefineBlackRect(t.left, t.top, t.right, t.bottom), 2, 3);
    PlaceDecoration(*movie_, *sprite, border, window, SIZE{ww, wh}, true);

    // The scale at which the greatest view width and height both still fill the window: 400 x 300
    // over 800 x 500 gives 0.5 and 0.6, so 0.6.
    const double minScale = std::max(double(ww) / maxW, double(wh) / maxH);
    const POINT g{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
    std::vector<POINT> centres;
    std::vector<double> scales;
    for (const PanZoomKeyFrame& k : keys) {
        // Halved in whole pixels before the change to twips: a view from 0 to 101 has its centre
        // at 50, or 1000 twips.
        centres.push_back(
            POINT{(k.rect.left + k.rect.right) / 2 * 20, (k.rect.top + k.rect.bottom) / 2 * 20});
        scales.push_back(double(ww) / (k.rect.right - k.rect.left));
    }

    const unsigned rate = unsigned(movie_->GetFrameRate());
    StopAtFirstFrame(*sprite);
    sprite->PlaceObject(
        std::uint16_t(image.id), 3,
        InterpolateCameraMatrix(centres[0], 0, scales[0], scales[0], centres[0], g, minScale));
    frames.Touch();
    frames.Hold(FramesOf(rate, unsigned(keys[0].pause)));
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The time of a move is stored with the view it leaves, so the last view's moveTime is not
        // used.
        const int count = FramesOf(rate, unsigned(keys[i - 1].moveTime));
        // The first view was placed before the loop, so its leg starts at step 1. Later legs start
        // at step 0, exactly on the view the previous leg was heading for.
        for (int j = i == 1 ? 1 : 0; j < count; ++j) {
            sprite->MoveObject(3, InterpolateCameraMatrix(centres[i - 1], double(j) / count, scales[i - 1],
                                                          scales[i], centres[i], g, minScale));
            frames.End();
            // The stop at a view in between belongs here, right after the frame that reaches it
            // and before the next move goes on.
            if (i >= 2 && j == 0) frames.Hold(FramesOf(rate, unsigned(keys[i - 1].pause)));
        }
    }
    frames.Hold(FramesOf(rate, unsigned(keys.back().pause)));
    frames.Close();

    // Built from the final window, so the result can be smaller than the picture rectangle;
    // AddMovingSlide centres it.
    MovieCharacter result;
    result.width = (ww + BorderExtra(border)) * 20;
    result.height = (wh + BorderExtra(border)) * 20;
    result.id = movie_->AddDefTag(std::move(sprite))->id;
    return result;
}
