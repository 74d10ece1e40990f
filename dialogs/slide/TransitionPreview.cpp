/*
 * Builds the preview movie from a self-contained source, so it can run on a worker thread without
 * touching the page. Both pictures are brought to small JPEGs, centred on a square stage and
 * joined by the chosen transition. Failures come back as text, and an empty string means the movie
 * was saved.
 */
#include "dialogs/slide/TransitionPreview.h"

#include "document/SlideRecord.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/records/TransitionOutput.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/Exceptions.h"

namespace {

constexpr COLORREF kBackgroundColour = kButtonFaceColour;
constexpr int kBackgroundDepth = 1;

JpegBitmap Background() {
    // A COLORREF keeps red in its low byte while Fill is given red in the third, so red and blue
    // change places: 0x00112233 becomes 0xFF332211, opaque.
    WinBitmap picture(32, 32, 24);
    picture.Fill(0xFF000000 | ((kBackgroundColour & 0xFF) << 16) | (kBackgroundColour & 0xFF00) |
                 ((kBackgroundColour >> 16) & 0xFF));
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    return jpeg;
}

// A JPEG stream starts with the byte 0xFF; the empty check has to come first.
bool IsJpeg(const JpegBitmap& jpeg) { return !jpeg.Bytes().empty() && jpeg.Bytes()[0] == 0xFF; }

JpegBitmap Fitted(const JpegBitmap& stored, int side) {
    WinBitmap picture;
    stored.ToWinBitmap(picture);
    return FitForPreview(picture, side);
}

// The stored picture fitted, or the slide's own picture when nothing usable is stored.
JpegBitmap PreviewPicture(const JpegBitmap& stored, const SlideRecord* slide, int side) {
    // Without a slide to render there is no other source, so the stored bytes are decoded whatever
    // they hold.
    if (IsJpeg(stored) || !slide) return Fitted(stored, side);
    const int box = std::max(1, side - TransitionPreviewSource::kMargin);
    WinBitmap picture;
    RenderRequest request;
    request.width = box;
    request.height = box;
    request.depthFlags = WinBitmap::Fit24;
    RenderSlidePictureUncached(*slide, request, picture);
    return FitForPreview(picture, side);
}

// A picture 3840 wide in a movie 4000 wide gets x = 80, which is 4 pixels at 20 units to the
// pixel.
MovieCharacter Centred(FlashSlideShow& movie, const JpegBitmap& jpeg) {
    MovieCharacter picture = movie.DefinePicture(jpeg);
    picture.x = (movie.GetWidth() - picture.width) / 2;
    picture.y = (movie.GetHeight() - picture.height) / 2;
    return picture;
}

}  // namespace

JpegBitmap FitForPreview(const WinBitmap& picture, int side) {
    // A side of 200 gives a box of 192; the minimum of 1 covers sides of 8 or less.
    const int box = std::max(1, side - TransitionPreviewSource::kMargin);
    WinBitmap fitted;
    WinBitmap copy = picture;
    copy.Fit(fitted, box, box, WinBitmap::Fit24);
    JpegBitmap jpeg(90);
    jpeg.Encode(fitted);
    return jpeg;
}

std::wstring BuildTransitionPreview(const TransitionPreviewSource& source, const std::wstring& path) {
    try {
        const JpegBitmap to = PreviewPicture(source.to, source.toSlide.get(), source.side);
        FlashSlideShow movie(TransitionPreviewSource::kFrameRate, source.side * 20, source.side * 20);
        const RECT whole{0, 0, source.side * 20, source.side * 20};
        movie.SetRects(whole, whole);
        movie.SetBackgroundPicture(Background(), false);
        movie.PlaceSlidePicture(kBackgroundDepth);

        // Pictures go above the background at depth 1 (one placed on an occupied depth is
        // not shown): the transition starts from there when there is no previous picture.
        MovieCharacter from;
        from.depth = kBackgroundDepth;
        if (source.hasFrom) {
            MovieCharacter nothing = from;
            from = Centred(movie, PreviewPicture(source.from, source.fromSlide.get(), source.side));
            // The previous picture is put in place by a cut of no duration and gets a frame of its
            // own before the transition starts from it.
            std::unique_ptr<SlideTransition> cut = CreateTransitionByName(L"None");
            cut->SetDuration(0);
            AddToMovie(*cut, movie, nothing, from);
            movie.ShowFrame();
        }
        MovieCharacter next = Centred(movie, to);
        AddToMovie(*source.transition, movie, from, next);
        next.ResetMatrix(movie);
        movie.ShowFrame();
        // At 30 frames a second these 30 frames hold the final picture for one second.
        for (int i = 0; i < TransitionPreviewSource::kFrameRate; ++i) movie.ShowFrame();
        movie.Save(path);
        return {};
    } catch (const std::exception& e) {
        // Returned as the result, the message reaches PreviewBuilt through the watcher instead of
        // as an exception from the worker.
        return ExceptionMessage(e);
    }
}
