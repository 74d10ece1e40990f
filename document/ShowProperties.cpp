/*
 * Stores and loads the settings that belong to the show as a whole, and works out the frame and
 * picture areas from them. Storing writes a single layout, while loading follows the build in the
 * context and reads just the fields that files of that build hold, in file order. Nothing in the
 * file marks a field, so one read too many or too few shifts everything after it. Settings a file
 * does not hold keep the values they had before loading. Loading also leaves a font scale in the
 * context for the slides that are read next.
 */
#include "document/ShowProperties.h"

#include "audio/AudioFile.h"
#include "document/RecordArchive.h"
#include "support/StringArchive.h"
#include "support/net/WebsiteDefinition.h"

namespace {

// The ending of a name tells its comparison: AfterBuild is tested with >, BeforeBuild with <, a
// plain Build with >=. This one marks more than the slide id: files up to and including 1858 also
// lack the web, link, control bar and preload records, and have a shorter sound track and title
// slide.
constexpr UINT kNextSlideIdAfterBuild = 1858;
constexpr UINT kLoopToSlideAfterBuild = 2376;
constexpr UINT kFirstEarlySmoothingBuild = 3434, kLastEarlySmoothingBuild = 4922;
constexpr UINT kTitleSlideBeforeBuild = 2787;
constexpr UINT kMarginPercentBeforeBuild = 2928;
constexpr UINT kMasterObjectsAfterBuild = 3339;
constexpr UINT kMasterSlideAfterBuild = 3346;
constexpr UINT kControlBarFlagsAfterBuild = 3210;
constexpr UINT kControlBarFillAfterBuild = 3076;
constexpr UINT kSoundFadesBuild = 2262;

// Web publishing settings, by build.
constexpr UINT kWebAfterBuild = 2301;
constexpr UINT kWebCopyBuild = 2330;
constexpr UINT kWebJavaScriptAfterBuild = 3381;
constexpr UINT kWebSiteAfterBuild = 4264;
constexpr UINT kWebSiteRecordLastBuild = 4349;
constexpr UINT kWebPhotoBuild = 4354;
constexpr UINT kWebSmoothingBuild = 4923;
constexpr UINT kWebBackgroundBuild = 5267;

void StoreMovie(CArchive& ar, const MovieSettings& m) {
    ar << std::int32_t(m.width) << std::int32_t(m.height) << std::int32_t(m.frameRate);
    WriteArchiveBool(ar, m.loop);
    ar << std::int32_t(m.pictureCompression) << std::int32_t(m.loopToSlide);
}

void LoadMovie(CArchive& ar, MovieSettings& m, ShowArchiveContext& context) {
    std::int32_t v;
    ar >> v, m.width = v;
    ar >> v, m.height = v;
    ar >> v, m.frameRate = v;
    ReadArchiveBool(ar, m.loop, context);
    ar >> v, m.pictureCompression = v;
    // Last in the record, so files up to build 2376 simply end before it and the member keeps its
    // value.
    if (context.build > kLoopToSlideAfterBuild) ar >> v, m.loopToSlide = v;
}

void StoreWeb(CArchive& ar, const WebPublishSettings& w) {
    // The first string and the byte written further down carry no setting. They hold places that
    // LoadWeb reads and drops, and without them the later fields would be read from the wrong
    // bytes.
    ar << std::string() << w.swfSubFolder;
    WriteArchiveBool(ar, w.makeReferencesRelative);
    WriteArchiveBool(ar, w.copyToSwfSubFolder);
    WriteArchiveBool(ar, w.dontPublishHtml);
    WriteArchiveBool(ar, w.publishJavaScript);
    ar << w.webSite << w.swfFileName << w.htmlFileName;
    ar << BYTE(1);
    ar << w.folder << w.photoSubFolder;
    WriteArchiveBool(ar, w.bitmapSmoothing);
    ar << DWORD(w.htmlBackground);
}

// These builds stored the whole web-site definition; the show keeps its name only. The
// record's login is dropped unread by the password store: a show from elsewhere must not
// change or look up the user's passwords.
std::wstring LoadWebSiteName(CArchive& ar, UINT build) {
    // The record takes its layout from the archive's build, which must be this file's
    // while it is read.
    struct BuildScope {
        CArchive& ar;
        const UINT saved;
        // Done in a destructor so the archive gets its schema back also when reading the
        // definition throws.
        ~BuildScope() { ar.SetObjectSchema(saved); }
    } scope{ar, ar.GetObjectSchema()};
    ar.SetObjectSchema(build);
    WebsiteDefinition site;
    LoadWebsiteDefinition(site, ar, LoginPassword::kDrop);
    return std::move(site.name);
}

void LoadWeb(CArchive& ar, WebPublishSettings& w, ShowArchiveContext& context) {
    // Each return below stands where the record ends in files of those builds. Build 4300, for
    // example, passes the test for 4264, reads a whole web-site definition because it is not past
    // 4349, and stops after the folder because it is below 4354.
    const UINT b = context.build;
    if (b <= kWebAfterBuild) return;
    std::string ignored;
    ar >> ignored >> w.swfSubFolder;
    ReadArchiveBool(ar, w.makeReferencesRelative, context);
    if (b < kWebCopyBuild) return;
    ReadArchiveBool(ar, w.copyToSwfSubFolder, context);
    ReadArchiveBool(ar, w.dontPublishHtml, context);
    if (b <= kWebJavaScriptAfterBuild) return;
    ReadArchiveBool(ar, w.publishJavaScript, context);
    if (b <= kWebSiteAfterBuild) return;
    if (b <= kWebSiteRecordLastBuild)
        w.webSite = LoadWebSiteName(ar, b);
    else
        ar >> w.webSite;
    ar >> w.swfFileName >> w.htmlFileName;
    // The place of the byte that StoreWeb writes as 1; it must be read although nothing uses it.
    bool dropped;
    ReadArchiveBool(ar, dropped, context);
    ar >> w.folder;
    if (b < kWebPhotoBuild) return;
    ar >> w.photoSubFolder;
    if (b < kWebSmoothingBuild) return;
    ReadArchiveBool(ar, w.bitmapSmoothing, context);
    if (b < kWebBackgroundBuild) return;
    DWORD colour;
    ar >> colour;
    w.htmlBackground = colour;
}

void StoreSoundTrackProps(CArchive& ar, const SoundTrackProps& s) {
    WriteArchiveBool(ar, s.include);
    s.compression.Store(ar);
    ar << std::int32_t(s.previewQuality);
    WriteArchiveBool(ar, s.synchronizeWithVideo);
    WriteArchiveBool(ar, s.loop);
    ar << s.fadeIn << s.fadeOut;
    StoreSoundTrack(ar, s.clips);
}

void LoadSoundTrackProps(CArchive& ar, SoundTrackProps& s, ShowArchiveContext& context) {
    // Files this old hold only the include flag, one file name, the compression and the preview
    // quality, which is why the function returns early below.
    const bool oneFile = context.build <= kNextSlideIdAfterBuild;
    ReadArchiveBool(ar, s.include, context);
    if (oneFile) {
        // The show's sound was one file whose length is read from the file.
        std::wstring file;
        ar >> file;
        s.clips.clips.assign(1, SoundClip());
        try {
            s.clips.clips[0].SetFile(file, 0);
        } catch (const AudioFile::Error&) {
            // A sound file that raises this error leaves the track empty, and the rest of the show
            // still loads.
            s.clips.clips.clear();
        }
    }
    s.compression.Load(ar, context);
    std::int32_t v;
    ar >> v, s.previewQuality = v;
    if (oneFile) return;
    ReadArchiveBool(ar, s.synchronizeWithVideo, context);
    // Builds 1859 to 2261 have neither the loop flag nor the fades, but their list of clips still
    // follows.
    if (context.build >= kSoundFadesBuild) {
        ReadArchiveBool(ar, s.loop, context);
        ar >> s.fadeIn >> s.fadeOut;
    }
    LoadSoundTrack(ar, s.clips);
}

void LoadTitleSlide(CArchive& ar, TitleSlideProps& t, ShowArchiveContext& context) {
    ReadArchiveBool(ar, t.present, context);
    // The unused member is read only to reach the text behind it.
    ar >> t.fontValue >> t.unused >> t.text >> t.duration;
    t.font.Load(ar, context);
    if (context.build > kNextSlideIdAfterBuild) {
        ReadArchiveBool(ar, t.unusedFlag, context);
        ar >> t.picturePath;
    }
}

}  // namespace

