/*
 * Decodes slide pictures, keeps them in shared handles, and renders slides and thumbnails from
 * them. A render is planned first, which rejects impossible sizes before any file is read; it then
 * takes its pixels from a decode bounded by kCachedPictureSide when that is large enough, else
 * straight from the file. Low-pass, adjustments and orientation follow on the caller's own copy,
 * so one decoded picture serves slides that differ only in those. The cached functions share
 * handles under one recursive lock. The uncached ones make the same choices with local bitmaps and
 * touch neither the handles nor the cache.
 */
#include "moviebuilder/render/SlideBitmap.h"

#include <exception>
#include <map>
#include <mutex>
#include <memory>
#include <tuple>

#include "Libraries/ImageFile/ExtraImageFileTypes.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "document/SlideRecord.h"
#include "showcore/MediaStreams.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "imaging/jpeg/ReducedImageLoad.h"
#include "platform/PictureLimits.h"
#include "support/PathName.h"
#include "support/TextUtils.h"

namespace {

bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void RegisterSlidePictureReaders() {
    static std::once_flag once;
    // Should a registration throw, call_once does not count it as done and the next call tries
    // again.
    std::call_once(once, [] {
        RegisterJpegImageFile();
        RegisterExtraImageFileTypes();
    });
}

// ---- what the cache says ----------------------------------------------------------------------

namespace {

PictureStatusHook& StatusHook() {
    static PictureStatusHook hook;
    return hook;
}

// Shows the text while it lives.
class StatusScope {
  public:
    explicit StatusScope(const std::wstring& text) {
        if (StatusHook()) StatusHook()(&text);
    }
    ~StatusScope() {
        // A null pointer tells the hook that the text is over; the destructor sends it also when
        // decoding throws.
        if (StatusHook()) StatusHook()(nullptr);
    }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;
};

}  // namespace

PictureStatusHook SetPictureStatusHook(PictureStatusHook hook) {
    // The old hook is handed back so that a caller can put it in place again later.
    std::swap(StatusHook(), hook);
    return hook;
}

std::wstring ReadingStatusText(const std::wstring& path) {
    return L"Reading " + PathName(path).GetTitle();
}

// ---- the handle ------------------------------------------------------------------------------

CachedBitmap::CachedBitmap() : ref_(new CachedPicture) {}

CachedBitmap::CachedBitmap(const CachedBitmap& other) : ref_(other.ref_), decodedCrop_(other.decodedCrop_) {
    // The count is a plain int, so handles that share a picture must not be copied or destroyed on
    // two threads at once.
    if (ref_) ++ref_->references;
}

CachedBitmap& CachedBitmap::operator=(const CachedBitmap& other) {
    Share(other);
    return *this;
}

CachedBitmap::~CachedBitmap() {
    Release();
}

void CachedBitmap::Release() {
    if (!ref_) return;
    if (--ref_->references == 0) {
        // The cache holds a bare pointer to the picture, so the entry has to go before the picture
        // is deleted.
        BitmapCacheRemove(*ref_);
        delete ref_;
    }
    ref_ = nullptr;
}

void CachedBitmap::Share(const CachedBitmap& other) {
    // Covers self-assignment as well: releasing first could otherwise delete the very picture that
    // is to be shared.
    if (ref_ == other.ref_) return;
    Release();
    ref_ = other.ref_;
    decodedCrop_ = other.decodedCrop_;
    if (ref_) ++ref_->references;
}

void CachedBitmap::Reset() {
    Release();
    // This handle gets a new empty picture of its own, while others that shared the old one keep
    // it. Discard differs in clearing the shared picture for them all.
    ref_ = new CachedPicture;
    decodedCrop_ = RECT{};
}

void CachedBitmap::Discard() {
    if (!ref_) return;
    // Has to come before Clear, because BitmapCacheRemove does nothing for an empty picture and
    // the entry would stay listed.
    BitmapCacheRemove(*ref_);
    ref_->Clear();
}

SIZE CachedBitmap::GetSize() const {
    // A picture not decoded yet reports the largest size a decode is held to. CacheIsLargeEnough
    // thus judges what the handle could give, and the decoding is left to GetPicture.
    if (!ref_ || ref_->IsEmpty()) return SIZE{kCachedPictureSide, kCachedPictureSide};
    return SIZE{ref_->Width(), ref_->Height()};
}

namespace {

// Decodes the picture no larger than the crop (whole-picture pixels; empty: the whole) will
// be shown fitted into (or covering) the box, when the picture's size is known; returns the
// reduction applied. Pictures of unknown size decode whole.
int LoadForBox(WinBitmap& out, const std::wstring& path, SIZE known, const RECT& crop, int boxWidth,
               int boxHeight, bool cover, CameraInfo* camera) {
    TrevoltImageFileStream stream(path);
    const std::wstring extension = PathName(path).GetExtensionLower();
    // Without a known size there is nothing to work out a reduction from.
    if (known.cx <= 0 || known.cy <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        LoadImageFile(out, stream, extension, camera);
        return 1;
    }
    const int cw = IsEmptyRect(crop) ? known.cx : crop.right - crop.left;
    const int ch = IsEmptyRect(crop) ? known.cy : crop.bottom - crop.top;
    const SIZE fitted = FitSize(cw, ch, boxWidth, boxHeight, cover);
    // The fitted crop in the whole picture's terms, rounded up.
    const auto whole = [](int fittedSide, int pictureSide, int cropSide) {
        // For a 4000 x 3000 picture with a 2000 x 1500 crop and a box of 1280 x 1280, the fitted
        // crop is 1280 x 960, so the whole picture is asked for at 2560 x 1920 or more. The
        // product needs 64 bits, and the cap keeps the result within int.
        return int(std::min<std::int64_t>((std::int64_t(fittedSide) * pictureSide + cropSide - 1) / cropSide,
                                          1 << 30));
    };
    return LoadImageFileAtLeast(out, stream, extension, whole(fitted.cx, known.cx, cw),
                                whole(fitted.cy, known.cy, ch), camera);
}

// A whole-picture rectangle in the pixels of the picture decoded at 1 / reduction.
RECT ReduceRect(const RECT& r, int reduction) {
    if (reduction <= 1 || IsEmptyRect(r)) return r;
    // Left and top round down, right and bottom round up, so no wanted pixel is lost at the edges:
    // at reduction 4, the edges 10 and 101 become 2 and 26.
    return RECT{r.left / reduction, r.top / reduction, (r.right + reduction - 1) / reduction,
                (r.bottom + reduction - 1) / reduction};
}

// The whole picture's size from a reduced decode: the known size when it agrees.
int WholeSide(int decoded, int known, int reduction) {
    if (reduction <= 1) return decoded;
    // A reduced side cannot tell the exact original. With 1001 decoded at reduction 4, a known
    // 4001 agrees, as (4001 + 3) / 4 = 1001, and is returned; a known 4010 gives 1003, does not
    // agree, and the answer is 4004.
    return known > 0 && (known + reduction - 1) / reduction == decoded ? known : decoded * reduction;
}

}  // namespace

int DecodeCachedPicture(WinBitmap& out, const std::wstring& path, const RECT& crop, int& width, int& height,
                        CameraInfo* camera, SIZE known) {
    try {
        const int reduction =
            LoadForBox(out, path, known, crop, kCachedPictureSide, kCachedPictureSide, false, camera);
        // The size is taken before the fitting and cropping below, so the caller learns the whole
        // picture's size and not that of the pixels kept.
        width = WholeSide(out.Width(), known.cx, reduction);
        height = WholeSide(out.Height(), known.cy, reduction);
        const RECT decoded{0, 0, out.Width(), out.Height()};
        const RECT area = IsEmptyRect(crop) ? decoded : out.ClipToImage(ReduceRect(crop, reduction));
        if (IsEmptyRect(area))
            throw verbose_exception(L"The crop rectangle lies outside the picture",
                                    VEX_WHERE("DecodeCachedPicture"));
        // The whole picture's size decides here, not the crop's: a 4000 x 3000 picture goes
        // through the fitting even when its crop is small, while a 1000 x 800 one is only cut.
        if (width > kCachedPictureSide || height > kCachedPictureSide)
            out.FitInPlace(kCachedPictureSide, kCachedPictureSide, 0xFF, area);
        else if (!SameRect(area, decoded))
            out.CropInPlace(area);
        return reduction;
    } catch (...) {
        // Callers take a picture with pixels for a decoded one, so a half-finished decode must not
        // be left behind.
        out.Clear();
        throw;
    }
}

const WinBitmap& CachedBitmap::GetPicture(const SlidePicture& picture, const RECT& crop, int& width,
                                          int& height, CameraInfo* camera) {
    if (!ref_) ref_ = new CachedPicture;
    // Pixels decoded for another crop are of no use. They leave the cache first, while their bytes
    // can still be counted, and the empty picture then takes the decoding path below.
    if (!ref_->IsEmpty() && !SameRect(crop, decodedCrop_)) {
        BitmapCacheRemove(*ref_);
        ref_->Clear();
    }
    if (ref_->IsEmpty()) {
        const StatusScope status(ReadingStatusText(picture.path));
        DecodeCachedPicture(*ref_, picture.path, crop, width, height, camera,
                            SIZE{picture.width, picture.height});
        // Crop and cache entry are set only after the decode succeeded. If it throws, the picture
        // is empty and unlisted, and the next request tries again.
        decodedCrop_ = crop;
        BitmapCacheAdd(*ref_);
    } else {
        // Nothing was decoded, so the size comes from the caller's record, and the camera data is
        // not filled in.
        width = picture.width;
        height = picture.height;
    }
    // Comes after the adding, so that a new entry starts with the points of its first use. The
    // reference returned below loses its pixels when a later cache call evicts the picture.
    BitmapCacheTouch(*ref_);
    return *ref_;
}

const WinBitmap& CachedBitmap::GetWholePicture(SlidePicture& picture) {
    const RECT whole{};
    if (ref_ && !ref_->IsEmpty() && !SameRect(decodedCrop_, whole)) {
        BitmapCacheRemove(*ref_);
        ref_->Clear();
    }
    // Worked out after a cropped picture was cleared above, so it tells whether GetPicture is
    // about to decode. Only then is there camera data to store; otherwise the record keeps what it
    // has.
    const bool decode = !ref_ || ref_->IsEmpty();
    int width = picture.width;
    int height = picture.height;
    CameraInfo camera;
    const WinBitmap& result = GetPicture(picture, whole, width, height, decode ? &camera : nullptr);
    if (decode) {
        picture.width = width;
        picture.height = height;
        picture.camera = camera;
    }
    // The crop is part of the key SlideBitmap looks handles up by, so when it changes here, a
    // later lookup for this picture finds another handle than the one in use.
    picture.crop = RECT{0, 0, picture.width, picture.height};
    picture.SetOrientationFromCamera();
    return result;
}

// ---- handles per picture ----------------------------------------------------------------------

namespace {

using SlideBitmapKey = std::tuple<std::wstring, LONG, LONG, LONG, LONG>;

std::map<SlideBitmapKey, std::unique_ptr<CachedBitmap>>& SlideBitmaps() {
    static std::map<SlideBitmapKey, std::unique_ptr<CachedBitmap>> handles;
    return handles;
}

// Renders through the handles run one at a time: previews and list icons are made on worker
// threads while the window renders too, and a handle's picture is decoded in place.
std::recursive_mutex& CachedRenderLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

CachedBitmap& SlideBitmap(const SlidePicture& picture) {
    // The lock is recursive because RenderSlidePicture and MakeThumbnail already hold it when they
    // call this. The handle returned lives until ClearSlideBitmaps, so a caller should keep the
    // lock while using it.
    std::lock_guard guard(CachedRenderLock());
    const RECT& c = picture.crop;
    auto& slot = SlideBitmaps()[SlideBitmapKey{picture.path, c.left, c.top, c.right, c.bottom}];
    if (!slot) slot = std::make_unique<CachedBitmap>();
    return *slot;
}

void ClearSlideBitmaps() {
    std::lock_guard guard(CachedRenderLock());
    // Ends the life of the handles, so references from SlideBitmap must not be kept across this
    // call.
    SlideBitmaps().clear();
}

// ---- picture operations -----------------------------------------------------------------------

SIZE FitSize(int cw, int ch, int boxWidth, int boxHeight, bool cover) {
    if (cw <= 0 || ch <= 0) return SIZE{boxWidth, boxHeight};
    // Compares the two shapes by cross-multiplying in 64 bits, without fractions.
    const bool wider = std::int64_t(cw) * boxHeight > std::int64_t(boxWidth) * ch;
    // Fitting 4000 x 3000 into 160 x 160 gives 160 x 120, and covering it gives 213 x 160.
    // Division rounds down, so a very thin picture can end at zero: 10000 x 10 fits as 160 x 0.
    if (wider != cover) return SIZE{boxWidth, int(std::int64_t(boxWidth) * ch / cw)};
    return SIZE{int(std::int64_t(boxHeight) * cw / ch), boxHeight};
}

namespace {

struct Fitted {
    long long cx, cy;
};

// FitSize without the bound of 32 bits: a picture far thinner than its place covers it
// with a size past them.
Fitted FitWide(SIZE picture, SIZE box, bool cover) {
    const long long cw = picture.cx, ch = picture.cy, bw = box.cx, bh = box.cy;
    // Both picture sides have to be at least 1, since the lines below divide by them; callers see
    // to that.
    const bool wider = cw * bh > bw * ch;
    if (wider != cover) return {bw, bw * ch / cw};
    return {bh * cw / ch, bh};
}

std::wstring Pixels(long long width, long long height) {
    return FormatThousands(width) + L" x " + FormatThousands(height) + L" pixels";
}

std::wstring SizeWords(const std::wstring& owner, SIZE picture, bool cropped, SIZE box, bool cover) {
    std::wstring said = owner.empty() ? std::wstring(L"The picture") : owner + L"'s picture";
    // This test has to stay ahead of FitWide: PlanRender reports a box without room even when the
    // picture's size is unknown and passed as 0 x 0, which FitWide would divide by.
    if (box.cx < 1 || box.cy < 1)
        return said + L" has no room: the place it is shown in is " + Pixels(box.cx, box.cy) +
               L" (Impossible picture size)";
    said += cropped ? L", cropped to " + Pixels(picture.cx, picture.cy) + L", is"
                    : L" is " + Pixels(picture.cx, picture.cy) + L",";
    const Fitted fitted = FitWide(picture, box, cover);
    // A 10000 x 10 picture in a 160 x 160 box comes to 160 x 0 and is called less than a pixel
    // high.
    if (fitted.cx < 1 || fitted.cy < 1)
        return said + L" too thin to be shown at " + Pixels(box.cx, box.cy) +
               L": it would be less than a pixel " + (fitted.cx < 1 ? L"wide" : L"high") +
               L" (impossible resize)";
    // Chooses which limit the message quotes: that for one side when either side passes it, else
    // that for the number of pixels.
    const bool side = fitted.cx > picture::kMaxSide || fitted.cy > picture::kMaxSide;
    return said + L" too thin to fill " + Pixels(box.cx, box.cy) + L": it would be " +
           Pixels(fitted.cx, fitted.cy) + L", past the " +
           FormatThousands(side ? picture::kMaxSide : picture::kMaxPixels) +
           (side ? L" pixels a side" : L" pixels") + L" the program holds (picture too large)";
}

}  // namespace

// The message made here names no owner. The sizes are kept beside it so that Of can word it again
// for a given slide.
PictureSizeError::PictureSizeError(SIZE picture, bool cropped, SIZE box, bool cover, const char* function,
                                   const char* file, int line)
    : verbose_exception(SizeWords(L"", picture, cropped, box, cover), function, file, line),
      picture_(picture),
      cropped_(cropped),
      box_(box),
      cover_(cover) {}

std::wstring PictureSizeError::Of(const std::wstring& owner) const {
    return SizeWords(owner, picture_, cropped_, box_, cover_);
}

void CheckPictureFits(SIZE picture, bool cropped, SIZE box, bool cover, const char* function) {
    // An unknown size passes without a word, which also keeps FitWide from dividing by zero.
    if (picture.cx < 1 || picture.cy < 1) return;
    bool fits = box.cx >= 1 && box.cy >= 1;
    if (fits) {
        const Fitted fitted = FitWide(picture, box, cover);
        fits = fitted.cx >= 1 && fitted.cy >= 1 && !picture::TooLarge(fitted.cx, fitted.cy);
    }
    if (!fits) throw PictureSizeError(picture, cropped, box, cover, function, __FILE__, __LINE__);
}

SIZE GetCroppedSize(const SlidePicture& picture) {
    const RECT& c = picture.crop;
    SIZE size{c.right - c.left, c.bottom - c.top};
    // An empty crop stands for the whole picture, so the stored size takes its place.
    if (size.cx <= 0 || size.cy <= 0) size = SIZE{picture.width, picture.height};
    // Rotations 1 and 3 are quarter turns, which exchange width and height.
    if (picture.rotation == 1 || picture.rotation == 3) std::swap(size.cx, size.cy);
    return size;
}

bool IsCropped(const SlidePicture& picture) {
    const RECT& c = picture.crop;
    // A crop that is empty or spans exactly the stored size leaves nothing out.
    return !IsEmptyRect(c) && !SameRect(c, RECT{0, 0, picture.width, picture.height});
}

void ApplyOrientation(const SlidePicture& picture, WinBitmap& bitmap) {
    switch (picture.rotation) {
        case 3:
            bitmap.Landscape(true);
            break;
        case 1:
            bitmap.Landscape(false);
            break;
        case 2:
            bitmap.Rotate180();
            break;
        default:
            break;
    }
    // Mirroring has to follow the turn: for a quarter turn, the other order gives a different
    // picture.
    if (picture.mirror) bitmap.Mirror(1);
}

void ApplyAdjustments(const SlidePicture& picture, WinBitmap& bitmap) {
    // 50 is neutral for all three, and then the pixels are left alone. A brightness of 75 becomes
    // 0.25, a contrast of 75 becomes 1.5, and a saturation of 0 becomes 0.
    if (picture.brightness != 50 || picture.contrast != 50 || picture.saturation != 50)
        bitmap.BrightnessContrast((picture.brightness - 50) / 100.0, picture.contrast / 50.0,
                                  picture.saturation / 50.0);
}

namespace {

// The steps after the scaling: low-pass, adjustments, orientation.
void FinishRender(const SlidePicture& picture, const RenderRequest& request, WinBitmap& out) {
    if (request.lowPass) out.LowPass();
    ApplyAdjustments(picture, out);
    ApplyOrientation(picture, out);
}

// A render worked out in the picture's own orientation: the box is already exchanged for quarter
// turns, the crop is all zeros for the whole picture, and `fitted` is the size the crop takes in
// the box.
struct RenderPlan {
    int width;
    int height;
    RECT crop;
    SIZE fitted;
};

// The crop's size as shown (turned), and whether it leaves part of the picture out; false
// for an empty crop (the whole picture, whose stored size is only a hint until decoded).
bool ShownCrop(const SlidePicture& picture, SIZE& size, bool& cropped) {
    const RECT& c = picture.crop;
    // The differences are taken in 64 bits because edges far apart, such as -2,000,000,000 and
    // 2,000,000,000, do not fit in 32.
    const long long w = (long long)c.right - c.left, h = (long long)c.bottom - c.top;
    if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX) return false;
    size = SIZE{LONG(w), LONG(h)};
    if (picture.rotation == 1 || picture.rotation == 3) std::swap(size.cx, size.cy);
    cropped = IsCropped(picture);
    return true;
}

RenderPlan PlanRender(const SlidePicture& picture, const RenderRequest& request) {
    RenderPlan plan{request.width, request.height, picture.crop, {}};
    SIZE shown{};
    bool cropped = false;
    const bool known = ShownCrop(picture, shown, cropped);
    if (plan.width <= 0 || plan.height <= 0)
        throw PictureSizeError(shown, cropped, SIZE{plan.width, plan.height}, request.cover,
                               VEX_WHERE("RenderSlidePicture"));
    // Said in words before any decoding: a picture far thinner than its place.
    if (known)
        CheckPictureFits(shown, cropped, SIZE{plan.width, plan.height}, request.cover, "RenderSlidePicture");
    // Scaling happens before the turn, so the box is turned the other way: a request for 800 x 600
    // at rotation 1 is fitted into 600 x 800. The checks above use the size as shown and therefore
    // need the box before this exchange.
    if (picture.rotation == 1 || picture.rotation == 3) std::swap(plan.width, plan.height);
    // An empty crop stands for the whole picture.
    if (IsEmptyRect(plan.crop)) plan.crop = RECT{};
    const int cw = plan.crop.right - plan.crop.left;
    const int ch = plan.crop.bottom - plan.crop.top;
    // Falls back on the stored size when there is no crop; if that is unknown too, FitSize answers
    // with the box itself.
    plan.fitted = FitSize(cw > 0 ? cw : picture.width, ch > 0 ? ch : picture.height, plan.width, plan.height,
                          request.cover);
    return plan;
}

bool CacheIsLargeEnough(SIZE cached, const RenderPlan& plan, const SlidePicture& picture) {
    const int cw = plan.crop.right - plan.crop.left > 0 ? plan.crop.right - plan.crop.left : picture.width;
    const int ch = plan.crop.bottom - plan.crop.top > 0 ? plan.crop.bottom - plan.crop.top : picture.height;
    // Either the cached pixels cover the size wanted, or they already hold the whole crop and the
    // file has no more to give. For a 4000 x 3000 picture cached at 1280 x 960, a fitted 1024 x
    // 768 passes and 1920 x 1440 does not; a 800 x 600 picture cached in full passes for both.
    return (cached.cx >= plan.fitted.cx && cached.cy >= plan.fitted.cy) ||
           (cached.cx >= cw && cached.cy >= ch);
}

// True when fitting the whole picture into the box would only copy it: it has the size
// WinBitmap::Fit would give and a depth Fit keeps.
bool FitsAsItIs(const WinBitmap& picture, int boxWidth, int boxHeight, int depthFlags, bool cover) {
    const long long w = picture.Width(), h = picture.Height();
    if (picture.IsEmpty() || w < 1 || h < 1 || boxWidth < 1 || boxHeight < 1) return false;
    if (!((picture.BitsPerPixel() == 24 && (depthFlags & WinBitmap::Fit24)) ||
          (picture.BitsPerPixel() == 32 && (depthFlags & WinBitmap::Fit32))))
        return false;
    // The same arithmetic as WinBitmap::Fit.
    const bool narrower = double(boxWidth) / boxHeight < double(w) / double(h);
    const long long fw = narrower != cover ? boxWidth : boxHeight * w / h;
    const long long fh = narrower != cover ? boxWidth * h / w : boxHeight;
    // A 1280 x 960 picture in a 1280 x 1024 box comes out as 1280 x 960 and matches, while 1000 x
    // 750 would be enlarged and does not.
    return fw == w && fh == h;
}

constexpr int kThumbnailSide = 160;
constexpr int kThumbnailQuality = 80;
constexpr int kThumbnailDepths = WinBitmap::Fit8IfGrey | WinBitmap::Fit24 | WinBitmap::Fit32;

// ListIcons.cpp has its own copy of this for blank slides; change both together, or blank slides
// will differ with the path taken.
DWORD ButtonFacePixel() {
    return 0xFF000000 | ((kButtonFaceColour & 0xFF) << 16) | (kButtonFaceColour & 0xFF00) |
           ((kButtonFaceColour >> 16) & 0xFF);
}

// A crop too thin for a thumbnail, said in words before anything is decoded.
void CheckThumbnailFits(const SlidePicture& picture) {
    SIZE shown{};
    bool cropped = false;
    if (ShownCrop(picture, shown, cropped))
        CheckPictureFits(shown, cropped, SIZE{kThumbnailSide, kThumbnailSide}, false, "MakeThumbnail");
}

// Turns the exception into an answer for RenderPictureUncached, where a missing thumbnail must not
// stop the render.
bool ThumbnailFits(const SlidePicture& picture) {
    try {
        CheckThumbnailFits(picture);
        return true;
    } catch (const PictureSizeError&) {
        return false;
    }
}

// A thumbnail's picture: the cached (decoded, cropped) picture fitted within 160 x 160.
void FitThumbnail(const WinBitmap& cached, WinBitmap& fitted) {
    const_cast<WinBitmap&>(cached).Fit(fitted, kThumbnailSide, kThumbnailSide, kThumbnailDepths);
}

// The fitted picture drawn over the button face when it has alpha, turned and adjusted;
// returned encoded as a slide stores its thumbnail.
JpegBitmap FinishThumbnail(const SlidePicture& picture, WinBitmap& fitted) {
    if (fitted.BitsPerPixel() == 32) {
        fitted.SetAlphaMode(false);
        WinBitmap flat(fitted.Width(), fitted.Height(), 24);
        flat.Fill(ButtonFacePixel());
        CDC* dc = flat.GetMemDC();
        fitted.AlphaStretchDraw(dc, fitted.ImageRect(), fitted.ImageRect());
        // The drawing context is given back before the swap, while the bitmap it draws into is
        // still `flat`.
        flat.ReleaseMemDC();
        fitted.Swap(flat);
    }
    // Works on the caller's bitmap in place, so the caller ends up with the finished picture as
    // well as its encoded form.
    ApplyOrientation(picture, fitted);
    ApplyAdjustments(picture, fitted);
    JpegBitmap thumbnail(kThumbnailQuality);
    thumbnail.FromWinBitmap(fitted, kThumbnailQuality, true);
    return thumbnail;
}

void RenderFromFile(const SlidePicture& picture, const RenderPlan& plan, const RenderRequest& request,
                    WinBitmap& out) {
    const int reduction = LoadForBox(out, picture.path, SIZE{picture.width, picture.height}, plan.crop,
                                     plan.width, plan.height, request.cover, nullptr);
    // The crop is in whole-picture pixels, and the decode may be smaller, so it is brought down by
    // the same reduction before the fitting.
    const RECT area = IsEmptyRect(plan.crop) ? WholeImageRect : ReduceRect(plan.crop, reduction);
    out.FitInPlace(plan.width, plan.height, request.depthFlags, area, request.cover);
}

}  // namespace

void RenderSlidePicture(const SlideRecord& slide, const RenderRequest& request, WinBitmap& out) {
    const SlidePicture& picture = slide.picture;
    const RenderPlan plan = PlanRender(picture, request);
    std::unique_lock guard(CachedRenderLock());
    CachedBitmap& handle = SlideBitmap(picture);
    // A handle not decoded yet answers with its largest possible size, so a first render of
    // moderate size takes this path and fills the cache.
    if (CacheIsLargeEnough(handle.GetSize(), plan, picture)) {
        try {
            int width = 0;
            int height = 0;
            WinBitmap& cached = const_cast<WinBitmap&>(handle.GetPicture(picture, plan.crop, width, height));
            // Done under the lock, because another render could clear or replace the shared
            // pixels; `out` is a copy of its own.
            cached.Fit(out, plan.width, plan.height, request.depthFlags, WholeImageRect, request.cover);
        } catch (...) {
            // The stored thumbnail stands in; without a usable one the failure stands.
            const std::exception_ptr failure = std::current_exception();
            WinBitmap thumbnail;
            try {
                slide.thumbnail.ToWinBitmap(thumbnail);
            } catch (...) {
                std::rethrow_exception(failure);
            }
            if (thumbnail.IsEmpty()) std::rethrow_exception(failure);
            thumbnail.Fit(out, plan.width, plan.height, request.depthFlags, WholeImageRect, request.cover);
        }
    } else {
        // Reading from the file uses neither the handle nor the cache, so other renders need not
        // wait for a large decode.
        guard.unlock();
        RenderFromFile(picture, plan, request, out);
    }
    if (guard.owns_lock()) guard.unlock();
    FinishRender(picture, request, out);
}

void RenderSlidePictureUncached(const SlideRecord& slide, const RenderRequest& request, WinBitmap& out) {
    RenderPictureUncached(slide.picture, request, out);
}

void RenderPictureUncached(const SlidePicture& picture, const RenderRequest& request, WinBitmap& out,
                           std::optional<JpegBitmap>* thumbnail) {
    // Runs the same plan and the same choice as RenderSlidePicture, but on local bitmaps and
    // without the lock, so worker threads can call it side by side.
    const RenderPlan plan = PlanRender(picture, request);
    // Nothing is cached here: the first request of the cache path decodes at most 1,280 a
    // side, so the same choice gives the same pixels.
    if (CacheIsLargeEnough(SIZE{kCachedPictureSide, kCachedPictureSide}, plan, picture)) {
        WinBitmap decoded;
        int width = 0;
        int height = 0;
        DecodeCachedPicture(decoded, picture.path, plan.crop, width, height, nullptr,
                            SIZE{picture.width, picture.height});
        // A picture too thin for a thumbnail is still shown on its slide; its thumbnail is
        // left as it was.
        if (thumbnail && ThumbnailFits(picture)) {
            // The cached picture is what thumbnails are made from.
            WinBitmap fitted;
            // Has to come before the swap below, which would take the decoded pixels away.
            FitThumbnail(decoded, fitted);
            *thumbnail = FinishThumbnail(picture, fitted);
        }
        // The decoded bitmap is local and not needed any more, so it can be handed over whole
        // instead of copied.
        if (FitsAsItIs(decoded, plan.width, plan.height, request.depthFlags, request.cover))
            out.Swap(decoded);
        else
            decoded.Fit(out, plan.width, plan.height, request.depthFlags, WholeImageRect, request.cover);
    } else {
        // No bounded decode exists on this path, so a thumbnail asked for is left as it was.
        RenderFromFile(picture, plan, request, out);
    }
    FinishRender(picture, request, out);
}

void RenderPicture(const SlideRecord& slide, int width, int height, WinBitmap& out) {
    RenderRequest request;
    request.width = width;
    request.height = height;
    RenderSlidePicture(slide, request, out);
}

void MakeThumbnail(SlideRecord& slide, WinBitmap& out, bool whole) {
    // A blank slide gives a plain picture, and its stored thumbnail is not touched.
    if (slide.picture.pictureLess) {
        out.Create(96, 96, 24);
        out.Fill(ButtonFacePixel());
        return;
    }
    // Skipped for the whole picture, as GetWholePicture is about to replace the stored crop that
    // this would judge.
    if (!whole) CheckThumbnailFits(slide.picture);
    std::unique_lock guard(CachedRenderLock());
    CachedBitmap& handle = SlideBitmap(slide.picture);
    int width = 0;
    int height = 0;
    const WinBitmap& source = whole ? handle.GetWholePicture(slide.picture)
                                    : handle.GetPicture(slide.picture, slide.picture.crop, width, height);
    WinBitmap fitted;
    FitThumbnail(source, fitted);
    // `fitted` holds its own pixels by now, so turning, adjusting and encoding need not keep other
    // renders waiting.
    guard.unlock();
    // Reads the slide's picture record after the decode, so an orientation that GetWholePicture
    // took from the camera data is already applied.
    slide.thumbnail = FinishThumbnail(slide.picture, fitted);
    out.Swap(fitted);
}

JpegBitmap MakeThumbnailUncached(const SlidePicture& picture, WinBitmap* out) {
    // Blank slides are not handled here; MakeListIconSource and MakeMissingThumbnails sort them
    // out before calling.
    CheckThumbnailFits(picture);
    WinBitmap decoded;
    int width = 0;
    int height = 0;
    DecodeCachedPicture(decoded, picture.path, picture.crop, width, height, nullptr,
                        SIZE{picture.width, picture.height});
    WinBitmap fitted;
    FitThumbnail(decoded, fitted);
    JpegBitmap thumbnail = FinishThumbnail(picture, fitted);
    if (out) out->Swap(fitted);
    return thumbnail;
}
