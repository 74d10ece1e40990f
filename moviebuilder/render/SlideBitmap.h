#pragma once
// Slide pictures as every view renders them: decoded once from the media path, cropped,
// limited to 1,280 pixels a side and kept in the bitmap cache; renderings at other sizes
// are scaled from the cached picture when it is large enough, else decoded again. Slides
// showing the same picture with the same crop share one decoded picture.
//
// The cache and the handles belong to one thread (the user interface, or the builder's
// own thread). Other threads render with RenderSlidePictureUncached, which takes the same
// steps on a private picture and gives the same pixels.

#include <functional>
#include <optional>
#include <string>

#include "Libraries/ImageFile/CameraInfo.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "document/SlidePicture.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/BitmapCache.h"
#include "support/Exceptions.h"

class SlideRecord;

inline constexpr int kCachedPictureSide = 1280;

// Registers the readers of every picture kind slides show beyond the built-in ones (JPEG,
// PSD, TIFF, TGA...), once; a program calls it at start-up before it opens pictures.
void RegisterSlidePictureReaders();

// Where the cache says what it reads: called with "Reading <title>" before a picture is
// decoded and with nullptr when that is over (also after a failure). One hook for the
// process (the user-interface thread's status bar, or a build's observer); returns the
// previous one.
using PictureStatusHook = std::function<void(const std::wstring* text)>;
PictureStatusHook SetPictureStatusHook(PictureStatusHook hook);
// "Reading " and the media path's title.
std::wstring ReadingStatusText(const std::wstring& path);

// A handle on one decoded picture, shared by reference count.
class CachedBitmap {
  public:
    CachedBitmap();
    CachedBitmap(const CachedBitmap& other);
    CachedBitmap& operator=(const CachedBitmap& other);
    ~CachedBitmap();

    // Refers to the other's picture.
    void Share(const CachedBitmap& other);
    // A new, empty picture of its own.
    void Reset();
    // Clears the picture (the next request decodes again).
    void Discard();
    // The decoded picture's size, or (1280, 1280) when nothing is decoded.
    SIZE GetSize() const;
    // The cached picture of the media path cropped to the rectangle (empty: whole), decoding
    // when needed; the decoded size of the file goes to width and height, and its camera
    // data to the camera when given. Decoding failures pass on and leave nothing cached.
    const WinBitmap& GetPicture(const SlidePicture& picture, const RECT& crop, int& width, int& height,
                                CameraInfo* camera = nullptr);
    // The picture uncropped (decoded again when the cached one is cropped); the picture's
    // crop becomes the whole picture, its size and camera data are refreshed and its
    // orientation follows the camera.
    const WinBitmap& GetWholePicture(SlidePicture& picture);

  private:
    void Release();
    CachedPicture* ref_ = nullptr;
    RECT decodedCrop_{};
};

// The decode step of the cache on a private picture: the media path decoded, then fitted
// inside 1,280 x 1,280 (crop rectangle) when larger, else cropped. When the picture's size
// is known, a JPEG picture is decoded reduced (1/2, 1/4, 1/8) as far as the fitted picture
// allows; returns the reduction. Failures throw.
int DecodeCachedPicture(WinBitmap& out, const std::wstring& path, const RECT& crop, int& width, int& height,
                        CameraInfo* camera = nullptr, SIZE known = SIZE{0, 0});

// The handle of a slide picture: one per media path and crop for the whole process.
CachedBitmap& SlideBitmap(const SlidePicture& picture);
// Forgets every handle (tests, and the end of the program).
void ClearSlideBitmaps();

// (W, H) fitted to the aspect of (cw, ch): inside the box, or covering it.
SIZE FitSize(int cw, int ch, int boxWidth, int boxHeight, bool cover);

// A slide picture that cannot be shown at the size asked: fitted there it would be less
// than a pixel on a side (a picture far thinner than its place: a damaged header, or a crop
// of a few rows), or, covering its place, larger than the program holds; or its place is
// empty. The text says so in words, of "The picture" (`Of` names another owner: "Slide 2"
// gives "Slide 2's picture ..."), the lower layer's short text last in brackets.
class PictureSizeError : public verbose_exception {
  public:
    // Sizes in pixels as shown (turned); `cropped` when the picture is a crop of its file.
    PictureSizeError(SIZE picture, bool cropped, SIZE box, bool cover, const char* function, const char* file,
                     int line);
    std::wstring Of(const std::wstring& owner) const;

  private:
    SIZE picture_;
    bool cropped_;
    SIZE box_;
    bool cover_;
};

// Throws PictureSizeError when a picture of that size (pixels, as shown) fitted inside the
// box, or covering it, is less than a pixel on a side or past the picture cap, or when the
// box is empty. Sizes that are not positive are the decoder's to refuse: nothing is said.
void CheckPictureFits(SIZE picture, bool cropped, SIZE box, bool cover, const char* function);

// The crop size of the picture, exchanged for quarter and three-quarter turns.
SIZE GetCroppedSize(const SlidePicture& picture);
// True when the crop leaves part of the picture out (an empty crop is the whole picture).
bool IsCropped(const SlidePicture& picture);
// Rotation, then mirror (left to right).
void ApplyOrientation(const SlidePicture& picture, WinBitmap& bitmap);
// Brightness, contrast and saturation when one differs from 50.
void ApplyAdjustments(const SlidePicture& picture, WinBitmap& bitmap);

struct RenderRequest {
    int width = 0;
    int height = 0;
    int depthFlags = WinBitmap::Fit24 | WinBitmap::Fit32;
    bool cover = false;
    bool lowPass = false;
};

// The picture of the slide rendered at the size: scaled from the cache when the cached
// picture is large enough (the stored thumbnail stands in when that fails), else decoded
// again; adjusted and turned last.
void RenderSlidePicture(const SlideRecord& slide, const RenderRequest& request, WinBitmap& out);
// The same pixels without the process-wide cache (any thread); failures pass on.
void RenderSlidePictureUncached(const SlideRecord& slide, const RenderRequest& request, WinBitmap& out);
// The same for a picture record of its own (a moving slide's region of its picture). With
// `thumbnail` given, the picture's thumbnail as MakeThumbnail makes it comes from the same
// decoding when that is the cache's (the render is no larger than the cached picture);
// otherwise it is left as it was.
void RenderPictureUncached(const SlidePicture& picture, const RenderRequest& request, WinBitmap& out,
                           std::optional<JpegBitmap>* thumbnail = nullptr);
// 24 bits (32 for a 32-bit source), fitted inside.
void RenderPicture(const SlideRecord& slide, int width, int height, WinBitmap& out);
// The JPEG thumbnail of the slide (quality 80, within 160 x 160) into the slide, the
// picture into out. A blank slide gives a 96 x 96 picture and keeps its thumbnail.
void MakeThumbnail(SlideRecord& slide, WinBitmap& out, bool whole = false);
// The same thumbnail (the same bytes) on any thread, decoded for itself without the cache;
// its picture into out when given. Failures throw.
JpegBitmap MakeThumbnailUncached(const SlidePicture& picture, WinBitmap* out = nullptr);