// --- sound track and control bar ---

bool operator==(const SoundTrackProps& a, const SoundTrackProps& b) {
    return a.include == b.include && a.compression == b.compression && a.previewQuality == b.previewQuality &&
           a.synchronizeWithVideo == b.synchronizeWithVideo && a.loop == b.loop && a.fadeIn == b.fadeIn &&
           a.fadeOut == b.fadeOut && a.clips.clips == b.clips.clips;
}

DWORD ControlBarSettings::Scale(DWORD v) const {
    // Multiplies first because the division is an integer one: 1200 at size 1 is 1200 * 3 / 40 =
    // 90, while 3 / 40 alone would be 0.
    return v * DWORD(size + 2) / 40;
}

// A style not listed leaves all three outputs untouched, and Load takes the style from the file
// unchecked, so callers need to set them beforehand.
void ControlBarSettings::GetButtonCell(int& width, int& height, int& step) const {
    const bool horizontal = position == kTop || position == kBottom;
    switch (style) {
        case kBar:
            width = 1200, height = 660, step = 1200;
            if (!horizontal) std::swap(width, height);
            break;
        case kRectangle:
            width = 1200, height = 700, step = 1400;
            if (!horizontal) std::swap(width, height);
            break;
        case kOval:
            // An oval keeps its 1200 x 700 cell on a vertical bar and only shortens the step,
            // where a rectangle is turned to 700 x 1200 with a step of 1400. Along the bar both
            // leave 200 between cells.
            width = 1200, height = 700, step = horizontal ? 1400 : 900;
            break;
        case kSquare:
        case kRound:
        case kInFrame:
            width = 800, height = 800, step = 1000;
            break;
        default:
            break;
    }
}

void ControlBarSettings::Store(CArchive& ar) const {
    RequireStoring(ar);
    ar << flags;
    background.Store(ar);
    ar << std::int32_t(position) << std::int32_t(size) << std::int32_t(style);
}

void ControlBarSettings::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    std::int32_t v;
    if (context.build > kControlBarFlagsAfterBuild) {
        ar >> flags;
        background.Load(ar, context);
        ar >> v, position = v;
        ar >> v, size = v;
        ar >> v, style = v;
        return;
    }
    BYTE shown = 0;
    ar >> shown;
    // Assigned and not combined, so flags set before loading do not survive; the loop at the end
    // adds the others.
    flags = shown ? DWORD(kShown) : 0u;
    if (context.build > kControlBarFillAfterBuild) {
        background.Load(ar, context);
    } else {
        // These files hold a plain colour in place of the background record; the other background
        // settings stay as they were.
        DWORD colour = 0;
        ar >> colour;
        background.colour = colour;
    }
    ar >> v, position = v;
    ar >> v, size = v;
    ar >> v, style = v;
    // The older layout spends one byte on each flag, in the order of bits 1 to 6. A non-zero third
    // byte sets bit 3, which adds 8 to the flags.
    for (int bit = 1; bit <= 6; ++bit) {
        BYTE on = 0;
        ar >> on;
        if (on) flags |= DWORD(1) << bit;
    }
}

// --- the show ---

ShowProperties::ShowProperties() {
    // The master slide never has a picture of its own; Load restores this state after reading the
    // record.
    masterSlide.picture.pictureLess = true;
}

bool operator==(const ShowProperties& a, const ShowProperties& b) {
    // The next slide id, the master slide and the title slide are not compared, so shows that
    // differ only in these count as equal.
    return a.movie == b.movie && a.web == b.web && a.frameAndMatte == b.frameAndMatte &&
           a.soundTrack == b.soundTrack && a.webLink == b.webLink && a.preload == b.preload &&
           a.controlBar == b.controlBar && a.masterObjects == b.masterObjects &&
           a.userVariables == b.userVariables;
}

void ShowProperties::Store(CArchive& ar) const {
    RequireStoring(ar);
    // The order here is the file format and has to match Load. The title slide is not written:
    // only builds before 2787 have it, and ReadShow turns it into an ordinary slide.
    ar << nextSlideId;
    StoreMovie(ar, movie);
    StoreWeb(ar, web);
    webLink.Store(ar);
    controlBar.Store(ar);
    preload.Store(ar);
    frameAndMatte.Store(ar);
    StoreSoundTrackProps(ar, soundTrack);
    masterObjects.Store(ar);
    masterSlide.Store(ar);
    StoreUserVariables(ar, userVariables);
}

void ShowProperties::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    const UINT b = context.build;
    // Older files have no id here; ReadShow afterwards raises it above the largest id among the
    // slides.
    if (b > kNextSlideIdAfterBuild) ar >> nextSlideId;
    LoadMovie(ar, movie, context);
    // Builds 3434 to 4922 keep the smoothing flag at this place, ahead of the web record. From
    // 4923 on LoadWeb reads it as part of that record, so a file has it in one place or the other.
    bool earlySmoothing = web.bitmapSmoothing;
    const bool hasEarlySmoothing = b >= kFirstEarlySmoothingBuild && b <= kLastEarlySmoothingBuild;
    if (hasEarlySmoothing) ReadArchiveBool(ar, earlySmoothing, context);
    context.legacyFontScale = 1.0;
    if (b > kNextSlideIdAfterBuild) {
        LoadWeb(ar, web, context);
        webLink.Load(ar, context);
        controlBar.Load(ar, context);
        preload.Load(ar, context);
    } else {
        // Font sizes of these files were pixels of the movie.
        if (movie.height <= 0)
            throw CArchiveException(CArchiveException::badClass, "movie height of an old show not positive");
        // A movie 240 pixels high gives a scale of 2.0, one of 480 pixels 1.0. The check above
        // keeps the height from being zero or negative.
        context.legacyFontScale = 480.0 / movie.height;
        bool dropped;
        // A single flag stands here in place of the four records of later files.
        ReadArchiveBool(ar, dropped, context);
    }
    frameAndMatte.Load(ar, context);
    LoadSoundTrackProps(ar, soundTrack, context);
    if (b < kTitleSlideBeforeBuild) LoadTitleSlide(ar, titleSlide, context);
    if (b < kMarginPercentBeforeBuild) {
        // The left margin of these files is a percentage of the movie width.
        const LONG margin = LONG(std::int64_t(frameAndMatte.margins.left) * movie.width / 100);
        // Replaces all four margins: a left margin of 5 in a movie 640 pixels wide becomes 32
        // pixels on every side. The movie size must have been loaded by then.
        frameAndMatte.margins = RECT{margin, margin, margin, margin};
    }
    if (b > kMasterObjectsAfterBuild) masterObjects.Load(ar, context);
    if (b > kMasterSlideAfterBuild) {
        masterSlide.Load(ar, context);
        LoadUserVariables(ar, userVariables);
        // Whatever picture the record names is discarded, which brings back the state the
        // constructor sets.
        masterSlide.picture.path.clear();
        masterSlide.picture.pictureLess = true;
    }
    // The legacy font scale stays for the slides' captions; the show reader resets it.
    if (hasEarlySmoothing) web.bitmapSmoothing = earlySmoothing;
}

RECT ShowProperties::GetFrameInnerRect() const {
    // Nothing is clamped: a frame wider than half the movie gives a right edge left of the left
    // one. CheckPictureArea detects such sizes.
    RECT r{0, 0, movie.width, movie.height};
    if (frameAndMatte.IsFrameSet()) {
        const LONG f = LONG(frameAndMatte.frameWidth);
        r = RECT{r.left + f, r.top + f, r.right - f, r.bottom - f};
    }
    return r;
}

RECT ShowProperties::GetPictureRect() const {
    // Margins count from the inside of the frame. A 640 x 480 movie with a frame of 10 and margins
    // of 20 gives 30, 30, 610, 450.
    RECT r = GetFrameInnerRect();
    const RECT& m = frameAndMatte.margins;
    return RECT{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
}

void ShowProperties::GetFrameAndPictureRects(RECT& frameRect, RECT& pictureRect) const {
    frameAndMatte.GetPictureRect(movie.width, movie.height, frameRect, pictureRect);
}

int ShowProperties::CheckPictureArea() const {
    // Returns 1 when the picture would be under 20 pixels wide, 2 when under 20 high, and 0
    // otherwise; if both are too small, the width is reported. A width of 100 with margins of 30
    // and a frame of 11 leaves 18 and gives 1. The sums are 64-bit so that extreme values from a
    // file do not overflow.
    const std::int64_t f = frameAndMatte.IsFrameSet() ? std::int64_t(frameAndMatte.frameWidth) : 0;
    const RECT& m = frameAndMatte.margins;
    if (std::int64_t(movie.width) - m.right - m.left - 2 * f < 20) return 1;
    if (std::int64_t(movie.height) - m.bottom - m.top - 2 * f < 20) return 2;
    return 0;
}

void ShowProperties::CollectMissingSoundFiles(MissingFileList& missing) {
    // Covers the show's own track only; ReadShow asks each slide for its missing files separately
    // and gathers them in the same list.
    for (SoundClip& clip : soundTrack.clips.clips) CollectMissingFile(clip.file, missing);
}
